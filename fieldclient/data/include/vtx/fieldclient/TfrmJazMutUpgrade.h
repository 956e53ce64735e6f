#pragma once

#include <QDialog>

class QFrame;
class QLineEdit;
class QProgressBar;

namespace vtx::fieldclient {

// The small tool window that follows a pass over the tables: table name, "table / tables" and a percentage.
class TfrmJazMutUpgrade : public QDialog {
    Q_OBJECT
public:
    explicit TfrmJazMutUpgrade(QWidget* parent = nullptr);

    QFrame* Panel1;
    QLineEdit* edFile;
    QLineEdit* edVeta;
    QLineEdit* edCelkemVet;
    QProgressBar* P1; // percent
};

} // namespace vtx::fieldclient
