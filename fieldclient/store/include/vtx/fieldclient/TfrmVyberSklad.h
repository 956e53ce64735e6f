#pragma once

#include "vtx/fieldclient/StoreChoiceDialog.h"

namespace vtx::fieldclient {

// "Výběr skladu" over the central store list, while the terminal is online.
class TfrmVyberSklad : public StoreChoiceDialog {
    Q_OBJECT
public:
    // Opens the store list when it is closed.
    explicit TfrmVyberSklad(const StoreChoiceSources& sources, QWidget* parent = nullptr);

    QPlainTextEdit* MemoVyberSklad; // explanations the caller may give, e.g. what the store is chosen for
};

} // namespace vtx::fieldclient
