#pragma once

#include <QDialog>

class QPlainTextEdit;
class QPushButton;

namespace vtx::fieldclient {

// The listing window ("Výpis") that shows the table-upgrade protocol.
class TfrmVypis : public QDialog {
    Q_OBJECT
public:
    explicit TfrmVypis(QWidget* parent = nullptr);

    QPlainTextEdit* MemoHlaseni;
    QPlainTextEdit* MemoInfo;
    QPushButton* BitBtn2;

protected:
    void done(int result) override; // FormClose: the next use starts with empty memos
};

} // namespace vtx::fieldclient
