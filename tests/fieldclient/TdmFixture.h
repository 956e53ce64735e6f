/*
 * Sets up the data module on a temporary SQLite database, with helpers to add central tables,
 * insert rows and read back what a dataset shows. SetUp creates the tables before it binds the
 * module, and both roles get the same connection.
 */
#pragma once

#include "vtx/db/RowInserter.h"
#include "vtx/db/Structure.h"
#include "vtx/fieldclient/TDM.h"
#include "vtx/testsupport/ScratchDatabase.h"

#include <gtest/gtest.h>

namespace vtx::test {

// The data module on a working copy with every local table; central tables are added by the tests that
// need them, on the same file.
class TdmFixture : public ::testing::Test {
protected:
    void SetUp() override {
        // One transaction for the whole catalogue avoids a commit for each table.
        db::TransactionGuard tables(*database);
        for (const db::TableDef& table : db::Catalogue::local().tables())
            db::createTable(*database, table);
        tables.commit();
        dm.setEnvironment(environment());
        dm.bind(database.get(), database.get());
    }

    fieldclient::TDM::Environment environment() {
        fieldclient::TDM::Environment e;
        e.Prihlaseni = &prihlaseni;
        e.Instalace = &instalace;
        // Read at each call, so a test can change the flag after SetUp.
        e.ParamHierStroje = [this] { return paramHierStroje; };
        e.clock = &clock;
        return e;
    }

    void createCentral(const char* table) {
        db::createTable(*database, db::Catalogue::central().require(QString::fromLatin1(table)));
    }

    void insert(const char* table, const QVariantMap& values) {
        const QString name = QString::fromLatin1(table);
        // The prefix decides: m_Param is looked up in the local catalogue, ZamekG in the central
        // one.
        const db::Catalogue& catalogue =
            name.startsWith(QLatin1String("m_")) ? db::Catalogue::local() : db::Catalogue::central();
        db::insertRecord(*database, catalogue.require(name), values);
    }

    // The field's values over the visible rows, joined by ",".
    static QString visible(const db::Dataset& dataset, const char* field) {
        // A null value becomes an empty string but keeps its place, as in "a,,b".
        QStringList values;
        const int column = dataset.fieldIndex(QString::fromLatin1(field));
        for (int row = 0; row < dataset.recordCount(); ++row)
            values << dataset.valueAt(row, column).toString();
        return values.join(QLatin1Char(','));
    }

    ScratchDatabase scratch{db::Engine::Sqlite};
    std::unique_ptr<db::Database> database = scratch.connect();
    fieldclient::TPrihlaseni prihlaseni;
    fieldclient::TInstalace instalace;
    bool paramHierStroje = false;
    ManualClock clock{QDateTime(QDate(2026, 3, 3), QTime(9, 0))};
    // Declared last and so destroyed first, while the database, clock and other objects it points
    // to still exist.
    fieldclient::TDM dm;
};

} // namespace vtx::test
