#pragma once

#include <QWidget>

class QLineEdit;
class QToolButton;

namespace vtx::db {
class Dataset;
}

namespace vtx::appserver {

// The interface folder of an interface tab: the field Cesta of the settings row, typed or chosen with a
// folder picker that stores the full path.
class CestaEdit : public QWidget {
    Q_OBJECT
public:
    explicit CestaEdit(QWidget* parent = nullptr);

    // Shows the row's Cesta; edits go into the row (taken into edit when browsing).
    void setSettingsRow(db::Dataset* VtxAppServ);
    QLineEdit* edit() const { return edit_; }
    QToolButton* browseButton() const { return browse_; }

private:
    void store(const QString& folder);

    db::Dataset* row_ = nullptr;
    QLineEdit* edit_;
    QToolButton* browse_;
    bool loading_ = false;
};

} // namespace vtx::appserver
