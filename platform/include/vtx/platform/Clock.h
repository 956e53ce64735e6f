#pragma once

#include <QDateTime>

namespace vtx {

// Where the programs read the time, so that timers, daily jobs and stamps can be tested without waiting.
class Clock {
public:
    virtual ~Clock() = default;
    virtual QDateTime now() const = 0;
    QDate today() const { return now().date(); }

    // The machine's local time.
    static const Clock& system();
};

// A clock that stands where it is told to; for tests and replays.
class ManualClock final : public Clock {
public:
    explicit ManualClock(QDateTime start) : now_(std::move(start)) {}
    QDateTime now() const override { return now_; }
    void set(QDateTime t) { now_ = std::move(t); }
    void advance(qint64 seconds) { now_ = now_.addSecs(seconds); }

private:
    QDateTime now_;
};

} // namespace vtx
