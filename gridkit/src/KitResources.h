#pragma once

namespace vtx::gridkit {

// The kit's icons live in this static library; they are registered before the first use.
void ensureKitResources();

} // namespace vtx::gridkit
