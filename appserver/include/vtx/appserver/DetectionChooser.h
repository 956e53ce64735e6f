#pragma once

#include "vtx/appserver/ServerIni.h"
#include "vtx/db/Database.h"

#include <memory>
#include <optional>

namespace vtx::core {
class TfrmDetectNX;
}

namespace vtx::appserver {

// The database detection dialog as the connection code sees it, so that tests can script the choice.
class DetectionChooser {
public:
    virtual ~DetectionChooser() = default;
    // Looks for servers and databases; preset: the connection in use, or none.
    virtual void detect(const std::optional<ServerConnection>& preset) = 0;
    // Shown modally; the choice or nothing when cancelled.
    virtual std::optional<ServerConnection> choose() = 0;
};

// The detection dialog itself, in the application server's variant (all three protocols).
class DetectionDialogChooser final : public DetectionChooser {
public:
    DetectionDialogChooser(QString dataFolder, db::Credentials credentials);
    ~DetectionDialogChooser() override;
    void detect(const std::optional<ServerConnection>& preset) override;
    std::optional<ServerConnection> choose() override;

private:
    QString dataFolder_;
    db::Credentials credentials_;
    std::unique_ptr<core::TfrmDetectNX> dialog_;
};

} // namespace vtx::appserver
