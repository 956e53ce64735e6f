#pragma once

#include "vtx/fieldclient/Prihlaseni.h"

#include <functional>
#include <memory>

namespace vtx::fieldclient {

class DetectionChooser;
class TDM;
class TDMLookUp;
class TDMcheckTableNX3;
class TDMsklad;
class TfrmMain;
class TfrmVypis;
struct StartupOptions;

// The data modules, the main form with its screens and the table check of a running field client, created
// in the order the start needs and kept for the whole run.
class FieldClient {
public:
    FieldClient();
    ~FieldClient();
    FieldClient(const FieldClient&) = delete;
    FieldClient& operator=(const FieldClient&) = delete;

    // Creates them all and runs the main form's creation: the table check and the users' copy. `mainFormMade`
    // runs as soon as the main form exists, so that an error of any later step can reach it. The options and
    // the chooser must outlive the client.
    void create(const StartupOptions& options, DetectionChooser& chooser,
                const std::function<void(TfrmMain&)>& mainFormMade = {});

    TfrmMain* mainForm() const { return frmMain_.get(); }

private:
    // Declared in the order of creation: they go in the reverse one.
    TPrihlaseni Prihlaseni_;
    std::unique_ptr<TDM> DM_;
    std::unique_ptr<TDMsklad> DMsklad_;
    std::unique_ptr<TDMLookUp> DMLookUp_;
    std::unique_ptr<TfrmMain> frmMain_;
    std::unique_ptr<TfrmVypis> frmVypis_;
    std::unique_ptr<TDMcheckTableNX3> DMcheckTableNX3_;
};

} // namespace vtx::fieldclient
