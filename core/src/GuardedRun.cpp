/*
 * Runs a step and hands what it throws to the handler, returning false then; an exception thrown
 * by the handler itself reaches the caller.
 */
#include "vtx/core/GuardedRun.h"

#include "vtx/platform/Error.h"

namespace vtx::core {

bool runGuarded(const std::function<void()>& step, const ErrorHandler& handler) {
    try {
        step();
        return true;
    } catch (const std::exception& e) {
        handler(e);
    } catch (...) {
        handler(
            Error(ErrorCode::General, QStringLiteral("an error of unknown kind"), std::current_exception()));
    }
    return false;
}

} // namespace vtx::core
