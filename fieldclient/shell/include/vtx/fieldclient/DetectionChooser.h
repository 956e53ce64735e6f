#pragma once

#include "vtx/fieldclient/NastaveniSpojeni.h"

#include <optional>

namespace vtx::fieldclient {

// The database detection dialog as the connection code sees it, so that tests can script the choice.
class DetectionChooser {
public:
    enum class Variant { Local, Central };
    virtual ~DetectionChooser() = default;
    // Preset with the set in use and look for servers and databases.
    virtual void detect(Variant variant, const NastaveniSpojeni& preset) = 0;
    // Shown modally; the choice (protocol, server, alias, port) or nothing when cancelled.
    virtual std::optional<NastaveniSpojeni> choose() = 0;
};

} // namespace vtx::fieldclient
