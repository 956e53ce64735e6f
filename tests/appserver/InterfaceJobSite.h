/*
 * Prepares a database, a folder and a settings row, so that a test can run a job without starting
 * the server. SetUp creates the tables, stores the row with CDokl 100 in one transaction, and only
 * then opens the settings dataset on it. Tests put input into Cesta, run a job on db(), and
 * compare the files, the journal and the stored values. The stored and counter helpers query the
 * database itself, so they do not depend on what the settings dataset still holds.
 */
#pragma once

// A central database with the stock tables, the staging table and the settings row VtxAppServ whose
// interface folder is a temporary one, for the interface jobs of the application server.

#include "../core/StockPostingFixture.h"
#include "vtx/appserver/EventLog.h"
#include "vtx/db/Catalogue.h"
#include "vtx/db/Dataset.h"
#include "vtx/db/InterfaceFiles.h"
#include "vtx/db/Structure.h"
#include "vtx/platform/Clock.h"
#include "vtx/platform/CodePage.h"
#include "vtx/testsupport/ScratchDatabase.h"
#include "vtx/testsupport/TableRows.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace vtx::test {

inline QByteArray fileBytes(const QString& path) {
    QFile file(path);
    // A missing file gives a text of its own, so a comparison can tell it from an empty file.
    if (!file.open(QIODevice::ReadOnly))
        return "<missing>";
    return file.readAll();
}

inline void writeBytes(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
    file.write(bytes);
}

// Lists files only, sorted by name. Subfolders are left out, and a folder without files gives an
// empty string.
inline QString folderEntries(const QString& folder) {
    return QDir(folder).entryList(QDir::Files, QDir::Name).join(' ');
}

// A golden file of the application server's tests.
inline QByteArray goldenFile(const char* name) {
    return fileBytes(QStringLiteral(VTX_APPSERVER_GOLDEN_DIR "/") + QString::fromLatin1(name));
}

class InterfaceJobSite : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        local = db::Database::openSqliteFile(folder.filePath(QStringLiteral("local.db")));
        StockPostingSite::create(*local, db());
        db::TransactionGuard tables(db());
        for (const char* table : {"Pohyby", "VtxAppServ", "UdrzbyPrac", "Pracovnici"})
            db::createTable(db(), db::Catalogue::central().require(QString::fromLatin1(table)));
        db::installInterfaceFiles(db());
        Cesta = folder.filePath(QStringLiteral("if"));
        QDir().mkpath(Cesta);
        StockPostingSite::insert(db(), "VtxAppServ", {{"Cesta", Cesta}, {"CDokl", 100}});
        // The commit comes before the dataset is opened and before a test starts another process,
        // which could not see uncommitted rows.
        tables.commit();
        settings = std::make_unique<db::Dataset>(
            db(), db::Catalogue::central().require(QStringLiteral("VtxAppServ")));
        settings->open();
    }

    QString journalText() { return fromCp1250(fileBytes(journal.path())); }
    QString path(const QString& name) { return Cesta + QLatin1Char('/') + name; }

    // A setting as stored in the database.
    QVariant stored(const char* field) {
        return tableRows(db(), db::Catalogue::central().require(QStringLiteral("VtxAppServ")),
                         {QString::fromLatin1(field)})
            .value(0)
            .value(0);
    }

    qint64 counter() {
        QSqlQuery q = db().exec(QStringLiteral("SELECT \"CisSkladDokl\" FROM \"Param\""));
        // -1 marks a Param table without a row and cannot be mistaken for a real counter value.
        return q.next() ? q.value(0).toLongLong() : -1;
    }

    // Declared first because the journal takes its path from it, and so that the folder is removed
    // after the database file and the journal in it are closed.
    QTemporaryDir folder;
    std::unique_ptr<db::Database> local;
    QString Cesta;
    std::unique_ptr<db::Dataset> settings;
    appserver::EventLog journal{folder.filePath(QStringLiteral("VtxAppServ.txt"))};
    // Stands still at 14:07:30, so file names and times made from it are the same in every run.
    ManualClock clock{QDateTime(QDate(2019, 3, 5), QTime(14, 7, 30))};
    QStringList notices;
    QStringList steps;
};

} // namespace vtx::test
