#pragma once

#include <QString>
#include <QUuid>

// A program key of its own per test, so that tests never see each other's settings.
inline QString freshProgramKey() {
    return QStringLiteral("\\Software\\Qorv\\KivoVTXTest") +
           QUuid::createUuid().toString(QUuid::Id128).left(8);
}
