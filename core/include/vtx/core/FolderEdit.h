#pragma once

#include <QWidget>

class QLineEdit;
class QToolButton;

namespace vtx::core {

// A folder path typed or picked with a folder dialog; `button` may carry a menu of further choices.
class FolderEdit : public QWidget {
    Q_OBJECT
public:
    explicit FolderEdit(const QString& objectName, QWidget* parent = nullptr);

    QString path() const;
    // Shows a path without telling pathEdited.
    void setPath(const QString& path);

    QLineEdit* edit;
    QToolButton* button;

signals:
    // The user typed a path and left the input, or picked a folder.
    void pathEdited(const QString& path);
};

} // namespace vtx::core
