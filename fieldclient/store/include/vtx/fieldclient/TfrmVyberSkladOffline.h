#pragma once

#include "vtx/fieldclient/StoreChoiceDialog.h"

namespace vtx::fieldclient {

// "Výběr skladu" over the working copy's store list.
class TfrmVyberSkladOffline : public StoreChoiceDialog {
    Q_OBJECT
public:
    // Clears the store list's text filter and reads it again (opens it when it is closed); a caller that
    // narrows the list sets its filter after this.
    explicit TfrmVyberSkladOffline(const StoreChoiceSources& sources, QWidget* parent = nullptr);

    QPlainTextEdit* MemoVyberSkladOffline; // explanations the caller may give
};

} // namespace vtx::fieldclient
