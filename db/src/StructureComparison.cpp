/*
 * Compares a table as the engine holds it with its catalogue definition and gives one readable
 * line per difference, so an empty list means a match. compareStructure() reads the actual
 * structure through the dialect, then checks fields, their order and the indexes, with the helpers
 * appending to one list. Names, types and collations compare without regard to letter case, and
 * defaults compare as values.
 */
#include "vtx/db/Structure.h"
#include "vtx/platform/Error.h"

#include <QRegularExpression>

namespace vtx::db {

namespace {

// A default as a value: both engines print the expression their own way (casts, parentheses, quotes, digits).
std::optional<QString> defaultValueOf(const std::optional<QString>& expression) {
    if (!expression)
        return std::nullopt;
    static const QRegularExpression cast(QStringLiteral("::[a-z_ ]+(\\([0-9, ]+\\))?$"));
    QString s = expression->trimmed();
    // Casts and parentheses can be nested, so they are peeled until a round changes nothing. For
    // example ('0'::character varying)::text loses ::text and the parentheses in the first round
    // and the inner cast in the second, which leaves '0'.
    for (QString before; s != before;) {
        before = s;
        s.remove(cast);
        s = s.trimmed();
        if (s.startsWith(QLatin1Char('(')) && s.endsWith(QLatin1Char(')')))
            s = s.mid(1, s.size() - 2).trimmed();
    }
    // Quotes come off only after the casts around them are gone, and a doubled quote inside
    // becomes a single one: 'it''s' gives it's.
    if (s.size() >= 2 && s.startsWith(QLatin1Char('\'')) && s.endsWith(QLatin1Char('\'')))
        s = s.mid(1, s.size() - 2).replace(QLatin1String("''"), QLatin1String("'"));
    bool isNumber = false;
    const double number = s.toDouble(&isNumber);
    // Numbers are printed anew, so 0, 0.00 and a quoted '0' all become 0. Seventeen digits are
    // enough to tell any two doubles apart.
    return isNumber ? QString::number(number, 'g', 17) : s;
}

QString shown(const std::optional<QString>& value) {
    // The quotes keep an empty text default, shown as '', apart from no default.
    return value ? QStringLiteral("'%1'").arg(*value) : QStringLiteral("none");
}

QString shownCollation(const QString& collation) {
    return collation.isEmpty() ? QStringLiteral("default") : collation;
}

QString typeText(const QString& type, bool autoIncrement) {
    // The mark is part of the compared type, so a column that has lost its auto number shows as a
    // type difference: INTEGER, expected INTEGER auto number.
    return autoIncrement ? type + QStringLiteral(" auto number") : type;
}

QString keysText(const QList<IndexField>& keys) {
    QStringList parts;
    for (const IndexField& k : keys)
        parts << (k.descending ? k.name + QStringLiteral(" desc") : k.name);
    return QLatin1Char('(') + parts.join(QStringLiteral(", ")) + QLatin1Char(')');
}

bool sameKeys(const QList<IndexField>& a, const QList<IndexField>& b) {
    if (a.size() != b.size())
        return false;
    // Keys are compared by position, since the same fields in another order make a different
    // index.
    for (int i = 0; i < a.size(); ++i)
        if (a[i].name.compare(b[i].name, Qt::CaseInsensitive) != 0 || a[i].descending != b[i].descending)
            return false;
    return true;
}

// The pointer leads into s and is valid only while s lives and its columns stay unchanged.
const ColumnInfo* columnNamed(const TableStructure& s, const QString& name) {
    for (const ColumnInfo& c : s.columns)
        if (c.name.compare(name, Qt::CaseInsensitive) == 0)
            return &c;
    return nullptr;
}

void compareField(const SqlDialect& dialect, const TableDef& table, const FieldDef& f, const ColumnInfo& c,
                  QStringList& out) {
    const QString prefix = QStringLiteral("field %1: ").arg(f.name);
    const QString expectedType = typeText(dialect.columnType(f), f.type == FieldType::AutoInc);
    const QString actualType = typeText(c.type, c.autoIncrement);
    if (actualType.compare(expectedType, Qt::CaseInsensitive) != 0)
        out << prefix + QStringLiteral("type %1, expected %2").arg(actualType, expectedType);
    // An auto number is never null on PostgreSQL and may be on SQLite; the catalogue does not say.
    if (f.type != FieldType::AutoInc && c.notNull != f.required)
        out << prefix + (f.required ? QStringLiteral("optional, expected required")
                                    : QStringLiteral("required, expected optional"));
    const auto expectedDefault = defaultValueOf(dialect.defaultExpression(f));
    const auto actualDefault = defaultValueOf(c.defaultValue);
    if (actualDefault != expectedDefault)
        out << prefix + QStringLiteral("default %1, expected %2")
                            .arg(shown(actualDefault), shown(expectedDefault));
    // Only a text key is expected to carry the Czech collation; elsewhere a collation other than
    // the default is a difference.
    const QString expectedCollation = table.isTextKey(f.name) ? dialect.czechCollation() : QString();
    if (c.collation.compare(expectedCollation, Qt::CaseInsensitive) != 0)
        out << prefix + QStringLiteral("collation %1, expected %2")
                            .arg(shownCollation(c.collation), shownCollation(expectedCollation));
}

// Only the relative order of the fields both sides have counts, so one added field is one difference.
void compareOrder(const TableDef& table, const TableStructure& s, QStringList& out) {
    // Both lists take the catalogue's spelling and hold just the shared fields, so they have the
    // same length and can be compared by plain equality.
    QStringList actual, expected;
    for (const ColumnInfo& c : s.columns)
        if (const FieldDef* f = table.field(c.name))
            actual << f->name;
    for (const FieldDef& f : table.fields)
        if (columnNamed(s, f.name))
            expected << f.name;
    qsizetype first = 0;
    while (first < actual.size() && actual[first] == expected[first])
        ++first;
    if (first == actual.size())
        return;
    // The mismatch found at first stops this loop at the latest there, so it needs no bound. With
    // A, C, B, D against A, B, C, D, first is 1 and last is 2, and the message shows C, B,
    // expected B, C.
    qsizetype last = actual.size() - 1;
    while (actual[last] == expected[last])
        --last;
    const auto stretch = [&](const QStringList& names) {
        return names.mid(first, last - first + 1).join(QStringLiteral(", "));
    };
    out << QStringLiteral("fields in order %1, expected %2").arg(stretch(actual), stretch(expected));
}

void compareIndexes(const TableDef& table, const QString& name, const TableStructure& s, QStringList& out) {
    // Marks the actual indexes that a catalogue index has claimed; those left unmarked are
    // reported at the end.
    QList<bool> known(s.indexes.size(), false);
    for (const IndexDef& ix : table.indexes) {
        const QString physical = SqlDialect::physicalIndexName(name, ix.name);
        QList<IndexField> expected = ix.fields;
        // Takes the field's own spelling for the message; a name that the table does not have
        // stays as written.
        for (IndexField& k : expected)
            k.name = table.field(k.name) ? table.field(k.name)->name : k.name;
        qsizetype at = 0;
        while (at < s.indexes.size() && s.indexes[at].name.compare(physical, Qt::CaseInsensitive) != 0)
            ++at;
        // Without an actual index there are no keys to compare, and at lies past the end of the
        // list.
        if (at == s.indexes.size()) {
            out << QStringLiteral("index %1 is missing").arg(ix.name);
            continue;
        }
        known[at] = true;
        if (!sameKeys(s.indexes[at].keys, expected))
            out << QStringLiteral("index %1: keys %2, expected %3")
                       .arg(ix.name, keysText(s.indexes[at].keys), keysText(expected));
        if (s.indexes[at].unique != ix.unique)
            out << QStringLiteral("index %1 is %2unique, expected %3unique")
                       .arg(ix.name, s.indexes[at].unique ? QString() : QStringLiteral("not "),
                            ix.unique ? QString() : QStringLiteral("not "));
    }
    // A leftover index whose name starts with this prefix is reported without it, in the short
    // form used for the catalogue's indexes; a foreign one keeps its full name.
    const QString prefix = SqlDialect::physicalIndexName(name, QString());
    for (qsizetype i = 0; i < s.indexes.size(); ++i) {
        if (known[i])
            continue;
        const QString& physical = s.indexes[i].name;
        const bool ours = physical.startsWith(prefix, Qt::CaseInsensitive);
        out << QStringLiteral("index %1 is not in the catalogue")
                   .arg(ours ? physical.mid(prefix.size()) : physical);
    }
}

} // namespace

QStringList compareStructure(const Database& db, const TableDef& table, const QString& physicalName) {
    const QString name = physicalName.isEmpty() ? table.name : physicalName;
    // A missing table is an error of its own, not a list of every field as missing.
    if (!db.tableExists(name))
        throw Error(ErrorCode::NotFound, QStringLiteral("The table does not exist"));
    const SqlDialect& dialect = db.dialect();
    const TableStructure actual = dialect.readStructure(db, name);
    QStringList out;
    for (const FieldDef& f : table.fields) {
        if (const ColumnInfo* c = columnNamed(actual, f.name))
            compareField(dialect, table, f, *c, out);
        else
            out << QStringLiteral("field %1 is missing").arg(f.name);
    }
    // The reverse check: columns that the engine has and the catalogue does not.
    for (const ColumnInfo& c : actual.columns)
        if (!table.field(c.name))
            out << QStringLiteral("field %1 is not in the catalogue").arg(c.name);
    compareOrder(table, actual, out);
    compareIndexes(table, name, actual, out);
    return out;
}

bool structureMatches(const Database& db, const TableDef& table, const QString& physicalName) {
    // A missing table throws here too, instead of giving false.
    return compareStructure(db, table, physicalName).isEmpty();
}

} // namespace vtx::db
