/*
 * Ties a folder edit to the Cesta field: setSettingsRow shows the stored path, and an edited path
 * is written to the row's pending edit, not posted.
 */
#include "vtx/appserver/CestaEdit.h"

#include "CurrentRowEdit.h"

namespace vtx::appserver {

CestaEdit::CestaEdit(const QString& objectName, QWidget* parent) : core::FolderEdit(objectName, parent) {
    connect(this, &core::FolderEdit::pathEdited, this,
            [this](const QString& path) { editCurrentRow(row_, QStringLiteral("Cesta"), path); });
}

void CestaEdit::setSettingsRow(db::Dataset* VtxAppServ) {
    row_ = VtxAppServ;
    // Without an open dataset the path is shown empty.
    setPath(row_ && row_->isActive() ? row_->value(QStringLiteral("Cesta")).toString() : QString());
}

} // namespace vtx::appserver
