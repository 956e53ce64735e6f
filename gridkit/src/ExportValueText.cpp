#include "vtx/gridkit/ExportValueText.h"

#include "vtx/db/Currency.h"

#include <QDateTime>

namespace vtx::gridkit {

namespace {

QString withDecimalComma(QString number) {
    number.replace(QLatin1Char('.'), QLatin1Char(','));
    return number;
}

QString currencyText(db::Currency value) {
    QString text = value.toString(); // "12.5000"
    while (text.endsWith(QLatin1Char('0')))
        text.chop(1);
    if (text.endsWith(QLatin1Char('.')))
        text.chop(1);
    return withDecimalComma(text);
}

} // namespace

QString exportValueText(const QVariant& value) {
    if (value.isNull())
        return {};
    if (value.metaType() == QMetaType::fromType<db::Currency>())
        return currencyText(value.value<db::Currency>());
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
        return withDecimalComma(QString::number(value.toDouble(), 'g', 15));
    default:
        return value.toString();
    }
}

} // namespace vtx::gridkit
