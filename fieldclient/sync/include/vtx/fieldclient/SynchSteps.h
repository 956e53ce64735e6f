#pragma once

#include <QString>
#include <functional>
#include <map>

namespace vtx::db {
class Database;
}

namespace vtx::fieldclient {

struct TPrihlaseni;

// The steps of a synchronisation run, numbered in the order the run takes them.
enum class SynchKrok {
    Param = 0,
    Stroje = 1,
    MatCis = 2,
    Uis = 3,
    UisParam = 4,
    UiStRightFiltry = 5,
    Dokumenty = 6,
    Soucasti = 7,
    DGoStavy = 8,
    TypHlas = 9,
    CisTypRes = 10,
    CisProstoj = 11,
    TypOpr1 = 12,
    TypOpr2 = 13,
    TypOpr3 = 14,
    TypOpr4 = 15,
    TypOpr5 = 16,
    TypOpr6 = 17,
    CisSklUmist = 18,
    Partneri = 19,
    Pracovnici = 20,
    PracRights = 21,
    UisFiltr = 22,
    StrojePartneri = 23,
    CisDrPnastr = 24,
    CisSklad = 25,
    SkladRights = 26,
    DruhyPoh = 27,
    StupneUdrzby = 28,
    Umisteni = 29,
    Plan = 30,
    Hlaseni = 31,
    NevyrizenaHlaseni = 32,
    DenikDg = 33,
    DGoOdecty = 34,
    PohNastr = 35,
    Udrzby = 36,
    Prijemky = 37,
    Prevodky = 38,
    Vydejky = 39,
    Inventura = 40,
};

// Where the steps of a run report; the synchronisation screen's log list implements it. Copy loops report
// after every row, so an implementation that keeps the window responsive does it here.
class SynchLog {
public:
    virtual ~SynchLog() = default;
    virtual void LogSynchKrok(const QString& name) = 0;
    virtual void LogSynchOK(const QString& name, int count) = 0;
    virtual void LogSynchChyba(const QString& name, const QString& message) = 0;
    // A heading or a blank line of the run itself, without an image; it becomes the current line.
    virtual void LogSynchRadek(const QString& /*text*/) {}
    // A row of an upload step that stays on the terminal: a failed line of its own under the step's line,
    // which stays the current one.
    virtual void LogSynchChybaRadku(const QString& name, const QString& message) {
        LogSynchChyba(name, message);
    }
};

// What a step works with.
struct SynchContext {
    db::Database& local;
    db::Database& central;
    SynchLog& log;
    TPrihlaseni& prihlaseni; // the logged-in user, whose parameters a code-list step reloads
    bool automatic = false;  // run by the timer, not by the button
    // Told after a step has replaced a local table's rows, so datasets and screens on it read them again.
    std::function<void(const QString& localTable)> tableReplaced;
};

using SynchStepRun = std::function<void(SynchContext&)>;

// Which procedure carries out each step. The downloads register theirs, each push its upload step; a step
// that nothing registered is not part of this build.
class SynchSteps {
public:
    void add(SynchKrok krok, SynchStepRun run);
    const SynchStepRun* find(SynchKrok krok) const;

private:
    std::map<SynchKrok, SynchStepRun> runs_;
};

} // namespace vtx::fieldclient
