#pragma once

#include <exception>
#include <functional>

namespace vtx::fieldclient {

class LinkRecovery;

// The field client's handler of every error no screen caught (`AplikaceChybaNx`).
class ApplicationErrorHandler {
public:
    // testMode tells whether the settings page's test mode is on.
    ApplicationErrorHandler(LinkRecovery& recovery, std::function<bool()> testMode);

    void AplikaceChybaNx(const std::exception& e);

private:
    LinkRecovery& recovery_;
    std::function<bool()> testMode_;
    bool testBoxOpen_ = false; // a timer can re-enter while the box waits; one test box at a time
};

} // namespace vtx::fieldclient
