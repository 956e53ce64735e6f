#pragma once

#include <QString>

namespace vtx::appserver {

// How "TelvaDB.INI" holds a backup section's control code.
enum class StoredControlCode {
    None,      // missing or empty: only an empty entry passes
    Hash,      // a salted hash (vtx::hashPassword)
    ClearText, // an old plain value: refused until the site stores its hash instead
};
StoredControlCode storedControlCodeOf(const QString& stored);

// The checks of the backup-server login: a wrong code counts, the third one ends the attempt.
class ControlCodeCheck {
public:
    enum class Outcome { Accepted, Wrong, GiveUp };
    explicit ControlCodeCheck(QString stored) : stored_(std::move(stored)) {}
    // Compares in constant time; a clear-text stored value matches nothing.
    Outcome check(const QString& entered);

private:
    QString stored_;
    int failures_ = 0;
};

} // namespace vtx::appserver
