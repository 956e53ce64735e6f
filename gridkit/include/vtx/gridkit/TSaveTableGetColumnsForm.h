#pragma once

#include "vtx/core/DatasetGrid.h"
#include "vtx/db/Dataset.h"
#include "vtx/gridkit/ColumnChoice.h"
#include "vtx/gridkit/TDBTableSaver.h"

#include <QCheckBox>
#include <QDialog>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QToolButton>

class QAction;
class QStatusBar;

namespace vtx::gridkit {

class TbvPopupMenu;

// "Save columns:": one row per shown column of the grid, ticked when exported, with the name the column gets
// in the file; rows can be renamed, reordered, ticked, stripped of diacritics and kept as named variants.
// Ok hands the ticked rows to the writer; after a successful write the choice becomes the grid's default.
class TSaveTableGetColumnsForm : public QDialog {
    Q_OBJECT
public:
    // defaultVariantPath: the grid's default column-choice file; fileName: the target.
    TSaveTableGetColumnsForm(core::DatasetGrid& grid, const QString& defaultVariantPath,
                             const QString& fileName, TableWriter writer, QWidget* parent = nullptr);
    // Without a grid: one row per field of the dataset, named as the field.
    TSaveTableGetColumnsForm(db::Dataset& dataset, const QString& defaultVariantPath, const QString& fileName,
                             TableWriter writer, QWidget* parent = nullptr);
    ~TSaveTableGetColumnsForm() override;

    // The rows as they stand, and setting them.
    QList<ColumnChoiceRow> rows() const;
    void setRows(const QList<ColumnChoiceRow>& rows);

    // Builds the rows, the table level and the status text for the target.
    void FormShow();
    void SpeedButtonUpClick();
    void SpeedButtonDownClick();
    void NPlusClick(bool ticked);
    void Deletediacritics1Click();
    void SpeedButtonRestoreClick();
    void SpeedButtonSaveClick();
    void SpeedButtonEditClick();
    // Writes; true when written (the dialog then closes).
    bool BitBtnOkClick();

    QTableWidget* FormGrid;
    TbvPopupMenu* PopupMenu;
    QAction* NPlus;
    QAction* NMinus;
    QAction* Deletediacritics1;
    QToolButton* SpeedButtonUp;
    QToolButton* SpeedButtonDown;
    QPushButton* BtnOk;
    QPushButton* SpeedButtonCancel;
    QToolButton* SpeedButtonRestore;
    QToolButton* SpeedButtonSave;
    QPushButton* SpeedButtonEdit;
    QLabel* LabVersion;
    QSpinBox* EditVersion;
    QCheckBox* CheckShowResult;
    QCheckBox* CheckUseBDEDriver;
    QStatusBar* StatusBar;
    QLabel* StatusPanel0;
    QLabel* StatusPanel1;

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    TSaveTableGetColumnsForm(core::DatasetGrid* grid, db::Dataset* dataset, const QString& defaultVariantPath,
                             const QString& fileName, TableWriter writer, QWidget* parent);
    // An empty or repeated name of a ticked row is shown and selected: false.
    bool namesAreUsable();
    void toggle(int row);
    void exchangeRows(int a, int b);
    void FormGridMouseMove(const QPoint& at);
    void readVariant(const QString& path);
    void fitHeight();

    QPointer<core::DatasetGrid> grid_;
    QPointer<db::Dataset> dataset_; // the source when there is no grid
    QString defaultPath_;
    QString tableName_;
    TableWriter writer_;
    int draggedRow_ = -1;
};

} // namespace vtx::gridkit
