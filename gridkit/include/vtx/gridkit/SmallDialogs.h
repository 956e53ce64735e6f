#pragma once

#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QStringList>

class QButtonGroup;

namespace vtx::gridkit {

// "New column": choose a field of the grid's dataset for a new column.
class TNewFieldForm : public QDialog {
    Q_OBJECT
public:
    explicit TNewFieldForm(const QStringList& fields, QWidget* parent = nullptr);
    ~TNewFieldForm() override;

    QLabel* LabelChoiceField;
    QComboBox* EditField;
    QPushButton* BitBtnOk;
    QPushButton* BitBtnCancel;
};

// "Alignment": Left, Center or Right.
class TAlignmentForm : public QDialog {
    Q_OBJECT
public:
    explicit TAlignmentForm(QWidget* parent = nullptr);
    ~TAlignmentForm() override;

    QButtonGroup* EditAlignment; // items 0 "Left", 1 "Center", 2 "Right"
    QPushButton* BitBtnOk;
    QPushButton* BtnCancel;
};

// Opens TAlignmentForm on the current text ("Left" item 0, "Center" item 1, anything else item 2); the
// chosen text after OK, else the text unchanged.
QString ChooseAlignment(const QString& current, QWidget* parent = nullptr);

} // namespace vtx::gridkit
