/*
 * Searches for database servers and lets the user choose one, in a dialog that lives from detect
 * to choose. detect builds the dialog and starts the search; choose shows it, takes the result and
 * destroys it, so each choose needs a detect before it.
 */
#include "vtx/fieldclient/DetectionDialogChooser.h"

#include "vtx/core/ServerLocality.h"
#include "vtx/core/TfrmDetectNX.h"

namespace vtx::fieldclient {

DetectionDialogChooser::DetectionDialogChooser(QString dataFolder, db::Credentials credentials)
    : dataFolder_(std::move(dataFolder)), credentials_(std::move(credentials)) {
}

DetectionDialogChooser::~DetectionDialogChooser() = default;

void DetectionDialogChooser::detect(Variant variant, const NastaveniSpojeni& preset) {
    dialog_ = std::make_unique<core::TfrmDetectNX>(variant == Variant::Local
                                                       ? core::TfrmDetectNX::Variant::FieldClientLocal
                                                       : core::TfrmDetectNX::Variant::FieldClientCentral,
                                                   dataFolder_, preset.Port, credentials_);
    // The preset and the probe are in place before the search starts.
    dialog_->setCurrent(preset.Protocol, preset.ServerName, preset.AliasName);
    dialog_->setLocalServerProbe(core::systemLocalServerProbe());
    dialog_->DetekovatServery();
}

std::optional<NastaveniSpojeni> DetectionDialogChooser::choose() {
    const bool chosen = dialog_->exec() == QDialog::Accepted;
    // Copied before the reset, which destroys the dialog it comes from.
    const db::ConnectionSettings c = dialog_->choice();
    dialog_.reset();
    if (!chosen)
        return std::nullopt;
    return NastaveniSpojeni{c.protocol, c.serverName, c.alias, c.port};
}

} // namespace vtx::fieldclient
