#pragma once

#include "vtx/core/FolderEdit.h"

namespace vtx::db {
class Dataset;
}

namespace vtx::appserver {

// The interface folder of an interface tab: the field Cesta of the settings row, typed or picked.
class CestaEdit : public core::FolderEdit {
    Q_OBJECT
public:
    explicit CestaEdit(const QString& objectName, QWidget* parent = nullptr);

    // Shows the row's Cesta; edits go into the row (taken into edit when browsing).
    void setSettingsRow(db::Dataset* VtxAppServ);

private:
    db::Dataset* row_ = nullptr;
};

} // namespace vtx::appserver
