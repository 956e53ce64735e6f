#pragma once

#include <QObject>
#include <QPointer>
#include <QString>

class QWidget;

namespace vtx::gridkit {

// Keeps a window's position (and size) in an INI file named by the window's objectName in the "Gridy"
// folder (the same for every language), section "common": Top, Left, WindowState, Width, Height.
class TbvFormSaver : public QObject {
    Q_OBJECT
public:
    explicit TbvFormSaver(QWidget* form);

    bool Enabled = true;
    bool SavePosOnly = false;
    bool RestoreWindowState = false;
    // The program's "Gridy" folder.
    QString Folder;

    // Once the window is built: restores.
    void Loaded();
    // What the window runs when it is destroyed: saves, then switches off.
    void OwnerFormDestroy();

    QString fileName() const;
    // Position, then (unless position only) the size, shrunk to fit the screen.
    void restore();
    void save();

private:
    QPointer<QWidget> form_;
};

// One restore or save through a temporary saver.
void RestoreFormPosition(QWidget* form, bool positionOnly);
void SaveFormPosition(QWidget* form, bool positionOnly);

} // namespace vtx::gridkit
