#pragma once

#include "vtx/platform/Error.h"

#include <array>

namespace vtx::appserver {

// The program's exit codes. systemd restarts the service only after kExitFailure, which a later try may
// mend (a database that cannot be reached yet); the others wait for a person.
constexpr int kExitSuccess = 0;
constexpr int kExitFailure = 1;
constexpr int kExitUsage = 2;          // a command line that does not parse
constexpr int kExitAlreadyRunning = 3; // the service found another instance running
constexpr int kExitConfiguration = 78; // EX_CONFIG of sysexits.h: settings that a restart cannot mend
inline constexpr std::array kExitCodesNotToRestart{kExitUsage, kExitAlreadyRunning, kExitConfiguration};

constexpr int exitCodeOf(ErrorCode code) {
    return code == ErrorCode::Configuration ? kExitConfiguration : kExitFailure;
}

} // namespace vtx::appserver
