#pragma once

#include <QWidget>

class QLineEdit;
class QToolButton;

namespace vtx::fieldclient {

// A folder path typed or picked with a folder dialog; `button` may carry a menu of further choices.
class FolderEdit : public QWidget {
    Q_OBJECT
public:
    explicit FolderEdit(const QString& objectName, QWidget* parent = nullptr);

    QString path() const;
    void setPath(const QString& path);

    QLineEdit* edit;
    QToolButton* button;
};

} // namespace vtx::fieldclient
