/*
 * Names the application and creates the translations object for it, which the caller receives as a
 * pointer.
 */
#include "vtx/core/ProgramSetup.h"

#include "vtx/translations/QtTranslations.h"

#include <QCoreApplication>

namespace vtx::core {

translations::QtTranslations* setUpProgram(QCoreApplication& application, const QString& programName) {
    QCoreApplication::setApplicationName(programName);
    return new translations::QtTranslations(&application);
}

} // namespace vtx::core
