#pragma once

#include "vtx/fieldclient/DetectionChooser.h"

namespace vtx::test {

// A detection dialog that is always cancelled: for tests where no database should be chosen.
class NoDetectionDialog final : public fieldclient::DetectionChooser {
public:
    void detect(Variant, const fieldclient::NastaveniSpojeni&) override {}
    std::optional<fieldclient::NastaveniSpojeni> choose() override { return std::nullopt; }
};

} // namespace vtx::test
