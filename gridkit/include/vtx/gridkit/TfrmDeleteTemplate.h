#pragma once

#include "vtx/core/DatasetGrid.h"
#include "vtx/db/Dataset.h"

#include <QDialog>
#include <QLabel>
#include <QPushButton>

class QAction;
class QMenu;

namespace vtx::gridkit {

// "Rename/Delete variant:": the column-choice variants of the current grid, or all of the user's, in the
// in-memory table memVariant (Name, Path, Form), to rename or delete.
class TfrmDeleteTemplate : public QDialog {
    Q_OBJECT
public:
    explicit TfrmDeleteTemplate(QWidget* parent = nullptr);
    ~TfrmDeleteTemplate() override;

    // Fills memVariant with the current grid's variants or, with all, every variant file of the folder.
    void NacistVarianty(const QString& defaultPath, bool all);
    void BitBtn1Click();
    void BtnCancelClick();
    void AllClick();
    void ActualClick();
    void PopupMenu1Popup();

    db::Dataset memVariant;
    QLabel* variant;
    core::DatasetGrid* DBGrid1;
    QPushButton* BitBtn1;
    QPushButton* BtnCancel;
    QPushButton* BitBtn2;
    QMenu* PopupMenu1;
    QAction* All;
    QAction* Actual;

private:
    void addRow(const QString& name, const QString& path, const QString& form);
    void showFormColumn(bool shown);

    QString defaultPath_;
};

} // namespace vtx::gridkit
