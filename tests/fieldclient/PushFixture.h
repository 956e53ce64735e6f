/*
 * Sets up the two ends of a push, a terminal's working copy and a central database, so that a test
 * can save rows on the terminal, run an upload step and read both databases back. SetUp connects
 * the two databases, creates their tables and inserts the shared rows. The helpers then add
 * reports, photos and further rows through the same local and central connections that runStep
 * hands to the step. Whatever a step logs ends up in log, and the user it works for is prihlaseni,
 * which a test may change before the push.
 */
#pragma once

#include "SynchFixture.h"
#include "vtx/db/RowInserter.h"
#include "vtx/db/Structure.h"
#include "vtx/fieldclient/Prihlaseni.h"
#include "vtx/fieldclient/PushRows.h"
#include "vtx/fieldclient/UploadSteps.h"
#include "vtx/testsupport/ScratchDatabase.h"
#include "vtx/testsupport/ScriptedMessageBoxes.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace vtx::test {

// A terminal's working copy (SQLite) and a central database on the test cluster with the tables the pushes
// write, the document folder and the terminal's photo folder in a temporary folder, a user NOVAK and two
// machines: LIS-01 (StavDg 100, Stav "VYROBA", connected to LIS-00) and a diagnostic point D1 of it (StavDg
// 50).
class PushTest : public ::testing::Test {
protected:
    QTemporaryDir files;
    ScratchDatabase centralDb{db::Engine::Postgres};
    ScratchDatabase workingCopy{db::Engine::Sqlite};
    // Declared after the scratch databases, so both connections are destroyed before the databases
    // they belong to.
    std::unique_ptr<db::Database> local;
    std::unique_ptr<db::Database> central;
    RecordedLog log;
    ScriptedMessageBoxes boxes;
    fieldclient::TPrihlaseni prihlaseni;

    void SetUp() override {
        local = workingCopy.connect();
        central = centralDb.connect();
        prihlaseni.JmenoUIS = QStringLiteral("NOVAK");
        prihlaseni.CeleJmeno = QStringLiteral("Jan Novák");
        for (const db::TableDef& t : db::Catalogue::local().tables())
            db::createTable(*local, t);
        // Unlike the working copy, which gets its whole catalogue, the central database has just
        // these ten tables. A test that touches another central table has to create it first.
        for (const char* t : {"Hlaseni", "DokumentyHla", "Stroje", "DGoStavy", "DenikDg", "DGoOdecty",
                              "PohNastr", "Param", "PushKeys", "PushKeyFiles"})
            db::createTable(*central, centralDef(t));
        // photo() writes here, and QFile::open does not create a missing folder. The document
        // folder, in contrast, is only named in Param and not created.
        QDir(files.path()).mkpath(QStringLiteral("terminal"));
        insert(*central, centralDef("Param"), {{"DocPath", docPath()}});
        insert(*central, centralDef("Stroje"),
               {{"EvidCislo", "LIS-01"},
                {"Nazev", "Lis"},
                {"StavDg", 100.0},
                {"Stav", "VYROBA"},
                {"KodStav", "V"},
                {"PripojenK", "LIS-00"}});
        insert(*central, centralDef("DGoStavy"),
               {{"EvidCislo", "LIS-01"}, {"Diagnostika", "D1"}, {"TypOdectu", "Stav"}, {"StavDg", 50.0}});
    }

    static const db::TableDef& centralDef(const char* table) {
        return db::Catalogue::central().require(QString::fromLatin1(table));
    }
    static const db::TableDef& localDef(const char* table) {
        return db::Catalogue::local().require(QString::fromLatin1(table));
    }
    // The map is ordered by field name, not as listed, and a name given twice keeps its last
    // value.
    static QVariantMap values(std::initializer_list<std::pair<const char*, QVariant>> list) {
        QVariantMap map;
        for (const auto& [name, value] : list)
            map.insert(QString::fromLatin1(name), value);
        return map;
    }
    static QVariant insert(db::Database& db, const db::TableDef& table,
                           std::initializer_list<std::pair<const char*, QVariant>> list) {
        return insertRow(db, table, values(list));
    }
    // Returns the number given to the row when the table has an auto-increment field, otherwise an
    // invalid QVariant.
    static QVariant insertRow(db::Database& db, const db::TableDef& table, const QVariantMap& row) {
        if (table.autoIncField())
            return fieldclient::insertNumbered(db, table, row);
        db::insertRecord(db, table, row);
        return {};
    }

    QString docPath() const { return files.filePath(QStringLiteral("doc")); }
    // Report 3, for instance, has its files in HLAS/HLAS_3 under the document folder.
    QString reportFolder(const QVariant& porHlas) const {
        return QDir(docPath()).filePath(QStringLiteral("HLAS/HLAS_") + porHlas.toString());
    }
    QStringList filesIn(const QString& folder) const {
        return QDir(folder).entryList(QDir::Files, QDir::Name);
    }
    // A picture file on the terminal.
    QString photo(const QString& name, const QByteArray& content) {
        const QString path = files.filePath(QStringLiteral("terminal/") + name);
        QFile file(path);
        file.open(QIODevice::WriteOnly);
        file.write(content);
        return path;
    }
    // A report row saved on the terminal with its photos; its local number.
    int saveReport(const QVariantMap& row, const QStringList& photos = {}) {
        const int porHlas = insertRow(*local, localDef("m_Hlaseni"), row).toInt();
        for (const QString& path : photos)
            insert(*local, localDef("m_DokumentyHla"),
                   {{"PorHlas", porHlas},
                    {"FileName", QFileInfo(path).fileName()},
                    {"FilePath", path},
                    {"FilePopis", "foto"}});
        return porHlas;
    }
    // A central report; its number.
    QVariant centralReport(const QVariantMap& row) { return insertRow(*central, centralDef("Hlaseni"), row); }

    QList<QVariantMap> rows(db::Database& db, const db::TableDef& table, const QString& where = {},
                            const QVariantList& params = {}) {
        return fieldclient::readRows(db, table, where, params);
    }
    qsizetype count(db::Database& db, const db::TableDef& table) { return rows(db, table).size(); }

    // The working copy and the central database connected anew, as after a restart of the program.
    void restart() {
        local.reset();
        central.reset();
        local = workingCopy.connect();
        central = centralDb.connect();
    }

    // The run's registered upload step.
    void runStep(fieldclient::SynchKrok krok) {
        fieldclient::SynchSteps steps;
        fieldclient::addUploadSteps(steps);
        fieldclient::SynchContext ctx{*local, *central, log, prihlaseni, false, {}};
        (*steps.find(krok))(ctx);
        // A step has to commit or roll back on both sides, whether its pushes succeeded or were
        // refused.
        EXPECT_FALSE(local->inTransaction());
        EXPECT_FALSE(central->inTransaction());
    }
};

} // namespace vtx::test
