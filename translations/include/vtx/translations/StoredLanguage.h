#pragma once

#include "vtx/translations/MessageTable.h"

#include <QString>
#include <optional>

namespace vtx::translations {

// The program's language as its settings key keeps it (value "Lang", numbered as Language), for the windows
// that open before the main form has restored its options. Nothing when absent or not a number.
std::optional<Language> storedLanguage(const QString& settingsKey);
void storeLanguage(const QString& settingsKey, Language language);

} // namespace vtx::translations
