/*
 * Opens the datasets of the data module and the lookup module on real tables, so that a name that
 * doesn't match the catalogue shows up as an exception. The first part runs on each engine and
 * binds the same modules twice, to two connections. The second part uses the SQLite fixture for a
 * missing central database and for reading the parameters.
 */
#include "TdmFixture.h"
#include "vtx/fieldclient/ParamFields.h"
#include "vtx/fieldclient/TDMLookUp.h"
#include "vtx/platform/Error.h"

using namespace vtx;
using namespace vtx::fieldclient;

namespace {

class TdmBinding : public test::EngineTest {};

// Wrong table, index, order or link names raise while opening. A second database takes the same datasets.
TEST_P(TdmBinding, EveryDatasetOpensOnTheCatalogueTablesAlsoAfterBindingAgain) {
    for (const db::TableDef& table : db::Catalogue::local().tables())
        db::createTable(db(), table);
    // Local and central tables share one database here, so the same connection can be passed to
    // bind for both roles.
    for (const db::TableDef& table : db::Catalogue::central().tables())
        db::createTable(db(), table);
    TDM dm;
    TDMLookUp lookUp;
    // The list is taken before any binding. Comparing it after each bind shows that binding keeps
    // the dataset objects, so pointers to them stay valid.
    const QList<db::Dataset*> datasets =
        dm.findChildren<db::Dataset*>() + lookUp.findChildren<db::Dataset*>();
    // A second connection to the same scratch database sees the tables already created, as after a
    // reconnect.
    const std::unique_ptr<db::Database> reconnected = scratch().connect();
    for (db::Database* database : {&db(), reconnected.get()}) {
        dm.bind(database, database);
        lookUp.bind(database);
        // In the second round the datasets are still open from the first, so the checks below also
        // show that binding closes them.
        EXPECT_EQ(dm.findChildren<db::Dataset*>() + lookUp.findChildren<db::Dataset*>(), datasets);
        // Opening one may open others (lookups of calculated fields): every one is looked at first.
        for (db::Dataset* dataset : datasets)
            if (dataset->database()) // not one of the rows held in memory
                EXPECT_FALSE(dataset->isActive()) << dataset->objectName().toStdString();
        for (db::Dataset* dataset : datasets)
            EXPECT_NO_THROW(dataset->open()) << dataset->objectName().toStdString();
    }
}

VTX_INSTANTIATE_FOR_ENGINES(TdmBinding);

using Tdm = test::TdmFixture;

TEST_F(Tdm, WithoutACentralDatabaseTheCentralDatasetsRefuseToOpenAndSaySo) {
    dm.bind(database.get(), nullptr);
    EXPECT_NO_THROW(dm.tblStroje->open());
    TDMLookUp lookUp;
    lookUp.bind(nullptr);
    for (db::Dataset* central :
         {dm.tblStroje2, dm.fftStrSledPro /* a central detail of a local master */, lookUp.fftMatCisLU}) {
        try {
            central->open();
            // Reached only if open didn't throw. The failure is recorded without leaving the loop,
            // so the remaining datasets are still tried.
            ADD_FAILURE() << central->objectName().toStdString() << " opened without a database";
        } catch (const Error& e) {
            EXPECT_EQ(e.code(), ErrorCode::ConnectionFailed);
            EXPECT_TRUE(e.message().contains(central->objectName())) << e.message().toStdString();
        }
        EXPECT_FALSE(central->isActive());
    }
    EXPECT_THROW(dm.qMatCis2(QStringLiteral("select 1")), Error);
}

TEST_F(Tdm, ParamFieldsReadTheParamRow) {
    // Four fields are given; the others show what read makes of table defaults and unset values.
    db::insertRecord(*database, db::Catalogue::local().require(QStringLiteral("m_Param")),
                     {{QStringLiteral("AdrKod"), QStringLiteral("150884")},
                      {QStringLiteral("JeFiltrPrac"), true},
                      {QStringLiteral("DocPath"), QStringLiteral("/srv/doc")},
                      {QStringLiteral("ColHlaNevF"), 255}});
    // The dataset is closed at this point, so read has to open it by itself and close it again.
    const ParamFields p = ParamFields::read(*dm.tblParam);
    EXPECT_EQ(p.AdrKod, QStringLiteral("150884"));
    EXPECT_TRUE(p.JeFiltrPrac);
    EXPECT_EQ(p.DocPath, QStringLiteral("/srv/doc"));
    EXPECT_EQ(p.ColHlaNevF, 255);
    EXPECT_TRUE(p.PovolMinusStav); // the table's default
    EXPECT_EQ(p.CisSkladDokl, 1);  // the table's default
    EXPECT_FALSE(p.JeInventura);
    EXPECT_FALSE(dm.tblParam->isActive()) << "left closed as it was found";
}

} // namespace
