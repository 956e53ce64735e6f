/*
 * Reads the table catalogue from its text form into table, field and index definitions, and
 * answers lookups on them. Catalogue::parse walks the text line by line, hands field and index
 * lines to their own parsers, and checks each table once its last line is read; whatever it can't
 * accept raises a Catalogue error with source and line. local() is the parsed local list, while
 * central() is derived from it: twins of the local tables, changed and extended by a second list.
 * Both are built on first use and then shared read-only, and central() needs local() to load. Name
 * lookups ignore case.
 */
#include "vtx/db/Catalogue.h"

#include "vtx/platform/Error.h"

#include <QFile>
#include <QRegularExpression>
#include <QSet>

// Q_INIT_RESOURCE must run outside any namespace.
static void initCatalogueResource() {
    // The macro declares the function it calls, so inside vtx::db that declaration would name a
    // function of the namespace and not link.
    Q_INIT_RESOURCE(catalogue);
}

namespace vtx::db {

bool isText(FieldType t) {
    return t == FieldType::ShortString || t == FieldType::NullString;
}

bool isInteger(FieldType t) {
    switch (t) {
    case FieldType::Byte:
    case FieldType::Word16:
    case FieldType::Word32:
    case FieldType::Int16:
    case FieldType::Int32:
    case FieldType::AutoInc:
        return true;
    default:
        return false;
    }
}

bool isBlob(FieldType t) {
    return t == FieldType::Memo || t == FieldType::Graphic || t == FieldType::Blob;
}

namespace {

struct TypeCode {
    const char* code;
    FieldType type;
};

// Read in both directions: parseType goes from code to type, typeCode from type to code. Codes
// that carry a number (S, Z and F/) are missing here because both functions treat them separately.
constexpr TypeCode kPlainCodes[] = {
    {"B", FieldType::Boolean},   {"U8", FieldType::Byte},   {"U16", FieldType::Word16},
    {"U32", FieldType::Word32},  {"I16", FieldType::Int16}, {"I32", FieldType::Int32},
    {"AI", FieldType::AutoInc},  {"F", FieldType::Double},  {"C", FieldType::Currency},
    {"DT", FieldType::DateTime}, {"D", FieldType::Date},    {"T", FieldType::Time},
    {"M", FieldType::Memo},      {"G", FieldType::Graphic}, {"BL", FieldType::Blob},
};

// Codes are case-sensitive. "S50" gives ShortString of size 50, "F/2" gives Double with 2
// decimals, and "S0" is refused because a text needs a positive size. On false the field may be
// partly filled, so the caller must drop it.
bool parseType(const QString& code, FieldDef& field) {
    static const QRegularExpression sized(QStringLiteral("^([SZ])(\\d+)$"));
    static const QRegularExpression decimals(QStringLiteral("^F/(\\d+)$"));
    if (auto m = sized.match(code); m.hasMatch()) {
        field.type = m.captured(1) == QLatin1String("S") ? FieldType::ShortString : FieldType::NullString;
        field.size = m.captured(2).toInt();
        return field.size > 0;
    }
    if (auto m = decimals.match(code); m.hasMatch()) {
        field.type = FieldType::Double;
        field.decimals = m.captured(1).toInt();
        return true;
    }
    for (const auto& c : kPlainCodes) {
        if (code == QLatin1String(c.code)) {
            field.type = c.type;
            return true;
        }
    }
    return false;
}

[[noreturn]] void fail(const QString& source, int line, const QString& what) {
    throw Error(ErrorCode::Catalogue, QStringLiteral("%1, line %2: %3").arg(source).arg(line).arg(what));
}

// Splits a field line into words; a double-quoted run is one word (quotes kept), "=" may glue to it.
QStringList words(const QString& line, const QString& source, int lineNo) {
    QStringList out;
    QString current;
    bool quoted = false;
    for (QChar ch : line) {
        // The quotes stay in the word because parseField tells a description by its leading quote.
        // For example, Popis S50 ="a b" "Text" becomes four words, the third being ="a b" with its
        // space.
        if (ch == QLatin1Char('"')) {
            quoted = !quoted;
            current += ch;
        } else if (ch.isSpace() && !quoted) {
            if (!current.isEmpty())
                out << current;
            current.clear();
        } else {
            current += ch;
        }
    }
    // An odd number of quotes would have swallowed the rest of the line into one word.
    if (quoted)
        fail(source, lineNo, QStringLiteral("unterminated quote"));
    if (!current.isEmpty())
        out << current;
    return out;
}

QString unquote(const QString& word) {
    // The size test keeps a single quote character from counting as both the opening and the
    // closing one.
    if (word.size() >= 2 && word.startsWith(QLatin1Char('"')) && word.endsWith(QLatin1Char('"')))
        return word.mid(1, word.size() - 2);
    return word;
}

// The first two words are name and type; the optional ones after them are told apart by their
// form. The description closes the line: once it is set, each further word is refused.
FieldDef parseField(const QString& line, const QString& source, int lineNo) {
    const QStringList w = words(line, source, lineNo);
    if (w.size() < 2)
        fail(source, lineNo, QStringLiteral("a field needs a name and a type: \"%1\"").arg(line.trimmed()));
    FieldDef field;
    field.name = w[0];
    if (!parseType(w[1], field))
        fail(source, lineNo, QStringLiteral("unknown type \"%1\" of field %2").arg(w[1], field.name));
    for (int i = 2; i < w.size(); ++i) {
        const QString& word = w[i];
        // R must come before the default and the description; after either of them it falls
        // through to the error below.
        if (word == QLatin1String("R") && !field.defaultValue && field.description.isEmpty()) {
            field.required = true;
        } else if (word == QLatin1String("pushkey") && isText(field.type) && field.description.isEmpty()) {
            field.pushKey = true;
        } else if (word.startsWith(QLatin1Char('=')) && word.size() > 1 && field.description.isEmpty()) {
            // A lone "=" is not a default, but ="" is one: an empty text.
            field.defaultValue = unquote(word.mid(1));
        } else if (word.startsWith(QLatin1Char('"')) && field.description.isEmpty()) {
            field.description = unquote(word);
        } else {
            fail(source, lineNo, QStringLiteral("unexpected \"%1\" in field %2").arg(word, field.name));
        }
    }
    return field;
}

IndexDef parseIndex(const QString& line, const QString& source, int lineNo) {
    // The key list runs to the first closing bracket, and unique may follow only after it. "index
    // byNazev (Nazev desc, Kod) unique" gives two keys, the first descending.
    static const QRegularExpression re(
        QStringLiteral("^\\s*index\\s+(\\S+)\\s*\\(([^)]*)\\)\\s*(unique)?\\s*$"));
    const auto m = re.match(line);
    if (!m.hasMatch())
        fail(source, lineNo,
             QStringLiteral("an index is written \"index name (Field, Field desc) [unique]\""));
    IndexDef index;
    index.name = m.captured(1);
    index.unique = m.hasCaptured(3);
    for (const QString& part : m.captured(2).split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        // simplified() folds runs of spaces, so a valid part splits into one or two words. A part
        // of blanks only gives an empty name, which checkTable then refuses as an unknown field.
        const QStringList w = part.simplified().split(QLatin1Char(' '));
        if (w.size() > 2 || (w.size() == 2 && w[1] != QLatin1String("desc")))
            fail(source, lineNo,
                 QStringLiteral("bad key field \"%1\" in index %2").arg(part.trimmed(), index.name));
        // A second word can only be "desc" at this point, so the word count alone gives the
        // direction.
        index.fields.append({w[0], w.size() == 2});
    }
    if (index.fields.isEmpty())
        fail(source, lineNo, QStringLiteral("index %1 has no key fields").arg(index.name));
    return index;
}

// Runs when the whole table is read, so an index line may stand before the fields it names. Errors
// therefore carry the line of the table's header. An extend block is checked by itself too: its
// indexes can name only fields of that block.
void checkTable(const TableDef& table, const QString& source, int lineNo) {
    QSet<QString> names;
    int autoIncs = 0;
    for (const FieldDef& f : table.fields) {
        // Names are compared in lower case because the lookups ignore case: of "Kod" and "KOD" the
        // second could never be found.
        if (names.contains(f.name.toLower()))
            fail(source, lineNo, QStringLiteral("table %1 names field %2 twice").arg(table.name, f.name));
        names.insert(f.name.toLower());
        autoIncs += f.type == FieldType::AutoInc;
    }
    if (autoIncs > 1)
        fail(source, lineNo, QStringLiteral("table %1 has more than one auto number").arg(table.name));
    for (const IndexDef& ix : table.indexes)
        for (const IndexField& f : ix.fields)
            if (!names.contains(f.name.toLower()))
                fail(source, lineNo,
                     QStringLiteral("index %1 of table %2 names unknown field %3")
                         .arg(ix.name, table.name, f.name));
}

QString readResource(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw Error(ErrorCode::Catalogue, QStringLiteral("cannot read the table catalogue %1").arg(path));
    return QString::fromUtf8(file.readAll());
}

} // namespace

// The reverse of parseType: size 50 gives "S50", 2 decimals give "F/2". Zero decimals give plain
// "F", so a field read from "F/0" comes back as "F".
QString FieldDef::typeCode() const {
    switch (type) {
    case FieldType::ShortString:
        return QStringLiteral("S%1").arg(size);
    case FieldType::NullString:
        return QStringLiteral("Z%1").arg(size);
    case FieldType::Double:
        return decimals ? QStringLiteral("F/%1").arg(decimals) : QStringLiteral("F");
    default:
        for (const auto& c : kPlainCodes)
            if (c.type == type)
                return QLatin1String(c.code);
    }
    return {};
}

// The pointer leads into the fields list and holds only until that list is changed or the table
// goes away. Unknown names give nullptr.
const FieldDef* TableDef::field(const QString& n) const {
    const int i = fieldIndex(n);
    return i < 0 ? nullptr : &fields[i];
}

int TableDef::fieldIndex(const QString& n) const {
    for (int i = 0; i < fields.size(); ++i)
        if (fields[i].name.compare(n, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

const IndexDef* TableDef::index(const QString& n) const {
    for (const IndexDef& ix : indexes)
        if (ix.name.compare(n, Qt::CaseInsensitive) == 0)
            return &ix;
    return nullptr;
}

// The first match is the only one in a parsed table, since checkTable refuses a second auto
// number.
const FieldDef* TableDef::autoIncField() const {
    for (const FieldDef& f : fields)
        if (f.type == FieldType::AutoInc)
            return &f;
    return nullptr;
}

const FieldDef* TableDef::pushKeyField() const {
    for (const FieldDef& f : fields)
        if (f.pushKey)
            return &f;
    return nullptr;
}

// True for a text field that is part of some index, whatever its place in the key and whether or
// not the index is unique. An unknown field gives false.
bool TableDef::isTextKey(const QString& fieldName) const {
    const FieldDef* f = field(fieldName);
    if (!f || !isText(f->type))
        return false;
    for (const IndexDef& ix : indexes)
        for (const IndexField& k : ix.fields)
            if (k.name.compare(fieldName, Qt::CaseInsensitive) == 0)
                return true;
    return false;
}

// Indentation carries the structure: a line starting in the first column opens a table or an
// extend block, and an indented one adds a field or index to the block opened last. Blank lines
// and lines starting with # are skipped, indented or not.
Catalogue Catalogue::parse(const QString& text, const QString& source) {
    Catalogue cat;
    // Points at the last element of cat.tables_. Appending can move the elements, so it is set
    // anew after each append and not used in between.
    TableDef* current = nullptr;
    int tableLine = 0;
    const QStringList lines = text.split(QLatin1Char('\n'));
    // Checks the block that has just ended; it does nothing before the first header.
    auto finish = [&] {
        if (current)
            checkTable(*current, source, tableLine);
    };
    for (int i = 0; i < lines.size(); ++i) {
        const int lineNo = i + 1;
        QString line = lines[i];
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
        const QString trimmed = line.trimmed();
        if (trimmed.isEmpty() || trimmed.startsWith(QLatin1Char('#')))
            continue;
        // at(0) exists here, as a line with nothing but spaces was skipped above.
        if (!line.at(0).isSpace()) {
            // Must come before the append below, while current still points at the finished table.
            finish();
            const QStringList w = trimmed.split(QLatin1Char(' '), Qt::SkipEmptyParts);
            if (w[0] == QLatin1String("table") && (w.size() == 2 || w.size() == 3)) {
                // Only table headers are tested for duplicates; several extend blocks may name the
                // same table, and buildCentral adds them in their order.
                if (cat.table(w[1]))
                    fail(source, lineNo, QStringLiteral("table %1 is listed twice").arg(w[1]));
                cat.tables_.append(TableDef{w[1], w.size() == 3 ? w[2] : QString(), {}, {}});
            } else if (w[0] == QLatin1String("extend") && w.size() == 2) {
                // Extra central fields of a twin; applied by central(), kept as a table named "+X" here.
                cat.tables_.append(TableDef{QLatin1Char('+') + w[1], {}, {}, {}});
            } else {
                fail(source, lineNo,
                     QStringLiteral("expected \"table <name> [designer]\", got \"%1\"").arg(trimmed));
            }
            current = &cat.tables_.last();
            tableLine = lineNo;
            continue;
        }
        if (!current)
            fail(source, lineNo, QStringLiteral("field line before any table"));
        // The word "index" followed by a space decides, so a field can't be called "index".
        if (trimmed.startsWith(QLatin1String("index ")))
            current->indexes.append(parseIndex(line, source, lineNo));
        else
            current->fields.append(parseField(trimmed, source, lineNo));
    }
    // No header follows the last table, so it is checked here.
    finish();
    return cat;
}

const TableDef* Catalogue::table(const QString& name) const {
    for (const TableDef& t : tables_)
        if (t.name.compare(name, Qt::CaseInsensitive) == 0)
            return &t;
    return nullptr;
}

const TableDef& Catalogue::require(const QString& name) const {
    if (const TableDef* t = table(name))
        return *t;
    throw Error(ErrorCode::Catalogue, QStringLiteral("table %1 is not in the catalogue").arg(name));
}

// "m_InvHl" becomes "InvHl"; a name without the prefix is returned as it is. The prefix is matched
// in lower case only.
QString Catalogue::centralName(const QString& localName) {
    return localName.startsWith(QLatin1String("m_")) ? localName.mid(2) : localName;
}

const Catalogue& Catalogue::local() {
    // Initialised once, on the first call. If reading or parsing throws, the static stays unset
    // and the next call tries again.
    static const Catalogue cat = [] {
        initCatalogueResource();
        return parse(readResource(QStringLiteral(":/vtx/catalogue/local.tables")),
                     QStringLiteral("local.tables"));
    }();
    return cat;
}

// Works in two passes: first the local tables become their central twins, then the central list
// adds its own tables and the extra fields. The order matters, because an extend block looks for a
// table that is already in place.
Catalogue buildCentral() {
    // Local tables that get no twin. They are compared by exact spelling and with the prefix still
    // on.
    static const QSet<QString> localOnly = {QStringLiteral("m_HlaseniVTX"),
                                            QStringLiteral("m_DokumentyVTXHla"), QStringLiteral("m_InvHl"),
                                            QStringLiteral("m_InvRd"), QStringLiteral("m_InvPoriz")};
    initCatalogueResource();
    const Catalogue own = Catalogue::parse(readResource(QStringLiteral(":/vtx/catalogue/central.tables")),
                                           QStringLiteral("central.tables"));
    Catalogue cat;
    for (const TableDef& t : Catalogue::local().tables()) {
        if (localOnly.contains(t.name))
            continue;
        // A copy, so the changes below leave the shared local catalogue as it was.
        TableDef twin = t;
        twin.name = Catalogue::centralName(t.name);
        twin.designer.clear();
        twin.fields.removeIf([](const FieldDef& f) { return f.pushKey; });
        cat.tables_.append(twin);
    }
    for (const TableDef& t : own.tables()) {
        if (t.name.startsWith(QLatin1Char('+'))) {
            const QString target = t.name.mid(1);
            // The name after "+" is the central one, without "m_". It may be a twin or a table
            // listed earlier in central.tables.
            auto it = std::find_if(cat.tables_.begin(), cat.tables_.end(), [&](const TableDef& x) {
                return x.name.compare(target, Qt::CaseInsensitive) == 0;
            });
            if (it == cat.tables_.end())
                throw Error(ErrorCode::Catalogue,
                            QStringLiteral("central.tables extends unknown table %1").arg(target));
            it->fields.append(t.fields);
            it->indexes.append(t.indexes);
        } else {
            // Parsing already refused duplicates within the file; this catches a central table
            // whose name a twin has taken.
            if (cat.table(t.name))
                throw Error(ErrorCode::Catalogue,
                            QStringLiteral("central table %1 is listed twice").arg(t.name));
            cat.tables_.append(t);
        }
    }
    return cat;
}

const Catalogue& Catalogue::central() {
    static const Catalogue cat = buildCentral();
    return cat;
}

} // namespace vtx::db
