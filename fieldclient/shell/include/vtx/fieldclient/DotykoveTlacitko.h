#pragma once

#include <QString>

class QPushButton;
class QWidget;

namespace vtx::fieldclient {

// A button of the terminal's screens: named for saved layouts and tests, tall enough to hit with a finger.
QPushButton* tlacitko(const QString& text, const char* jmeno, QWidget* rodic, int vyska = 40);

} // namespace vtx::fieldclient
