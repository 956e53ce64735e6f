/*
 * Classifies a stored control code and checks entered ones against it, counting failures.
 */
#include "vtx/appserver/ControlCode.h"

#include "vtx/platform/PasswordHash.h"

namespace vtx::appserver {

StoredControlCode storedControlCodeOf(const QString& stored) {
    if (stored.isEmpty())
        return StoredControlCode::None;
    return isPasswordHash(stored) ? StoredControlCode::Hash : StoredControlCode::ClearText;
}

ControlCodeCheck::Outcome ControlCodeCheck::check(const QString& entered) {
    // With no stored code, only an empty entry is accepted.
    const bool accepted = stored_.isEmpty() ? entered.isEmpty() : verifyPassword(entered, stored_);
    if (accepted)
        return Outcome::Accepted;
    // The first two failures give Wrong, the third GiveUp.
    return ++failures_ > 2 ? Outcome::GiveUp : Outcome::Wrong;
}

} // namespace vtx::appserver
