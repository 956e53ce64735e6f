#pragma once

#include "vtx/db/Catalogue.h"

#include <QObject>

namespace vtx::db {
class Database;
}

namespace vtx::fieldclient {

// Keeps the expected structure of one local table (its catalogue entry) and brings the table up to it.
class TNXTableDesigner : public QObject {
    Q_OBJECT
public:
    // Named after the catalogue's designer, e.g. "tdStroje".
    explicit TNXTableDesigner(db::TableDef dictionary, QObject* parent = nullptr);

    const db::TableDef& DataDictionary() const { return dictionary_; }
    QString TableName() const { return dictionary_.name; }

    // The database of the table; without one every operation raises "No dataset assigned".
    void setDatabase(db::Database* database) { database_ = database; }
    db::Database* database() const { return database_; }

    int Tag = 0; // not 0: every pass of the table check leaves this table out
    bool ShowProgressBar = true;
    bool Interactive = true; // values that cannot be copied are shown

    // Creates the table `name` (the table's own name when empty) from the dictionary, replacing a table of
    // that name; a failure raises "Chyba při vytváření tabulky." with the engine's error as its cause.
    void CreateTableFromDictionary(const QString& name = {}) const;
    // Rebuilds the table to the dictionary, keeping its rows and continuing its auto numbers. A table that
    // another program uses is left as it is, after an information box.
    void UpgradeTable();
    bool StructureMatches() const;
    bool TableExists() const;

private:
    db::Database& requireDatabase() const;

    db::TableDef dictionary_;
    db::Database* database_ = nullptr;
};

} // namespace vtx::fieldclient
