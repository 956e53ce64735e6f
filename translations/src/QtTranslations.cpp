/*
 * Keeps one translator object for Qt's own texts in step with the language dispatcher: loaded once
 * at construction, then again on each change signal.
 */
#include "vtx/translations/QtTranslations.h"

#include "vtx/translations/MessageTable.h"

#include <QCoreApplication>
#include <QLibraryInfo>

namespace vtx::translations {

QtTranslations::QtTranslations(QObject* parent) : QObject(parent) {
    LanguageDispatcher& dispatcher = LanguageDispatcher::instance();
    connect(&dispatcher, &LanguageDispatcher::activeLanguageChanged, this, &QtTranslations::load);
    load(dispatcher.activeLanguage());
}

QtTranslations::~QtTranslations() {
    QCoreApplication::removeTranslator(&translator_);
}

QString QtTranslations::languageCode(int language) {
    switch (languageOf(language)) {
    case English:
        return QStringLiteral("en");
    case Romanian:
        return QStringLiteral("ro");
    case Czech:
        break;
    }
    return QStringLiteral("cs");
}

void QtTranslations::load(int language) {
    // The same translator is reused, so it is taken out before its contents change. If loading
    // fails it stays out, and no texts of the previous language remain. Czech loads "qtbase_cs".
    QCoreApplication::removeTranslator(&translator_);
    if (translator_.load(QStringLiteral("qtbase_") + languageCode(language),
                         QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QCoreApplication::installTranslator(&translator_);
}

} // namespace vtx::translations
