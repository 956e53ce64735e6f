// The whole road of an export as a user takes it: the demo plant's machines in a grid, "Save to file" with
// a renamed and reordered choice into a dBASE table, the table in the viewer, and from the viewer's grid a
// find, a bookmark, a layout change and an export again, to CSV.

#include "vtx/db/Catalogue.h"
#include "vtx/db/Dataset.h"
#include "vtx/gridkit/TDBTableSaver.h"
#include "vtx/gridkit/TSaveTableGetColumnsForm.h"
#include "vtx/gridkit/TSeeTableForm.h"
#include "vtx/gridkit/TbvBookMark.h"
#include "vtx/gridkit/TbvDBGrid.h"
#include "vtx/gridkit/bv_Find.h"
#include "vtx/platform/CodePage.h"
#include "vtx/testsupport/ScratchDatabase.h"
#include "vtx/testsupport/ScriptedMessageBoxes.h"
#include "vtx/vtxdbcore/CentralDatabase.h"

#include <QApplication>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QPointer>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>

using namespace vtx;
using namespace vtx::gridkit;

namespace {

// Acts on the next modal dialog of that kind once it is up.
template <typename Dialog> void whenShown(std::function<void(Dialog&)> act) {
    auto* look = new QTimer;
    auto looks = std::make_shared<int>(0);
    QObject::connect(look, &QTimer::timeout, [look, looks, act] {
        auto* dialog = qobject_cast<Dialog*>(QApplication::activeModalWidget());
        if (!dialog && ++*looks < 500)
            return;
        look->stop();
        look->deleteLater();
        if (dialog)
            act(*dialog);
    });
    look->start(5);
}

TSeeTableForm* shownTableViewer() {
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (auto* viewer = qobject_cast<TSeeTableForm*>(widget); viewer && viewer->isVisible())
            return viewer;
    return nullptr;
}

int rowCount(db::Database& db, const char* table) {
    QSqlQuery q =
        db.exec(QStringLiteral("SELECT count(*) FROM ") + db::SqlDialect::quote(QLatin1String(table)));
    return q.next() ? q.value(0).toInt() : -1;
}

TEST(TableExportRoad, DemoMachinesToDBaseThenFromTheViewerToCsv) {
    test::ScriptedMessageBoxes boxes;
    test::ScratchDatabase central(db::Engine::Sqlite);
    const std::unique_ptr<db::Database> db = central.connect();
    vtxdb::initCentralDatabase(*db, {false, vtxdb::DemoPlant{vtxdb::builtInDemoData(), QDate::currentDate(),
                                                             QStringLiteral("/srv")}});
    const int machineCount = rowCount(*db, "Stroje");
    ASSERT_GT(machineCount, 3);
    QTemporaryDir folder;

    db::Dataset machines(*db, db::Catalogue::central().require(QStringLiteral("Stroje")));
    machines.setIndexFieldNames({QStringLiteral("EvidCislo")});
    machines.open();
    TbvDBGrid grid;
    grid.setObjectName(QStringLiteral("Grid"));
    grid.setOwnerClassName(QStringLiteral("TfrmStroje"));
    grid.setSaverEnabled(false);
    grid.setDataset(machines, {{QStringLiteral("EvidCislo"), QStringLiteral("Evid.číslo")},
                               {QStringLiteral("Nazev"), QStringLiteral("Název")},
                               {QStringLiteral("Vyrobce"), QStringLiteral("Výrobce")}});
    grid.tableSaver().Folder = folder.path();
    grid.Loaded();

    // Název first and renamed; the producer left out.
    const QString dbf = folder.filePath(QStringLiteral("stroje.dbf"));
    whenShown<QFileDialog>([](QFileDialog& save) {
        QMetaObject::invokeMethod(&save, "accept"); // the name offered
        whenShown<TSaveTableGetColumnsForm>([](TSaveTableGetColumnsForm& dialog) {
            dialog.FormGrid->setCurrentCell(1, 1);
            dialog.SpeedButtonUpClick();
            dialog.FormGrid->item(0, 1)->setText(QStringLiteral("NazevStroje"));
            emit dialog.FormGrid->cellClicked(2, 0); // the tick column toggles
            dialog.CheckShowResult->setChecked(true);
            if (!dialog.BitBtnOkClick()) {
                ADD_FAILURE() << "the export failed";
                dialog.reject();
            }
        });
    });
    grid.tableSaver().SaveToFile(dbf, true);

    for (const auto& box : boxes.shown())
        ADD_FAILURE() << box.text.toStdString();
    QPointer<TSeeTableForm> viewer = shownTableViewer();
    ASSERT_TRUE(viewer) << "the dBASE table is shown in the table viewer";
    db::Dataset& table = *viewer->Table();
    EXPECT_EQ(table.recordCount(), machineCount);
    ASSERT_EQ(table.fieldCount(), 2);
    EXPECT_EQ(table.fieldName(0), QStringLiteral("NazevStroj")); // dBASE names hold 10 bytes
    EXPECT_TRUE(table.fieldName(1).startsWith(QStringLiteral("Evid"))) << table.fieldName(1).toStdString();

    // Find the press LIS-02 by its name, keep it under bookmark 1, wander off and come back.
    TbvDBGrid& viewerGrid = *viewer->Grid;
    viewerGrid.finder().ShowFindDialog();
    TbvFindDialogForm* find = viewerGrid.finder().dialog();
    ASSERT_TRUE(find);
    find->EditText->setText(QStringLiteral("výstředníkový"));
    find->BitBtnFindClick();
    EXPECT_TRUE(
        table.value(QStringLiteral("NazevStroj")).toString().contains(QStringLiteral("výstředníkový")));
    const int found = table.recNo();
    find->BitBtnCloseClick();
    viewerGrid.bookMarks().setBookmark(1);
    table.first();
    viewerGrid.bookMarks().gotoBookmark(1);
    EXPECT_EQ(table.recNo(), found);

    // The layout change: the name column moves behind the number.
    const core::GridColumn name = viewerGrid.column(0);
    viewerGrid.moveColumn(0, 1);
    EXPECT_EQ(viewerGrid.column(1).fieldName, name.fieldName);

    const QString csv = folder.filePath(QStringLiteral("stroje.csv"));
    viewerGrid.tableSaver().SaveToFile(csv, false);
    QFile written(csv);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    const QStringList lines =
        decodeUtf8OrCp1250(written.readAll()).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), machineCount + 1);
    EXPECT_TRUE(lines[0].endsWith(QStringLiteral(";NazevStroj"))) << lines[0].toStdString();
    EXPECT_EQ(table.recNo(), found) << "the export leaves the viewer's cursor where it was";
    EXPECT_TRUE(boxes.shown().isEmpty());
    delete viewer.data();
}

} // namespace
