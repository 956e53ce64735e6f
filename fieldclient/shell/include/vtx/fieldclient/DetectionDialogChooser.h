/*
 * Adapts a dialog it owns to the DetectionChooser interface, so callers use detect and choose
 * without seeing the dialog's type.
 */
#pragma once

#include "vtx/fieldclient/DetectionChooser.h"

#include <memory>

namespace vtx::core {
class TfrmDetectNX;
}

namespace vtx::fieldclient {

// The detection dialog itself behind the connection code's chooser.
class DetectionDialogChooser final : public DetectionChooser {
public:
    DetectionDialogChooser(QString dataFolder, db::Credentials credentials);
    // Must be defined where TfrmDetectNX is complete, because the unique_ptr deletes it and this
    // header only forward-declares it.
    ~DetectionDialogChooser() override;
    void detect(Variant variant, const NastaveniSpojeni& preset) override;
    std::optional<NastaveniSpojeni> choose() override;

private:
    QString dataFolder_;
    db::Credentials credentials_;
    std::unique_ptr<core::TfrmDetectNX> dialog_;
};

} // namespace vtx::fieldclient
