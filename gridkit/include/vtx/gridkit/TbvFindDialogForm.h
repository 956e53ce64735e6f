#pragma once

#include "vtx/gridkit/GridSearch.h"

#include <QCheckBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>

class QGroupBox;

namespace vtx::gridkit {

class BusyAnimation;
class bv_Find;

// "Find text": searches the finder's grid for a text, from the selected cell on, and selects the first
// cell that matches. Modeless and on top; keeps only its position ("bvFindDialogForm" in "Gridy"). Closing
// it frees it; closing it during a search only asks the search to stop.
class TbvFindDialogForm : public QDialog {
    Q_OBJECT
public:
    explicit TbvFindDialogForm(bv_Find& finder);
    ~TbvFindDialogForm() override;

    // Set when the finder goes during a search: the dialog closes itself once the search has ended.
    void abortSearch() { abort_ = true; }
    bool isSearching() const { return searching_; }

    void EditTextChange();
    void BitBtnFindClick();
    void BitBtnCloseClick();

    QLabel* LabTextCap;
    QLineEdit* EditText;
    QPushButton* BitBtnFind;
    QPushButton* BitBtnClose;
    QCheckBox* CheckOneColumn;
    QCheckBox* CheckWholeWordsOnly;
    QCheckBox* CheckMatchCase;
    QGroupBox* EditDirection;
    QRadioButton* DirectionUp;
    QRadioButton* DirectionDown;
    BusyAnimation* AnimateGlobe;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void search();
    void setInputsEnabled(bool enabled);

    QPointer<bv_Find> finder_;
    bool searching_ = false;
    bool stop_ = false;
    bool abort_ = false;
};

} // namespace vtx::gridkit
