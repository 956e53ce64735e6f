#pragma once

#include "vtx/core/GridColumn.h"
#include "vtx/gridkit/Menus.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableWidget>
#include <QToolButton>

namespace vtx::gridkit {

class TDBGridSaver;

// The grid editor: reorder, hide, retitle, resize and restyle the columns of a grid, add columns for further
// fields and remove them again, and set the grid-wide options. Everything goes through the grid's saver: OK
// writes the layout file and applies it at once; "By default" deletes it.
class TColEditForm : public QDialog {
    Q_OBJECT
public:
    // Columns of SGFields.
    enum {
        colId,
        colField,
        colTitle,
        colWidth,
        colVisible,
        colAlignment,
        colReadOnly,
        colTitleAlignment,
        colColor,
        colFont
    };

    TColEditForm(TDBGridSaver& saver, QWidget* parent = nullptr);
    ~TColEditForm() override;

    // NInsert and BitBtnInsert.
    void setInsertEnabled(bool enabled);

    void BitBtnInsertClick();
    void BitBtnDeleteClick();
    void EditFixedColorClick();
    void EditColorClick();
    void EditFontClick();
    void EditTitleFontClick();
    void EditStrippedColorClick();
    void SpeedButtonIncFontClick();
    void SpeedButtonDecFontClick();
    void BitBtnOkClick();
    void BBDefaultClick();
    // A data row of SGFields (0 is the first column's row) to another place, as dragging it does.
    void moveRow(int from, int to);
    // The font kept with a row.
    core::GridFont rowFont(int row) const;
    const core::GridFont& editorFont() const { return editorFont_; }
    const core::GridFont& editedTitleFont() const { return titleFont_; }

    QTabWidget* PageControl;
    QWidget* TabSheetGrid;
    QWidget* TabSheetOptions;
    QWidget* TabSheetColumns;
    QWidget* TabSheetStrippedRows;
    QTableWidget* SGFields;
    TbvPopupMenu* PopupMenu1;
    QAction* NInsert;
    QAction* NDelete;
    QPushButton* BitBtnInsert;
    QPushButton* BitBtnDelete;
    QToolButton* SpeedButtonIncFont;
    QToolButton* SpeedButtonDecFont;
    QLabel* lFont;
    QCheckBox* CheckReadOnly;
    QLabel* LabColCount;
    QSpinBox* EditColCount;
    QToolButton* Check3dvInner;
    QToolButton* Check3dvOuter;
    QToolButton* Check3dHInner;
    QToolButton* Check3dHOuter;
    QToolButton* CheckHORZLINE;
    QToolButton* CHECKVertLine;
    QToolButton* CheckTitle;
    QToolButton* CheckIndicator;
    QToolButton* CheckSelectROws;
    QToolButton* CheckMultiSelect;
    QToolButton* CheckCELLHint;
    QToolButton* CheckAlwaysShowEditor;
    QToolButton* CheckAlwaysShowSelection;
    QToolButton* CheckTabStop;
    QToolButton* CheckRowSizing;
    QToolButton* CheckColSizing;
    QToolButton* CheckColmoving;
    QToolButton* CheckAutoSizeColumns;
    QSpinBox* EditTitleMinHeight;
    QSpinBox* EditMaxColumnWidth;
    QSpinBox* EditCellRows;
    QSpinBox* EditGridLineWidth;
    QLineEdit* EditHintInterval;
    QCheckBox* CheckEnter2Tab;
    QComboBox* EditCellLayout;
    QComboBox* EditTitleLayout;
    QPushButton* EditFixedColor;
    QCheckBox* CheckGridFixedColor;
    QPushButton* EditColor;
    QPushButton* EditFont;
    QPushButton* EditTitleFont;
    QSpinBox* EditStrippedRows;
    QPushButton* EditStrippedColor;
    QPushButton* BitBtnOk;
    QPushButton* BBDefault;
    QPushButton* BitBtnCancel;

private:
    void build();
    void FormCreate();
    void fillFromGrid();
    void appendRow(const QString& id, const core::GridColumn& column, int color, const core::GridFont& font);
    void updateDeleteState();
    void SGFieldsCellClicked(int row, int column);
    void SGFieldsSetEditText(QTableWidgetItem* item);
    void changeFontSizes(int step);
    void showFontLabel();
    // The first width that is not a whole number or blank title, then the hint interval, is shown and
    // selected; OK applies nothing while there is one.
    bool checkCells();
    void restorePlacement();
    void savePlacement();

    TDBGridSaver& saver_;
    core::GridFont editorFont_;
    core::GridFont titleFont_;
    int editorColor_ = 0;
    int editorFixedColor_ = 0;
    int strippedColor_ = 0;
    bool bvGrid_ = false;
    bool filling_ = false;
};

} // namespace vtx::gridkit
