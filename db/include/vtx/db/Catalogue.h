#pragma once

#include <QList>
#include <QString>
#include <optional>

namespace vtx::db {

// Field types of the stored table structures, named by their catalogue codes.
enum class FieldType {
    ShortString, // Sn
    NullString,  // Zn
    Boolean,     // B
    Byte,        // U8
    Word16,      // U16
    Word32,      // U32
    Int16,       // I16
    Int32,       // I32
    AutoInc,     // AI
    Double,      // F, F/d
    Currency,    // C
    DateTime,    // DT
    Date,        // D
    Time,        // T
    Memo,        // M
    Graphic,     // G
    Blob,        // BL
};

bool isText(FieldType type);    // S and Z: sized text
bool isInteger(FieldType type); // U8 .. I32 and AI
bool isBlob(FieldType type);    // M, G, BL

struct IntegerRange {
    qint64 low;
    qint64 high;
};
// The numbers an integer type holds; none for other types (and the auto number, which any id fits).
std::optional<IntegerRange> integerRange(FieldType type);

struct FieldDef {
    QString name;
    FieldType type = FieldType::ShortString;
    int size = 0;     // characters of S and Z fields
    int decimals = 0; // display decimals of F/d
    bool required = false;
    std::optional<QString> defaultValue; // as written in the catalogue, quotes removed
    QString description;
    // Written "pushkey" in the catalogue: the layer gives an inserted row a new UUID here when none is
    // given, so that every local row to push carries its key from saving on; central twins leave it out.
    bool pushKey = false;

    QString typeCode() const; // "S15", "F/3", "AI"...
};

struct IndexField {
    QString name;
    bool descending = false;
};

struct IndexDef {
    QString name;
    QList<IndexField> fields;
    bool unique = false; // written "unique" after the keys: a second row with the same keys is refused
};

struct TableDef {
    QString name;     // physical table name
    QString designer; // tdX of a local table, empty for central ones
    QList<FieldDef> fields;
    QList<IndexDef> indexes;

    // Field and index names compare without regard to case, as the engine did.
    const FieldDef* field(const QString& name) const;
    const IndexDef* index(const QString& name) const;
    int fieldIndex(const QString& name) const;
    const FieldDef* autoIncField() const;
    const FieldDef* pushKeyField() const;
    // Text fields that are part of any index: they compare Czech and case-insensitive.
    bool isTextKey(const QString& fieldName) const;
};

class Catalogue {
public:
    // Parses the catalogue notation; a line that does not parse raises an Error naming source and line.
    static Catalogue parse(const QString& text, const QString& sourceName);

    // The local working copy's 49 tables, read once from the built-in catalogue.
    static const Catalogue& local();
    // The central database: the twins of the local tables that have one (names without "m_")
    // plus the tables that exist only centrally.
    static const Catalogue& central();

    const QList<TableDef>& tables() const { return tables_; }
    const TableDef* table(const QString& name) const;
    const TableDef& require(const QString& name) const; // raises when unknown
    const TableDef& require(const char* name) const { return require(QString::fromLatin1(name)); }

    // Central name of a local table: m_Hlaseni -> Hlaseni.
    static QString centralName(const QString& localName);

private:
    QList<TableDef> tables_;
    friend Catalogue buildCentral();
};

} // namespace vtx::db
