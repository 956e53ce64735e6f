/*
 * A line edit with a button that opens a folder dialog. pathEdited is emitted after a choice in
 * the dialog or finished typing, but not by setPath() alone.
 */
#include "vtx/core/FolderEdit.h"

#include <QFileDialog>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QToolButton>

namespace vtx::core {

FolderEdit::FolderEdit(const QString& objectName, QWidget* parent)
    : QWidget(parent), edit(new QLineEdit(this)), button(new QToolButton(this)) {
    setObjectName(objectName);
    button->setText(QStringLiteral("…"));
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(edit, 1);
    layout->addWidget(button);
    connect(button, &QToolButton::clicked, this, [this] {
        const QString chosen = QFileDialog::getExistingDirectory(this, QString(), path());
        // A cancelled dialog returns an empty text; the old path stays.
        if (chosen.isEmpty())
            return;
        setPath(chosen);
        emit pathEdited(path());
    });
    connect(edit, &QLineEdit::editingFinished, this, [this] {
        // editingFinished also comes when the focus leaves an untouched field. The modified flag,
        // which setText() clears, lets only typed changes through.
        if (edit->isModified()) {
            edit->setModified(false);
            emit pathEdited(path());
        }
    });
}

QString FolderEdit::path() const {
    return edit->text();
}

void FolderEdit::setPath(const QString& path) {
    edit->setText(path);
}

} // namespace vtx::core
