#pragma once

#include <QWidget>
#include <memory>

class QComboBox;
class QPushButton;

namespace vtx::core {
class DatasetGrid;
}
namespace vtx::db {
class Dataset;
}

namespace vtx::appserver {

class AppServer;
class CestaEdit;

// The tab "Zubra Profily" of the receipts exchange: the interface folder, the user who hears of its errors,
// the staged rows and the "Test" button that runs both parts.
class TabZubra : public QWidget {
    Q_OBJECT
public:
    explicit TabZubra(AppServer& server, QWidget* parent = nullptr);
    ~TabZubra() override;

    // Opens the users and the staged rows and shows the settings row.
    void tsZUBRAShow();
    // Posts the settings row, imports the receipts and, whatever happened, exports the issue slips, each
    // with its failure box; then "OK".
    void LMDButton1Click();

    CestaEdit* folder;
    QComboBox* cxDBLookupComboBox3; // "Zpráva o chybách pro": VtxAppServ.MessageUIS1 among the users
    core::DatasetGrid* grid;        // Pohyby
    QPushButton* LMDButton1;

protected:
    void showEvent(QShowEvent* event) override;

private:
    AppServer& server_;
    std::unique_ptr<db::Dataset> Uis_;
    std::unique_ptr<db::Dataset> Pohyby_;
    bool loading_ = false;
};

} // namespace vtx::appserver
