/*
 * Pairs the fields of two tables by name once, in the constructor, then converts row after row
 * through those pairs. A converted row follows the pairs, that is the source's field order without
 * the unmatched fields, and targetFields() names its columns in that same order for the inserter.
 * A value that cannot be converted or is out of range does not stop the copy: the target field's
 * default takes its place and a misfit is recorded.
 */
#include "ValueRange.h"
#include "vtx/db/CopyByName.h"
#include "vtx/db/RowInserter.h"
#include "vtx/platform/Error.h"

namespace vtx::db {

namespace {

// Memo is kept apart from isText because convertOne cuts only isText fields to their size.
bool textLike(FieldType t) {
    return isText(t) || t == FieldType::Memo;
}

// Types that one engine stores alike, so a stored value moves between them unchanged (text only cut).
bool sameStorageKind(FieldType a, FieldType b) {
    return a == b || (isInteger(a) && isInteger(b)) || (textLike(a) && textLike(b));
}

bool isTemporal(FieldType t) {
    return t == FieldType::DateTime || t == FieldType::Date || t == FieldType::Time;
}

// Values that every engine stores in one form, so that they move between engines unchanged too: text,
// numbers, and dates and times as a copy reads them (SqlDialect::readColumn).
bool storedAlikeOnEveryEngine(FieldType t, const QVariant& value) {
    // A date or time that did not arrive as a string still needs the two dialects to convert it.
    return textLike(t) || isInteger(t) || t == FieldType::Double ||
           (isTemporal(t) && value.typeId() == QMetaType::QString);
}

// Null when the field has no default.
QVariant defaultOf(const FieldDef& field) {
    return field.defaultValue ? normalizeValue(field, *field.defaultValue) : QVariant();
}

// Guards the conversions below, which index the row by source position without another check.
void requireWidth(const TableDef& source, const QVariantList& row) {
    if (row.size() != source.fields.size())
        throw Error(ErrorCode::InvalidState, QStringLiteral("%1 values given for %2 fields of %3")
                                                 .arg(row.size())
                                                 .arg(source.fields.size())
                                                 .arg(source.name));
}

} // namespace

RecordCopier::RecordCopier(const TableDef& source, const TableDef& target)
    : source_(source), target_(target) {
    for (int i = 0; i < source_.fields.size(); ++i) {
        const FieldDef& s = source_.fields[i];
        const int t = target_.fieldIndex(s.name);
        if (t < 0) {
            unmatched_ << CopyMisfit{s.name,
                                     QStringLiteral("%1 has no field of this name").arg(target_.name)};
            continue;
        }
        const FieldDef& tf = target_.fields[t];
        // Source fields A, B, C and target fields C, A give the pairs 0 to 1 and 2 to 0, with B
        // unmatched; converted rows are then A, C. A target field without a source gets no pair
        // and so is absent from the insert.
        pairs_ << Pair{i, t, defaultOf(tf), sameStorageKind(s.type, tf.type)};
    }
}

QStringList RecordCopier::targetFields() const {
    QStringList names;
    for (const Pair& p : pairs_)
        names << target_.fields[p.target].name;
    return names;
}

// The result is a position in the converted row, not in the target table; -1 when the field is not
// copied.
int RecordCopier::targetPosition(const QString& targetField) const {
    for (int i = 0; i < pairs_.size(); ++i)
        if (target_.fields[pairs_[i].target].name.compare(targetField, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

// Takes values in the program's types: the null dialects make convertOne use normalizeValue.
// Misfits are appended to the caller's list, which is not cleared here.
QVariantList RecordCopier::convert(const QVariantList& row, QList<CopyMisfit>& misfits) const {
    requireWidth(source_, row);
    QVariantList out;
    out.reserve(pairs_.size());
    for (const Pair& p : pairs_)
        out << convertOne(p, row[p.source], nullptr, nullptr, misfits);
    return out;
}

// Overwrites each element of out, so a caller can reuse one list for many rows.
void RecordCopier::convertStored(const QVariantList& row, const SqlDialect& from, const SqlDialect& to,
                                 QVariantList& out, QList<CopyMisfit>& misfits) const {
    requireWidth(source_, row);
    out.resize(pairs_.size());
    for (int i = 0; i < pairs_.size(); ++i)
        out[i] = convertOne(pairs_[i], row[pairs_[i].source], &from, &to, misfits);
}

// The position indexes the pairs unchecked, so it must be one that targetFields() has.
QVariant RecordCopier::convertStoredValue(int position, const QVariant& value, const SqlDialect& from,
                                          const SqlDialect& to, QList<CopyMisfit>& misfits) const {
    return convertOne(pairs_[position], value, &from, &to, misfits);
}

QVariant RecordCopier::convertOne(const Pair& p, const QVariant& value, const SqlDialect* from,
                                  const SqlDialect* to, QList<CopyMisfit>& misfits) const {
    // Null stays null; the target's default does not replace it.
    if (value.isNull())
        return value;
    const FieldDef& sourceField = source_.fields[p.source];
    const FieldDef& targetField = target_.fields[p.target];
    const bool stored = from && to;
    try {
        // The common cases, a copy within one engine or of values stored alike on both: no round trip
        // through the program's types.
        if (stored && p.sameStorageKind &&
            (from->engine() == to->engine() || storedAlikeOnEveryEngine(targetField.type, value))) {
            // The value needs no conversion, but two integer types may differ in width, so the
            // range still counts.
            if (!isText(targetField.type)) {
                requireInRange(target_, targetField, value);
                return value;
            }
            // With size 5, "abcdefg" becomes "abcde" and no misfit is recorded; a text that fits
            // is returned as it came.
            const QString text = value.toString();
            return text.size() > targetField.size ? QVariant(text.left(targetField.size)) : value;
        }
        const QVariant converted = stored ? to->toStorage(targetField, from->fromStorage(sourceField, value))
                                          : normalizeValue(targetField, value);
        requireInRange(target_, targetField, converted);
        return converted;
    } catch (const Error& e) {
        misfits << CopyMisfit{sourceField.name, e.message()};
        // The fallback is held in the program's type, so a stored row needs it converted too. This
        // runs outside the try block: an error here reaches the caller.
        return stored ? to->toStorage(targetField, p.fallback) : p.fallback;
    }
}

// The misfits start with the fields that have no partner, followed by the values that failed.
QList<CopyMisfit> copyRecord(const TableDef& source, const QVariantList& row, Database& target,
                             const TableDef& targetDef, const QString& physicalName) {
    const RecordCopier copier(source, targetDef);
    QList<CopyMisfit> misfits = copier.unmatched();
    const QVariantList values = copier.convert(row, misfits);
    RowInserter inserter(target, targetDef, copier.targetFields(), physicalName);
    inserter.insert(values);
    inserter.finish();
    return misfits;
}

} // namespace vtx::db
