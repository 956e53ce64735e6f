// The table and document viewers that show an export's result.

#include "ExportFixture.h"
#include "vtx/db/Dataset.h"
#include "vtx/gridkit/TSeeDocForm.h"
#include "vtx/gridkit/TSeeTableForm.h"
#include "vtx/gridkit/TableExport.h"
#include "vtx/gridkit/TableFileReader.h"
#include "vtx/gridkit/TbvDBGrid.h"
#include "vtx/platform/DataFolders.h"
#include "vtx/testsupport/ScriptedMessageBoxes.h"

#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPrinter>
#include <QTest>
#include <QToolButton>

using namespace vtx;
using namespace vtx::test;

namespace {

// A machine list in memory, exported to the file given.
void exportMachines(const QString& path) {
    // The memo field is there because Paradox and dBase tables keep memos in a file beside the
    // table, so reading the export back covers that second file too.
    db::Dataset machines(QList<db::FieldDef>{field("EvidCislo", db::FieldType::ShortString, 15),
                                             field("Nazev", db::FieldType::ShortString, 40),
                                             field("Poznamka", db::FieldType::Memo)});
    machines.open();
    for (int i = 1; i <= 3; ++i) {
        machines.append();
        machines.setValue(QStringLiteral("EvidCislo"), QStringLiteral("S%1").arg(i));
        machines.setValue(QStringLiteral("Nazev"), QStringLiteral("Lis č. %1").arg(i));
        machines.setValue(QStringLiteral("Poznamka"), QStringLiteral("poznámka %1").arg(i));
        machines.post();
    }
    // Each column is written under its own field name, so the tests can address the exported table
    // by the same names as this dataset.
    gridkit::TableExportRequest request{
        path, {{"EvidCislo", "EvidCislo"}, {"Nazev", "Nazev"}, {"Poznamka", "Poznamka"}}, &machines, false};
    // A failed ASSERT_TRUE leaves only this helper, which must therefore return void; the calling
    // test runs on.
    ASSERT_TRUE(gridkit::SaveTableToFileOk(request));
}

// Joins each row as id=name/memo, for example "S1=Lis č. 1/poznámka 1", so one string comparison
// covers values, row count and order. The table needs at least three columns.
QStringList names(const gridkit::TableFileContents& table) {
    QStringList texts;
    for (const QVariantList& row : table.rows)
        texts << row[0].toString() + QLatin1Char('=') + row[1].toString() + QLatin1Char('/') +
                     row[2].toString();
    return texts;
}

// Every change goes through the viewer's dataset and is then looked up by reading the file again
// while the viewer is still open, which proves that posting and deleting reach the disk.
TEST(ResultViewers, TableViewerWritesPostedEditsAndDeletesBack) {
    for (const char* name : {"stroje.db", "stroje.dbf"}) {
        SCOPED_TRACE(name);
        ScriptedMessageBoxes boxes;
        QTemporaryDir folder;
        const QString path = folder.filePath(QString::fromLatin1(name));
        exportMachines(path);
        // The QPointer turns null when the form is destroyed, which is how the end of the test
        // sees that closing was enough to delete it.
        QPointer<gridkit::TSeeTableForm> viewer = new gridkit::TSeeTableForm();
        ASSERT_TRUE(viewer->ShowTableFile(path));
        EXPECT_EQ(viewer->windowTitle().toStdString(), "Table viewer");
        QStringList hints;
        for (const QToolButton* button : viewer->DBNavigator->findChildren<QToolButton*>())
            hints << button->toolTip();
        EXPECT_EQ(hints.join(QLatin1Char('|')).toStdString(),
                  "First record|Previous record|Next record|Last record|Insert record|Delete record|Edit "
                  "record|Post|Cancel|Refresh");
        // The label reads position:count, the position from 1; during an append the position is a
        // star and the new record is not counted yet, hence "*:2" further down.
        EXPECT_EQ(viewer->LabData->text().toStdString(), "1:3");
        EXPECT_EQ(viewer->Grid->dataset(), viewer->Table());
        db::Dataset& table = *viewer->Table();
        // moveTo counts from zero, so 1 is the record S2.
        table.moveTo(1);
        table.edit();
        EXPECT_EQ(viewer->LabData->palette().color(QPalette::WindowText), QColor(0x008000));
        table.setValue(QStringLiteral("Nazev"), QStringLiteral("Lis přestavěný"));
        table.post();
        EXPECT_EQ(names(gridkit::readTableFile(path)).join(QLatin1Char(' ')).toStdString(),
                  "S1=Lis č. 1/poznámka 1 S2=Lis přestavěný/poznámka 2 S3=Lis č. 3/poznámka 3");
        table.moveTo(0);
        table.remove();
        EXPECT_EQ(names(gridkit::readTableFile(path)).join(QLatin1Char(' ')).toStdString(),
                  "S2=Lis přestavěný/poznámka 2 S3=Lis č. 3/poznámka 3");
        table.append();
        EXPECT_EQ(viewer->LabData->text().toStdString(), "*:2");
        // The append only served the label; cancelling it drops the blank record before the viewer
        // closes.
        table.cancel();
        for (const auto& shown : boxes.shown())
            ADD_FAILURE() << shown.text.toStdString();
        viewer->close();
        // No event loop runs here, so the deferred deletion has to be delivered by hand before the
        // pointer can turn null.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(viewer.isNull());
        // The position is kept for the next viewer.
        EXPECT_TRUE(QFile::exists(gridFolder() + QStringLiteral("/SeeTableForm")));
    }
}

// Memos longer than the part a Paradox record keeps come from the memo file, whole, and an edit of another
// field writes them back unchanged.
TEST(ResultViewers, TableViewerKeepsLongMemosThroughAnEdit) {
    ScriptedMessageBoxes boxes;
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("stroje.db"));
    // The running number makes every stretch of the text different, so a lost or repeated block
    // would show. The loop ends after 106 passes with 2010 characters (10 of 18, 90 of 19, 6 of
    // 20), which are then cut to 2000.
    QString dlouha;
    for (int i = 0; dlouha.size() < 2000; ++i)
        dlouha += QStringLiteral("řádek %1 poznámky; ").arg(i);
    dlouha.truncate(2000);
    const QString stredni = dlouha.left(300);
    {
        // The dataset lives only in this block; what is read afterwards can come from nowhere but
        // the files.
        db::Dataset machines(QList<db::FieldDef>{field("EvidCislo", db::FieldType::ShortString, 15),
                                                 field("Poznamka", db::FieldType::Memo)});
        machines.open();
        for (const QString& memo : {QStringLiteral("krátká"), dlouha, stredni, QString()}) {
            machines.append();
            machines.setValue(QStringLiteral("EvidCislo"), QStringLiteral("S%1").arg(machines.recordCount()));
            // An empty memo is left unset. It reads back as an empty string, which Qt holds equal
            // to the null QString in the expected list.
            if (!memo.isEmpty())
                machines.setValue(QStringLiteral("Poznamka"), memo);
            machines.post();
        }
        gridkit::TableExportRequest request{
            path, {{"EvidCislo", "EvidCislo"}, {"Poznamka", "Poznamka"}}, &machines, false};
        ASSERT_TRUE(gridkit::SaveTableToFileOk(request));
    }
    const auto memos = [&path] {
        QStringList out;
        for (const QVariantList& row : gridkit::readTableFile(path).rows)
            out << row[1].toString();
        return out;
    };
    const QStringList written{QStringLiteral("krátká"), dlouha, stredni, QString()};
    // Checked once before the viewer opens, so that a failure here points to the export and a
    // later one to the viewer's writing.
    EXPECT_EQ(memos(), written);
    QPointer<gridkit::TSeeTableForm> viewer = new gridkit::TSeeTableForm();
    ASSERT_TRUE(viewer->ShowTableFile(path));
    db::Dataset& table = *viewer->Table();
    table.moveTo(1);
    EXPECT_EQ(table.value(QStringLiteral("Poznamka")).toString(), dlouha);
    // The edit touches the short first row, while the long memos sit in the two rows after it and
    // have to survive the rewriting of the table.
    table.moveTo(0);
    table.edit();
    table.setValue(QStringLiteral("EvidCislo"), QStringLiteral("S9"));
    table.post();
    EXPECT_EQ(memos(), written);
    QTest::mouseClick(viewer->DBNavigator->findChild<QToolButton*>(QStringLiteral("nbRefresh")),
                      Qt::LeftButton);
    EXPECT_EQ(viewer->Grid->columns().size(), 2) << "a refresh keeps the columns";
    // The table is asked for again, so the check holds whether or not the refresh replaced the
    // dataset.
    viewer->Table()->moveTo(1);
    EXPECT_EQ(viewer->Table()->value(QStringLiteral("Poznamka")).toString(), dlouha);
    EXPECT_TRUE(boxes.shown().isEmpty());
    delete viewer;
}

TEST(ResultViewers, TableViewerRefusesAFileItCannotRead) {
    QTemporaryDir folder;
    auto* viewer = new gridkit::TSeeTableForm();
    // After a refusal the form still belongs to the caller, who deletes it.
    EXPECT_FALSE(viewer->ShowTableFile(folder.filePath(QStringLiteral("chybi.db"))));
    delete viewer;
}

TEST(ResultViewers, DocumentViewerPrintsEveryLineOverSeveralPages) {
    QTemporaryDir folder;
    const QString text = folder.filePath(QStringLiteral("dlouhy.txt"));
    {
        QFile file(text);
        file.open(QIODevice::WriteOnly);
        // Three digits keep the lines apart in the search below: without the padding "Řádek 1"
        // would also be found inside "Řádek 10". The block ends before the viewer opens the file,
        // so everything is flushed.
        for (int i = 1; i <= 200; ++i)
            file.write(QStringLiteral("Řádek %1\r\n").arg(i, 3, 10, QLatin1Char('0')).toUtf8());
    }
    auto* viewer = new gridkit::TSeeDocForm();
    // The name is given in quotes, which the viewer has to take off before it opens the file or
    // prints the name.
    viewer->setFileName(QLatin1Char('"') + text + QLatin1Char('"'));
    viewer->SpButtonOpenClick();
    EXPECT_EQ(viewer->Editor->document()->blockCount(), 200);
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    const QString pdf = folder.filePath(QStringLiteral("tisk.pdf"));
    printer.setOutputFileName(pdf);
    viewer->printTo(printer);
    delete viewer;
    EXPECT_TRUE(QFile::exists(gridFolder() + QStringLiteral("/SeeDocForm")));

    QProcess pdftotext;
    // The dash sends the text to standard output. A pdftotext that cannot be started, or runs over
    // a minute, ends the test here.
    pdftotext.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    ASSERT_TRUE(pdftotext.waitForFinished(60000));
    // pdftotext gives ligatures ("fi", "fl", "ff", ...) as one letter, in the temporary folder's random name
    // too.
    const QString printed =
        QString::fromUtf8(pdftotext.readAllStandardOutput()).normalized(QString::NormalizationForm_KC);
    for (int i = 1; i <= 200; ++i)
        EXPECT_TRUE(printed.contains(QStringLiteral("Řádek %1").arg(i, 3, 10, QLatin1Char('0')))) << i;
    // pdftotext closes each page with a form feed, so more than two of them means at least three
    // pages.
    EXPECT_GT(printed.count(QLatin1Char('\f')), 2);
    EXPECT_TRUE(printed.contains(QStringLiteral("Print file: ") + text));
}

TEST(ResultViewers, DocumentViewerOpensSavesAndClears) {
    QTemporaryDir folder;
    ScriptedMessageBoxes boxes;
    auto* viewer = new gridkit::TSeeDocForm();
    EXPECT_TRUE(viewer->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    EXPECT_EQ(viewer->windowTitle().toStdString(), "  Document viewer");
    const QString path = folder.filePath(QStringLiteral("poznamky.txt"));
    viewer->setFileName(path);
    viewer->SpButtonOpenClick();
    ASSERT_EQ(boxes.shown().size(), 1);
    EXPECT_EQ(boxes.shown()[0].text,
              QStringLiteral("The file is not found ") + path + "\nCheck up the path!");

    viewer->Editor->setPlainText(QStringLiteral("první\ndruhý"));
    viewer->SpeedButtonSaveClick();
    // Saving writes code page 1250, where í is ED and ý is FD, with CR LF after every line, also
    // the last one, which has no line break in the editor.
    EXPECT_EQ(fileBytes(path), QByteArray("prvn\xed\r\ndruh\xfd\r\n"));
    // Replacing is asked; No keeps the file.
    viewer->Editor->setPlainText(QStringLiteral("jiný"));
    // The answer is queued before the click, since the question is asked and answered inside it.
    boxes.answer({core::MessageButton::No});
    viewer->SpeedButtonSaveClick();
    EXPECT_EQ(boxes.shown().back().text.toStdString(), "Replace file?");
    EXPECT_EQ(fileBytes(path), QByteArray("prvn\xed\r\ndruh\xfd\r\n"));

    viewer->SpeedButtonClearClick();
    EXPECT_EQ(boxes.shown().back().text.toStdString(), "Clear file?");
    EXPECT_TRUE(viewer->Editor->toPlainText().isEmpty());
    // Clearing empties the editor and removes the file from disk as well.
    EXPECT_FALSE(QFile::exists(path));
    delete viewer;
}

} // namespace
