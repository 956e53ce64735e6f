#pragma once

#include <QString>

namespace vtx::core {

// The detection dialog's own texts by name ("strsErrPort", "IDS_9", ...) in the language of the registry
// value "Lang" (0 Czech, 1 English); any other language falls back to Czech.
QString detectDialogText(const char* name, int language);

// A text with one "%s" (the English table also writes "% s") filled in.
QString formatDetectDialogText(const QString& text, const QString& argument);

} // namespace vtx::core
