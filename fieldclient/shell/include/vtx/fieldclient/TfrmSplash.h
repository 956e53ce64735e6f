#pragma once

#include <QWidget>

namespace vtx::fieldclient {

// The borderless splash shown from start until the main form's first show has done its work.
class TfrmSplash : public QWidget {
    Q_OBJECT
public:
    explicit TfrmSplash(QWidget* parent = nullptr);
};

} // namespace vtx::fieldclient
