/*
 * Turns field values into the text an export writes, once from a QVariant to a QString and once
 * from an engine value straight to bytes. Both paths go through currencyText and realText, so
 * money and reals look the same whichever one is used. The second path declines the pairs of field
 * and value it has no rule for.
 */
#include "vtx/gridkit/ExportValueText.h"

#include "vtx/db/Currency.h"

#include <QDateTime>

namespace vtx::gridkit {

namespace {

// "12,5" for 12.5000: the decimal comma, no trailing zeros.
QByteArray currencyText(db::Currency value) {
    QByteArray text = value.toString().toLatin1(); // "12.5000"
    // Trimming relies on the decimal point being there: "100.0000" becomes "100." and then "100",
    // while a bare "100" would shrink to "1".
    while (text.endsWith('0'))
        text.chop(1);
    if (text.endsWith('.'))
        text.chop(1);
    return text.replace('.', ',');
}

QByteArray realText(double value) {
    // 15 significant digits hide binary noise, so 0.1 gives "0,1"; from 1e15 upwards the text
    // takes an exponent.
    return QByteArray::number(value, 'g', 15).replace('.', ',');
}

} // namespace

QString exportValueText(const QVariant& value) {
    if (value.isNull())
        return {};
    if (value.metaType() == QMetaType::fromType<db::Currency>())
        return QString::fromLatin1(currencyText(value.value<db::Currency>()));
    switch (value.typeId()) {
    case QMetaType::Bool:
        return value.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    case QMetaType::QDate:
        return value.toDate().toString(QStringLiteral("d.M.yyyy"));
    case QMetaType::QTime:
        return value.toTime().toString(QStringLiteral("H:mm:ss"));
    case QMetaType::QDateTime:
        return value.toDateTime().toString(QStringLiteral("d.M.yyyy H:mm:ss"));
    case QMetaType::Double:
    case QMetaType::Float:
        return QString::fromLatin1(realText(value.toDouble()));
    default:
        return value.toString();
    }
}

// An empty view is an answer (null exports as nothing), nullopt is a refusal. The view points into
// value.text, scratch or a literal, so it must be used before the value or scratch changes.
std::optional<QByteArrayView> exportValueText(const db::FieldDef& field, const db::EngineValue& value,
                                              QByteArray& scratch) {
    using Kind = db::EngineValue::Kind;
    const db::FieldType type = field.type;
    if (value.kind == Kind::Null)
        return QByteArrayView();
    // The size test compares bytes with characters and so errs towards refusing: three two-byte
    // letters in a field of size 3 count as 6 and give nullopt.
    if (value.kind == Kind::Text &&
        (type == db::FieldType::Memo || (db::isText(type) && value.text.size() <= field.size)))
        return value.text; // UTF-8 takes at least as many bytes as the text has characters
    if (value.kind == Kind::Integer) {
        if (type == db::FieldType::Boolean)
            return value.integer ? QByteArrayView("True") : QByteArrayView("False");
        if (type == db::FieldType::Currency)
            scratch = currencyText(db::Currency::fromScaled(value.integer));
        else if (db::isInteger(type))
            scratch.setNum(value.integer);
        else
            return std::nullopt;
        return QByteArrayView(scratch);
    }
    if (value.kind == Kind::Real && type == db::FieldType::Double) {
        scratch = realText(value.real);
        return QByteArrayView(scratch);
    }
    return std::nullopt;
}

} // namespace vtx::gridkit
