#pragma once

#include <QString>
#include <exception>
#include <functional>

namespace vtx::fieldclient {

class DatabaseConnections;

// What the recovery needs of the main form: the screen that was open is closed and opened again.
class ScreenHost {
public:
    virtual ~ScreenHost() = default;
    virtual void hideScreen(const QString& tabName) = 0;
    virtual void showMenuPanel() = 0;
    virtual void reopenScreen(const QString& tabName) = 0;
};

// Restores a lost link to the local working copy while the program runs, and watches that link.
class LinkRecovery {
public:
    LinkRecovery(DatabaseConnections& connections, ScreenHost& host);

    // Tab of the work screen opened last; every screen-opening handler writes it.
    QString AktualniZalozka;
    // True only while a recovery runs; meanwhile other errors are swallowed by the error handler.
    bool ObnovaSpojeni = false;

    // The message the link check and the screens raise when they find the local link gone.
    static const QString kLostComLocalDB;

    // True for an error that starts a recovery: a lost link, or the message "LostComLocalDB".
    static bool isLostLocalLink(const std::exception& e);
    // The recovery branch of the error handler: recovers when not already recovering. Returns after the
    // link is back (one warning per failed attempt).
    void recover();
    // The periodic check of the local link; a lost link starts the recovery.
    void TimerKontrolaSpojeniTimer();

private:
    DatabaseConnections& connections_;
    ScreenHost& host_;
};

} // namespace vtx::fieldclient
