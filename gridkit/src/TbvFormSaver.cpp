/*
 * Keeps a window's position, size and window state in an INI file in Folder, named after the
 * window. Loaded() reads the values back and OwnerFormDestroy() writes them, both only while
 * Enabled is set; the two free functions do a single restore or save through a short-lived saver.
 * A value missing from the file falls back to the window's present geometry, and with SavePosOnly
 * set the size is neither read nor written.
 */
#include "vtx/gridkit/TbvFormSaver.h"

#include "vtx/platform/DataFolders.h"
#include "vtx/platform/Error.h"
#include "vtx/platform/IniFile.h"
#include "vtx/platform/PrivateFiles.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

namespace vtx::gridkit {

namespace {
const QString kSection = QStringLiteral("common");
} // namespace

TbvFormSaver::TbvFormSaver(QWidget* form) : QObject(form), Folder(gridFolder()), form_(form) {
}

void TbvFormSaver::Loaded() {
    if (Enabled)
        restore();
}

void TbvFormSaver::OwnerFormDestroy() {
    if (Enabled)
        save();
    // Cleared so that a repeated call does not write again.
    Enabled = false;
}

QString TbvFormSaver::fileName() const {
    // Widgets that are not top-level windows share the one file NULLForm.
    const QString name = form_ && form_->isWindow() ? form_->objectName() : QStringLiteral("NULLForm");
    return Folder + QLatin1Char('/') + name;
}

void TbvFormSaver::restore() {
    if (!Enabled || !form_)
        return;
    IniFile ini;
    try {
        ini = IniFile::load(fileName());
    } catch (const Error&) {
        return; // an unreadable file leaves the window where it is
    }
    const QRect now = form_->geometry();
    // Negative coordinates are raised to 0, so a saved Left of -8 becomes 0.
    QPoint position(std::max(ini.readInteger(kSection, QStringLiteral("Left"), now.left()), 0),
                    std::max(ini.readInteger(kSection, QStringLiteral("Top"), now.top()), 0));
    // A disabled window ignores the saved position, but its state and size are still restored
    // below.
    if (!form_->isEnabled())
        position = now.topLeft();
    form_->move(position);
    if (RestoreWindowState) {
        const int state = ini.readInteger(kSection, QStringLiteral("WindowState"), 0);
        form_->setWindowState(state == 1   ? Qt::WindowMinimized
                              : state == 2 ? Qt::WindowMaximized
                                           : Qt::WindowNoState);
    }
    if (SavePosOnly)
        return;
    const QRect screen = (form_->screen() ? form_->screen() : QGuiApplication::primaryScreen())->geometry();
    const int width = ini.readInteger(kSection, QStringLiteral("Width"), now.width());
    const int height = ini.readInteger(kSection, QStringLiteral("Height"), now.height());
    // The size is cut at the screen edge: with a screen 1920 wide, a position of 1500 and a saved
    // width of 800, the window gets 420.
    form_->resize(std::min(width, screen.width() - position.x()),
                  std::min(height, screen.height() - position.y()));
}

void TbvFormSaver::save() {
    if (!form_)
        return;
    makePrivateFolder(Folder);
    try {
        IniFile ini = IniFile::load(fileName());
        const bool minimised = form_->isMinimized();
        // Since the file was loaded first, the keys skipped for a minimised window keep the values
        // of an earlier save.
        if (!minimised) {
            ini.writeInteger(kSection, QStringLiteral("Top"), form_->y());
            ini.writeInteger(kSection, QStringLiteral("Left"), form_->x());
        }
        ini.writeInteger(kSection, QStringLiteral("WindowState"),
                         minimised              ? 1
                         : form_->isMaximized() ? 2
                                                : 0);
        if (!minimised && !SavePosOnly) {
            ini.writeInteger(kSection, QStringLiteral("Width"), form_->width());
            ini.writeInteger(kSection, QStringLiteral("Height"), form_->height());
        }
        ini.save();
    } catch (const Error&) {
        // A position that cannot be kept is no reason to stop closing a dialog.
    }
}

void RestoreFormPosition(QWidget* form, bool positionOnly) {
    // The form is the saver's parent, but the saver leaves the scope first and detaches itself, so
    // it is not deleted twice.
    TbvFormSaver saver(form);
    saver.SavePosOnly = positionOnly;
    saver.restore();
}

void SaveFormPosition(QWidget* form, bool positionOnly) {
    TbvFormSaver saver(form);
    saver.SavePosOnly = positionOnly;
    saver.save();
}

} // namespace vtx::gridkit
