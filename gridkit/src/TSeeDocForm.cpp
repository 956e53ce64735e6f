/*
 * Shows a text file in an editable window of its own, from which it can be printed, saved or
 * removed. The path in the edit field is the one link to the disk: opening, saving and clearing
 * read it anew through fileName(), so a path changed after opening sends the next save to the new
 * place. Printing and saving take the text as the lines that linesOf() collects. The window
 * deletes itself on close, so it has to be created with new.
 */
#include "vtx/gridkit/TSeeDocForm.h"

#include "vtx/gridkit/MessageWindows.h"
#include "vtx/gridkit/TableExport.h"
#include "vtx/gridkit/TbvFormSaver.h"
#include "vtx/gridkit/Utilities.h"
#include "vtx/platform/CodePage.h"

#include <QFile>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPrintDialog>
#include <QPrinter>
#include <QSaveFile>
#include <QStatusBar>
#include <QStyle>
#include <QTextBlock>
#include <QToolButton>
#include <QVBoxLayout>

namespace vtx::gridkit {

namespace {

QToolButton* speedButton(QWidget* parent, const char* name, const QString& hint,
                         QStyle::StandardPixmap icon) {
    auto* button = new QToolButton(parent);
    button->setObjectName(QString::fromLatin1(name));
    button->setToolTip(hint);
    button->setIcon(parent->style()->standardIcon(icon));
    return button;
}

// Collects one string per text block. A document has at least one block even when empty, so a
// single empty line counts as no text and gives an empty list. Two empty lines are kept as two,
// since only a list of size 1 is cleared.
QStringList linesOf(const QPlainTextEdit& editor) {
    QStringList lines;
    for (QTextBlock block = editor.document()->begin(); block.isValid(); block = block.next())
        lines << block.text();
    if (lines.size() == 1 && lines.front().isEmpty())
        lines.clear();
    return lines;
}

} // namespace

TSeeDocForm::TSeeDocForm(QWidget* parent) : QWidget(parent, Qt::Window | Qt::WindowStaysOnTopHint) {
    setObjectName(QStringLiteral("SeeDocForm"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("  Document viewer"));
    LabelFile = new QLabel(QStringLiteral("File"), this);
    EditName = new QLineEdit(this);
    EditName->setObjectName(QStringLiteral("EditName"));
    SpeedButton3 = speedButton(this, "SpeedButton3", {}, QStyle::SP_DirOpenIcon);
    SpButtonOpen = speedButton(this, "SpButtonOpen", QStringLiteral("Open"), QStyle::SP_DialogOpenButton);
    SpButtonPrint =
        speedButton(this, "SpButtonPrint", QStringLiteral("Print"), QStyle::SP_FileDialogDetailedView);
    SpeedButtonSave =
        speedButton(this, "SpeedButtonSave", QStringLiteral("Save"), QStyle::SP_DialogSaveButton);
    SpeedButtonClear =
        speedButton(this, "SpeedButtonClear", QStringLiteral("Clear"), QStyle::SP_DialogResetButton);
    SpeedButtonClose =
        speedButton(this, "SpeedButtonClose", QStringLiteral("Close"), QStyle::SP_DialogCloseButton);
    Editor = new QPlainTextEdit(this);
    Editor->setObjectName(QStringLiteral("Editor"));
    // Without wrapping a line of the file stays one line on the screen, and long ones are reached
    // with the scroll bar.
    Editor->setLineWrapMode(QPlainTextEdit::NoWrap);
    Editor->setTabChangesFocus(false);
    Editor->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Editor->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    StatusBar = new QStatusBar(this);

    auto* top = new QHBoxLayout;
    top->addWidget(LabelFile);
    top->addWidget(EditName, 1);
    for (QToolButton* b :
         {SpeedButton3, SpButtonOpen, SpButtonPrint, SpeedButtonSave, SpeedButtonClear, SpeedButtonClose})
        top->addWidget(b);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(Editor, 1);
    layout->addWidget(StatusBar);

    connect(SpButtonOpen, &QToolButton::clicked, this, &TSeeDocForm::SpButtonOpenClick);
    connect(SpButtonPrint, &QToolButton::clicked, this, &TSeeDocForm::SpButtonPrintClick);
    connect(SpeedButtonSave, &QToolButton::clicked, this, &TSeeDocForm::SpeedButtonSaveClick);
    connect(SpeedButtonClear, &QToolButton::clicked, this, &TSeeDocForm::SpeedButtonClearClick);
    connect(SpeedButtonClose, &QToolButton::clicked, this, &TSeeDocForm::SpeedButtonCloseClick);
    connect(SpeedButton3, &QToolButton::clicked, this, &TSeeDocForm::SpeedButton3Click);
    resize(640, 480);
    // Comes after resize(), so that 640 by 480 is just the starting size and cannot override a
    // restored one.
    RestoreFormPosition(this, false);
}

TSeeDocForm::~TSeeDocForm() {
    SaveFormPosition(this, false);
}

QString TSeeDocForm::fileName() const {
    return Unquote(EditName->text());
}

void TSeeDocForm::setFileName(const QString& name) {
    EditName->setText(name);
}

void TSeeDocForm::SpButtonOpenClick() {
    QFile file(fileName());
    if (!file.exists() || !file.open(QIODevice::ReadOnly)) {
        ShowErrorBox(QStringLiteral("The file is not found") + QLatin1Char(' ') + fileName() +
                     QLatin1Char('\n') + QStringLiteral("Check up the path!"));
        return;
    }
    // Saving ends the last line with a line break too. Dropping one here keeps the text from
    // growing by an empty line on each round: "a\r\nb\r\n" becomes "a\nb", two lines, and is saved
    // as the same two.
    QString text = decodeUtf8OrCp1250(file.readAll());
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    if (text.endsWith(QLatin1Char('\n')))
        text.chop(1);
    Editor->setPlainText(text);
    Editor->moveCursor(QTextCursor::End);
}

void TSeeDocForm::SpButtonPrintClick() {
    QPrinter printer;
    QPrintDialog dialog(&printer, this);
    if (dialog.exec() == QDialog::Accepted)
        printTo(printer);
}

// drawText() takes the baseline, hence the ascent added to each top edge. With a font height of 15
// the heading leaves the first line at y = 38 and the step is 18. On a page 800 high the 42nd
// line, at 776, still fits; the next, at 794, would end at 809 and moves to y = 10 of a new page,
// which has no heading.
void TSeeDocForm::printTo(QPrinter& printer) {
    QPainter painter(&printer);
    const QFontMetrics metrics = painter.fontMetrics();
    const int pageHeight = painter.viewport().height();
    const int lineHeight = metrics.height() + 3;
    painter.drawText(10, 10 + metrics.ascent(),
                     QStringLiteral("Print file") + QStringLiteral(": ") + fileName());
    int y = 10 + metrics.height() + 13;
    for (const QString& line : linesOf(*Editor)) {
        // A line that would not fit starts the next page, so that no line is lost.
        if (y + metrics.height() > pageHeight) {
            printer.newPage();
            y = 10;
        }
        painter.drawText(10, y + metrics.ascent(), line);
        y += lineHeight;
    }
}

void TSeeDocForm::SpeedButtonSaveClick() {
    const QString name = fileName();
    if (QFile::exists(name) && ConfirmBox(QStringLiteral("Replace file?"), {}) != mrOk)
        return;
    const QStringList lines = linesOf(*Editor);
    // Saving an empty text removes the file instead of leaving one of zero length. The question
    // above has been answered by then if the file exists.
    if (lines.isEmpty()) {
        QFile::remove(name);
        return;
    }
    // The whole text under a temporary name first, so that a failed save leaves the old file as it was.
    QSaveFile file(name);
    // With the fallback on, Qt would write straight into the target where it cannot create a
    // temporary file, and a broken write would then spoil the old contents.
    file.setDirectWriteFallback(false);
    const QByteArray bytes = toCp1250(lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n"));
    // The old file is replaced by commit() alone. A short write skips it, and the temporary file
    // is dropped when the object goes out of scope.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
        showCannotSaveData(file.errorString());
}

// Clears more than the editor: after the confirmation the file named in the edit field is deleted
// from the disk as well.
void TSeeDocForm::SpeedButtonClearClick() {
    if (ConfirmBox(QStringLiteral("Clear file?"), {}) != mrOk)
        return;
    Editor->clear();
    if (QFile::exists(fileName()))
        QFile::remove(fileName());
}

void TSeeDocForm::SpeedButtonCloseClick() {
    close();
}

// Fills in the path without loading it; the text changes when Open is pressed. A cancelled dialog
// returns an empty string and leaves the old path.
void TSeeDocForm::SpeedButton3Click() {
    const QString chosen = QFileDialog::getOpenFileName(this, {}, fileName(), QStringLiteral("*.*"));
    if (!chosen.isEmpty())
        setFileName(chosen);
}

} // namespace vtx::gridkit
