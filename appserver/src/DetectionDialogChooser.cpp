/*
 * Runs server detection through a dialog in two steps: detect creates the dialog and starts the
 * search, and choose shows it modally and returns the selection. The dialog lives in dialog_
 * between the calls, so detect must come before each choose.
 */
#include "vtx/appserver/DetectionChooser.h"
#include "vtx/core/ServerLocality.h"
#include "vtx/core/TfrmDetectNX.h"

namespace vtx::appserver {

DetectionDialogChooser::DetectionDialogChooser(QString dataFolder, db::Credentials credentials)
    : dataFolder_(std::move(dataFolder)), credentials_(std::move(credentials)) {
}

DetectionDialogChooser::~DetectionDialogChooser() = default;

void DetectionDialogChooser::detect(const std::optional<ServerConnection>& preset) {
    dialog_ =
        std::make_unique<core::TfrmDetectNX>(core::TfrmDetectNX::Variant::AppServer, dataFolder_,
                                             preset ? preset->Port : ServerConnection().Port, credentials_);
    if (preset)
        dialog_->setCurrent(preset->Protocol, preset->ServerName, preset->AliasName);
    dialog_->setLocalServerProbe(core::systemLocalServerProbe());
    dialog_->DetekovatServery();
}

std::optional<ServerConnection> DetectionDialogChooser::choose() {
    const bool chosen = dialog_->exec() == QDialog::Accepted;
    // Copied before reset destroys the dialog that holds the choice; after a cancel the copy is
    // simply dropped.
    const db::ConnectionSettings c = dialog_->choice();
    dialog_.reset();
    if (!chosen)
        return std::nullopt;
    return ServerConnection{c.protocol, c.serverName, c.alias, c.port};
}

} // namespace vtx::appserver
