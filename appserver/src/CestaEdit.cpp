#include "vtx/appserver/CestaEdit.h"

#include "CurrentRowEdit.h"

#include <QDir>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QToolButton>

namespace vtx::appserver {

CestaEdit::CestaEdit(QWidget* parent)
    : QWidget(parent), edit_(new QLineEdit(this)), browse_(new QToolButton(this)) {
    browse_->setText(QStringLiteral("..."));
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(edit_, 1);
    layout->addWidget(browse_);
    connect(edit_, &QLineEdit::textEdited, this, &CestaEdit::store);
    connect(browse_, &QToolButton::clicked, this, [this] {
        const QString folder = QFileDialog::getExistingDirectory(this, {}, edit_->text());
        if (folder.isEmpty())
            return;
        // The jobs add their names to it: no trailing separator.
        const QString chosen = QDir::cleanPath(folder);
        edit_->setText(chosen);
        store(chosen);
    });
}

void CestaEdit::setSettingsRow(db::Dataset* VtxAppServ) {
    row_ = VtxAppServ;
    loading_ = true;
    edit_->setText(row_ && row_->isActive() ? row_->value(QStringLiteral("Cesta")).toString() : QString());
    loading_ = false;
}

void CestaEdit::store(const QString& folder) {
    if (!loading_)
        editCurrentRow(row_, QStringLiteral("Cesta"), folder);
}

} // namespace vtx::appserver
