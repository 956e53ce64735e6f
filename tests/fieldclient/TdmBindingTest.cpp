#include "TdmFixture.h"
#include "vtx/fieldclient/ParamFields.h"
#include "vtx/fieldclient/TDMLookUp.h"
#include "vtx/platform/Error.h"

using namespace vtx;
using namespace vtx::fieldclient;

namespace {

class TdmBinding : public test::EngineTest {};

// Wrong table, index, order or link names raise while binding or opening.
TEST_P(TdmBinding, EveryDatasetOpensOnTheCatalogueTablesAlsoAfterBindingAgain) {
    for (const db::TableDef& table : db::Catalogue::local().tables())
        db::createTable(db(), table);
    for (const db::TableDef& table : db::Catalogue::central().tables())
        db::createTable(db(), table);
    TDM dm;
    TDMLookUp lookUp;
    const std::unique_ptr<db::Database> reconnected = scratch().connect();
    for (db::Database* database : {&db(), reconnected.get()}) {
        int rebuilt = 0;
        QObject::connect(&dm, &TDM::bound, [&] { ++rebuilt; });
        dm.bind(database, database);
        lookUp.bind(database);
        EXPECT_EQ(rebuilt, 1);
        QList<db::Dataset*> datasets = dm.findChildren<db::Dataset*>() + lookUp.findChildren<db::Dataset*>();
        for (db::Dataset* dataset : datasets) {
            SCOPED_TRACE(dataset->objectName().toStdString());
            EXPECT_FALSE(dataset->isActive()) << "datasets start closed";
            EXPECT_NO_THROW(dataset->open());
        }
        for (db::Dataset* dataset : datasets)
            dataset->close();
        QObject::disconnect(&dm, &TDM::bound, nullptr, nullptr);
    }
}

VTX_INSTANTIATE_FOR_ENGINES(TdmBinding);

using Tdm = test::TdmFixture;

TEST_F(Tdm, WithoutACentralDatabaseOnlyTheLocalDatasetsExist) {
    dm.bind(database.get(), nullptr);
    EXPECT_NE(dm.tblStroje, nullptr);
    EXPECT_NE(dm.tblInvRd, nullptr);
    EXPECT_EQ(dm.tblStroje2, nullptr);
    EXPECT_EQ(dm.fftStrSledPro, nullptr); // a central detail of a local master
    EXPECT_THROW(dm.qMatCis2(QStringLiteral("select 1")), Error);
    TDMLookUp lookUp;
    lookUp.bind(nullptr);
    EXPECT_EQ(lookUp.fftMatCisLU, nullptr);
}

TEST_F(Tdm, ParamFieldsReadTheParamRow) {
    db::insertRecord(*database, db::Catalogue::local().require(QStringLiteral("m_Param")),
                     {{QStringLiteral("AdrKod"), QStringLiteral("150884")},
                      {QStringLiteral("JeFiltrPrac"), true},
                      {QStringLiteral("DocPath"), QStringLiteral("/srv/doc")},
                      {QStringLiteral("ColHlaNevF"), 255}});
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
