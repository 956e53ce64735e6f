#pragma once

#include <QString>
#include <optional>

namespace vtx {

// The file of that name in the folder whatever the letter case of either ("vortanex.BAT" finds
// "VORTANEX.bat"); the exact name wins when several differ only in case. Nothing when there is none.
std::optional<QString> findFileIgnoringCase(const QString& folder, const QString& name);

// Starts a script in its own folder and does not wait for it: run itself when it is executable, else through
// /bin/sh. False when no process could be started.
bool startScriptDetached(const QString& path);

} // namespace vtx
