#pragma once

#include <QWidget>

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPrinter;
class QStatusBar;
class QToolButton;

namespace vtx::gridkit {

// The document viewer: a text file shown, printed, saved or cleared; stays on top and frees itself when
// closed. Its position is kept in "SeeDocForm".
class TSeeDocForm : public QWidget {
    Q_OBJECT
public:
    explicit TSeeDocForm(QWidget* parent = nullptr);
    ~TSeeDocForm() override;

    // The name without one pair of surrounding quotes.
    QString fileName() const;
    void setFileName(const QString& name);

    void SpButtonOpenClick();
    void SpButtonPrintClick();
    void SpeedButtonSaveClick();
    void SpeedButtonClearClick();
    void SpeedButtonCloseClick();
    void SpeedButton3Click();
    // Every line, a new page begun when the next line would not fit.
    void printTo(QPrinter& printer);

    QLabel* LabelFile;
    QLineEdit* EditName;
    QToolButton* SpButtonOpen;
    QToolButton* SpButtonPrint;
    QToolButton* SpeedButtonSave;
    QToolButton* SpeedButtonClear;
    QToolButton* SpeedButtonClose;
    QToolButton* SpeedButton3;
    QPlainTextEdit* Editor;
    QStatusBar* StatusBar;
};

} // namespace vtx::gridkit
