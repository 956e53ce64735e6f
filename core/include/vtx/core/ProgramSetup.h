#pragma once

#include <QString>

class QCoreApplication;

namespace vtx::translations {
class QtTranslations;
}

namespace vtx::core {

// Names the program to Qt and gives Qt's own texts the active language for the whole run; the returned
// object belongs to the application. The program gets no display name: Qt would append it to every window
// title, and the titles that should name the program already do.
translations::QtTranslations* setUpProgram(QCoreApplication& application, const QString& programName);

} // namespace vtx::core
