#pragma once

#include <QWidget>

namespace vtx::appserver {

// The borderless "Startuji ..." panel of window mode, shown until the main form is ready.
class TfrmSplash : public QWidget {
    Q_OBJECT
public:
    explicit TfrmSplash(QWidget* parent = nullptr);
};

} // namespace vtx::appserver
