/*
 * Draws pictures of the grid's dialogs for a person to judge; apart from running through, nothing
 * is asserted. The test fills a small dataset, shows it in a grid and opens the dialogs one after
 * another, handing each to screenshot, which paints grid and dialog onto one image. The order
 * matters: the column variants are saved from the export dialog before the chooser and the delete
 * dialog that list them are opened.
 */
#include "vtx/gridkit/ColumnChoice.h"
#include "vtx/gridkit/TSaveTableGetColumnsForm.h"
#include "vtx/gridkit/TTableSaverReadVarColumnsForm.h"
#include "vtx/gridkit/TbvDBGrid.h"
#include "vtx/gridkit/TbvFindDialogForm.h"
#include "vtx/gridkit/TfrmDeleteTemplate.h"
#include "vtx/gridkit/bv_Find.h"

#include <QDir>
#include <QPainter>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace vtx;
using namespace vtx::gridkit;

namespace {

using db::FieldDef;
using db::FieldType;

// A 1280x800 screen with the grid's window and the dialog over it, each under a plain caption bar; written
// to VTX_SCREENSHOT_DIR for a person to look at.
void screenshot(QWidget& owner, QWidget& dialog, const QString& name) {
    QImage screen(1280, 800, QImage::Format_RGB32);
    screen.fill(QColor(0x3a, 0x6e, 0xa5));
    QPainter painter(&screen);
    // Paints a widget's content below a caption bar 24 pixels high, so the picture takes up that
    // much more height than the widget itself.
    const auto window = [&](QWidget& widget, QPoint at) {
        const QPixmap body = widget.grab();
        painter.fillRect(QRect(at, QSize(body.width(), 24)), QColor(0x1d, 0x3e, 0x6b));
        painter.setPen(Qt::white);
        painter.drawText(QRect(at + QPoint(8, 0), QSize(body.width() - 8, 24)), Qt::AlignVCenter,
                         widget.windowTitle());
        painter.drawPixmap(at + QPoint(0, 24), body);
    };
    window(owner, {40, 40});
    // The dialog is centred with its caption counted in: a height of 400 gives (800 - 400 - 24) /
    // 2 = 188. A dialog too tall for the screen starts at 10, which keeps its caption visible.
    window(dialog, {(1280 - dialog.width()) / 2, std::max(10, (800 - dialog.height() - 24) / 2)});
    painter.end();
    screen.save(QDir(qEnvironmentVariable("VTX_SCREENSHOT_DIR")).filePath(name));
}

TEST(DialogScreenshots, EachDialogOverTheGrid) {
    // Without a target folder the test is skipped, so a normal run writes no pictures.
    if (qEnvironmentVariableIsEmpty("VTX_SCREENSHOT_DIR"))
        GTEST_SKIP() << "set VTX_SCREENSHOT_DIR to write the screenshots";
    QTemporaryDir folder;
    db::Dataset machines{
        QList<FieldDef>{{QStringLiteral("EvidCislo"), FieldType::ShortString, 15, 0, false, {}, {}},
                        {QStringLiteral("Nazev"), FieldType::ShortString, 40, 0, false, {}, {}},
                        {QStringLiteral("Umisteni"), FieldType::ShortString, 20, 0, false, {}, {}}}};
    machines.open();
    for (int i = 1; i <= 30; ++i) {
        machines.append();
        // Pads the number to three digits, S001 to S030; every third machine gets the other name,
        // which leaves the find dialog something to look for.
        machines.setValue(QStringLiteral("EvidCislo"), QStringLiteral("S%1").arg(i, 3, 10, QLatin1Char('0')));
        machines.setValue(QStringLiteral("Nazev"), i % 3 ? QStringLiteral("Soustruh SV-%1").arg(i)
                                                         : QStringLiteral("Vrtačka stolní %1").arg(i));
        machines.setValue(QStringLiteral("Umisteni"), QStringLiteral("Hala %1").arg(QChar(u'A' + i % 4)));
        machines.post();
    }
    machines.first();
    TbvDBGrid grid;
    grid.setWindowTitle(QStringLiteral("Table viewer"));
    grid.setObjectName(QStringLiteral("Grid"));
    grid.setOwnerClassName(QStringLiteral("TSeeTableForm"));
    grid.setSaverEnabled(false);
    grid.setDataset(machines, {{QStringLiteral("EvidCislo"), QStringLiteral("Evidenční číslo")},
                               {QStringLiteral("Nazev"), QStringLiteral("Název stroje")},
                               {QStringLiteral("Umisteni"), QStringLiteral("Umístění")}});
    grid.Loaded();
    grid.resize(760, 560);
    grid.show();

    // The dialog is opened first because the next line dereferences the pointer to it.
    grid.finder().ShowFindDialog();
    TbvFindDialogForm& find = *grid.finder().dialog();
    find.EditText->setText(QStringLiteral("Vrtačka"));
    find.adjustSize();
    screenshot(grid, find, QStringLiteral("find-dialog.png"));

    // The file name joins the owner class name and the object name given to the grid above.
    const QString defaultPath = folder.filePath(QStringLiteral("TSeeTableForm.Grid.mem"));
    TSaveTableGetColumnsForm columns(grid, defaultPath, QStringLiteral("/home/novak/stroje.dbf"), {});
    columns.show();
    columns.FormGrid->item(1, 0)->setText(QString());
    screenshot(grid, columns, QStringLiteral("export-dialog.png"));

    // Two variants, a named one and the default, go to the temporary folder, which is removed when
    // the test ends.
    SaveColumnVariant(folder.filePath(QStringLiteral("TSeeTableForm.Grid.Týdenní.mem")), columns.rows());
    SaveColumnVariant(defaultPath, columns.rows());
    TTableSaverReadVarColumnsForm chooser(defaultPath, true);
    chooser.show();
    screenshot(grid, chooser, QStringLiteral("variant-chooser.png"));

    TfrmDeleteTemplate variants;
    variants.NacistVarianty(defaultPath, false);
    variants.show();
    screenshot(grid, variants, QStringLiteral("delete-template.png"));
    // The same open form is pictured a second time to show its state after this click.
    variants.AllClick();
    screenshot(grid, variants, QStringLiteral("delete-template-all.png"));
}

} // namespace
