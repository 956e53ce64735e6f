#pragma once

#include <QString>
#include <array>

namespace vtx::fieldclient {

// The three photo slots that the report entry and the work entry share: the full path of a picture file in
// each, or empty.
using FotoSloty = std::array<QString, 3>;

} // namespace vtx::fieldclient
