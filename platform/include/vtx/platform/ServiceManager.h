#pragma once

#include <QByteArray>
#include <QString>

namespace vtx {

// A service's state as systemd reports it, numbered as the programs have always counted service states.
enum class ServiceState {
    Unknown = 0, // no answer: systemctl missing, no service manager, or an unknown unit
    Stopped = 1,
    StartPending = 2,
    StopPending = 3,
    Running = 4,
};

// Asks `systemctl is-active` about a system unit (e.g. "VtxAppServService.service"). Never raises and waits
// at most a few seconds.
ServiceState queryServiceState(const QString& unit);

// Asks `systemctl is-enabled` whether a system unit starts at boot. Never raises; false when unknown.
bool isServiceEnabled(const QString& unit);

// Tells the service manager that started this process as a notify-type service how it is doing
// ("READY=1", "STOPPING=1"). False when no manager waits for that (NOTIFY_SOCKET unset) or it cannot be
// reached.
bool notifyServiceManager(const QByteArray& state);

} // namespace vtx
