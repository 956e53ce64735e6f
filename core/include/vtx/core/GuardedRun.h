#pragma once

#include <exception>
#include <functional>

namespace vtx::core {

using ErrorHandler = std::function<void(const std::exception&)>;

// Runs `step`; an exception of any kind that escapes it goes to `handler` instead of ending the program: a
// std::exception as it is, anything else as an Error saying so. False when the step raised.
bool runGuarded(const std::function<void()>& step, const ErrorHandler& handler);

} // namespace vtx::core
