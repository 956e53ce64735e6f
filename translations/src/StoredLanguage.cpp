#include "vtx/translations/StoredLanguage.h"

#include "vtx/platform/Error.h"
#include "vtx/platform/RegistryKey.h"

namespace vtx::translations {

namespace {

const QString kValueName = QStringLiteral("Lang");

} // namespace

std::optional<Language> storedLanguage(const QString& settingsKey) {
    try {
        if (const std::optional<int> number = RegistryKey(settingsKey).readInteger(kValueName))
            return languageOf(*number);
    } catch (const Error&) {
        // a value that is not a number names no language
    }
    return std::nullopt;
}

void storeLanguage(const QString& settingsKey, Language language) {
    RegistryKey(settingsKey).writeInteger(kValueName, language);
}

} // namespace vtx::translations
