/*
 * Prepares the data that the stock posting tests share. StockPostingSite creates and fills the
 * tables, saveLocalDocument writes a document into the working copy, and plainCommits supplies the
 * function that wraps a posting in its transactions. A test calls them in that order and then
 * hands the document number and the commit function to the posting. Both databases may be one and
 * the same object, since the transactions opened here follow one another.
 */
#pragma once

#include "vtx/core/StockPosting.h"
#include "vtx/db/Currency.h"
#include "vtx/db/RowInserter.h"
#include "vtx/db/Structure.h"

#include <QStringList>

namespace vtx::test {

// A working copy and a central database with the stock tables: two stores with a location each, two
// materials, Param with the counter at 100.
struct StockPostingSite {
    static void create(db::Database& local, db::Database& central) {
        db::TransactionGuard localTables(local);
        for (const char* table : {"m_SklDokH", "m_SklDokR"})
            db::createTable(local, db::Catalogue::local().require(table));
        // Has to be committed before the central transaction starts, because callers may pass one
        // database for both.
        localTables.commit();
        db::TransactionGuard centralTables(central);
        for (const char* table :
             {"Param", "SklDokH", "SklDokR", "SkladStav", "SkladStavUmist", "MatCis", "CisSklad",
              "CisSklUmist", "Udrzby", "UdrzbyMat", "PushKeys", "PushKeyFiles"})
            db::createTable(central, db::Catalogue::central().require(table));
        insert(central, "Param", {{"CisSkladDokl", 100}, {"PovolMinusStav", false}});
        insert(central, "CisSklad", {{"Cislo", "S1"}, {"Nazev", "Hlavní"}});
        insert(central, "CisSklad", {{"Cislo", "S2"}, {"Nazev", "Dílna"}});
        insert(central, "CisSklUmist", {{"Sklad", "S1"}, {"Kod", "A1"}});
        insert(central, "CisSklUmist", {{"Sklad", "S2"}, {"Kod", "B1"}});
        insert(central, "MatCis",
               {{"KodMat", "M1"}, {"NazevMat", "Ložisko"}, {"JinyKodMat", "J1"}, {"Specifikace", "6204"}});
        insert(central, "MatCis", {{"KodMat", "M2"}, {"NazevMat", "Těsnění"}});
        centralTables.commit();
    }

    static void insert(db::Database& db, const char* table, const QVariantMap& values) {
        const QString name = QString::fromLatin1(table);
        // The prefix "m_" marks a table of the working copy; other names are looked up in the
        // central catalogue.
        const db::Catalogue& catalogue =
            name.startsWith(QLatin1String("m_")) ? db::Catalogue::local() : db::Catalogue::central();
        db::insertRecord(db, catalogue.require(name), values);
    }
};

// One line of a saved local document.
struct LocalLine {
    QString KodPol;
    double quantity = 0;
    double FakCena = 0;
    QString Umisteni = {};
    QString UmisteniKam = {};
};

// Saves a local document as the screens leave it and returns its number.
inline qint64 saveLocalDocument(db::Database& local, const QString& zn, const QString& sklad,
                                const QString& sklKam, const QList<LocalLine>& lines,
                                const QVariantMap& headerFields = {}) {
    db::TransactionGuard transaction(local);
    QVariantMap header = headerFields;
    // insert replaces an existing key, so headerFields can add fields but cannot override the ones
    // set from here on.
    header.insert(QStringLiteral("Zn"), zn);
    header.insert(QStringLiteral("Sklad"), sklad);
    header.insert(QStringLiteral("SklKam"), sklKam);
    // Made from the document kind: "P" gives "DP", "V" gives "DV".
    header.insert(QStringLiteral("DrP"), QStringLiteral("D") + zn);
    header.insert(QStringLiteral("DatumPoh"), QDateTime(QDate(2026, 3, 1), QTime(0, 0)));
    header.insert(QStringLiteral("Zapsal"), QStringLiteral("SKLAD"));
    db::insertRecord(local, db::Catalogue::local().require(QStringLiteral("m_SklDokH")), header);
    // The insert sets no CDokl, so the number is read back as the highest one. That relies on
    // numbers that grow with each new document.
    QSqlQuery last = local.exec(QStringLiteral("SELECT max(\"CDokl\") FROM \"m_SklDokH\""));
    last.next();
    const qint64 cDokl = last.value(0).toLongLong();
    // Ends the SELECT so that it is not still open when the transaction commits.
    last.finish();
    int por = 0;
    // Any kind other than P and V, such as a transfer, puts its quantity into Prevod. The other
    // two quantity fields are left out of the row.
    const QString quantityField = zn == QLatin1String("P")   ? QStringLiteral("Prijem")
                                  : zn == QLatin1String("V") ? QStringLiteral("Vydej")
                                                             : QStringLiteral("Prevod");
    // Lines are numbered from 1 in list order, since por is raised before it is used.
    for (const LocalLine& line : lines)
        db::insertRecord(local, db::Catalogue::local().require(QStringLiteral("m_SklDokR")),
                         {{"CDokl", cDokl},
                          {"Zn", zn},
                          {"Sklad", sklad},
                          {"SklKam", sklKam},
                          {"KodPol", line.KodPol},
                          {quantityField, line.quantity},
                          {"FakCena", QVariant::fromValue(db::Currency::fromDouble(line.FakCena))},
                          {"Umisteni", line.Umisteni},
                          {"UmisteniKam", line.UmisteniKam},
                          {"Por", ++por}});
    transaction.commit();
    return cDokl;
}

// The two commits of a posting without push keys: the central transaction, then the local document deleted.
// Enough for the posting rules, where no link drops; the field client pushes with the document's key.
inline core::StockPostingCommits plainCommits(db::Database& local, db::Database& central,
                                              const core::LocalStockDocument& document) {
    // The document is copied because the returned function outlives this call. The databases are
    // held by reference and must outlive the function.
    return [&local, &central, document](const std::function<qint64()>& post) -> qint64 {
        db::TransactionGuard centralSide(central);
        const qint64 n = post();
        // 0 means that nothing was posted: the central transaction is left uncommitted and the
        // local document stays where it is.
        if (n == 0)
            return 0;
        centralSide.commit();
        db::TransactionGuard localSide(local);
        // Deleted after the central commit, so a failure between the two leaves the document in
        // both places and not in neither.
        core::deleteLocalStockDocument(local, document);
        localSide.commit();
        return n;
    };
}

} // namespace vtx::test
