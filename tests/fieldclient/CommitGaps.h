#pragma once

#include "vtx/db/Database.h"

#include <QSqlDriver>
#include <QString>
#include <cstring>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

namespace vtx::test {

// Where the first try of a push breaks off.
enum class Gap {
    BeforeCentralCommit,  // the central database refuses the push's last write
    LinkDropsInCommit,    // the server ends the connection while it commits
    BetweenCommits,       // the working copy refuses the local side after the central commit
    AfterBothCommits,     // the program is killed after both commits, before the terminal's files are deleted
    KilledBetweenCommits, // the program is killed after the central commit, before the local one
    KilledWhileCopying,   // the program is killed while the push copies its files, before the central commit
};

inline const char* gapName(Gap gap) {
    static const char* names[] = {"BeforeCentralCommit", "LinkDropsInCommit",    "BetweenCommits",
                                  "AfterBothCommits",    "KilledBetweenCommits", "KilledWhileCopying"};
    return names[int(gap)];
}

inline bool centralCommitted(Gap gap) {
    return gap != Gap::BeforeCentralCommit && gap != Gap::LinkDropsInCommit && gap != Gap::KilledWhileCopying;
}

namespace commitgaps {

constexpr int kKilled = 9;
constexpr int kSurvived = 0;
inline const char* killAt = nullptr;
inline int killAtTime = 1;

// Ends the process the moment the working copy is asked to run a statement containing `killAt` for the
// `killAtTime`th time.
inline int killOnStatement(unsigned type, void*, void*, void* sql) {
    if (type == SQLITE_TRACE_STMT && killAt && std::strstr(static_cast<const char*>(sql), killAt) &&
        --killAtTime == 0)
        _exit(kKilled);
    return 0;
}

// The first try in a child process that is killed at the statement's `time`th run; the exit code of the
// child.
inline int firstTryKilledAt(db::Database& local, const char* statement, const std::function<void()>& firstTry,
                            int time = 1) {
    const pid_t child = fork();
    if (child == 0) {
        killAt = statement;
        killAtTime = time;
        const QVariant handle = local.connection().driver()->handle();
        sqlite3_trace_v2(*static_cast<sqlite3* const*>(handle.data()), SQLITE_TRACE_STMT, &killOnStatement,
                         nullptr);
        try {
            firstTry();
        } catch (...) {
        }
        _exit(kSurvived);
    }
    int status = 0;
    waitpid(child, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

inline void centralTrigger(db::Database& central, const char* function, bool atCommit) {
    const QString trigger =
        atCommit ? QStringLiteral(R"(CREATE CONSTRAINT TRIGGER "gap" AFTER INSERT ON "PushKeys" DEFERRABLE )"
                                  R"(INITIALLY DEFERRED FOR EACH ROW EXECUTE FUNCTION "%1"())")
                 : QStringLiteral(R"(CREATE TRIGGER "gap" BEFORE INSERT ON "PushKeys" FOR EACH ROW )"
                                  R"(EXECUTE FUNCTION "%1"())");
    central.exec(trigger.arg(QString::fromLatin1(function)));
}

} // namespace commitgaps

// The functions the central triggers of the gaps call; once per central database (PostgreSQL).
inline void installCommitGaps(db::Database& central) {
    central.exec(
        QStringLiteral(R"(CREATE FUNCTION "gap_fail"() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN )"
                       R"(RAISE EXCEPTION 'odmítnuto'; END $$)"));
    central.exec(
        QStringLiteral(R"(CREATE FUNCTION "gap_drop"() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN )"
                       R"(PERFORM pg_terminate_backend(pg_backend_pid()); RETURN NULL; END $$)"));
}

// Makes the first try of a push of a row of `localTable` and breaks it off at `gap`; then the program starts
// again (`restart` connects both databases anew) and the failures are taken away. `files`: how many files the
// push copies; with files, a kill after both commits meets the deletion of the terminal's files (without,
// that try runs to its end), and a kill while copying comes when the push notes its last file, after it made
// the folder and copied the others.
inline void breakOffPush(Gap gap, std::unique_ptr<db::Database>& local,
                         std::unique_ptr<db::Database>& central, const QString& localTable, int files,
                         const std::function<void()>& firstTry, const std::function<void()>& restart) {
    using namespace commitgaps;
    switch (gap) {
    case Gap::BeforeCentralCommit:
        centralTrigger(*central, "gap_fail", false);
        firstTry();
        break;
    case Gap::LinkDropsInCommit:
        centralTrigger(*central, "gap_drop", true);
        firstTry();
        break;
    case Gap::BetweenCommits:
        local->exec(
            QStringLiteral(
                R"(CREATE TRIGGER "gap" BEFORE DELETE ON "%1" BEGIN SELECT RAISE(ABORT, 'disk plný'); END)")
                .arg(localTable));
        firstTry();
        break;
    case Gap::AfterBothCommits:
        EXPECT_EQ(firstTryKilledAt(*local, R"(FROM "vtx_push_copy" WHERE "Committed")", firstTry),
                  files > 0 ? kKilled : kSurvived);
        break;
    case Gap::KilledWhileCopying:
        EXPECT_EQ(firstTryKilledAt(*local, R"(INSERT INTO "vtx_push_copy")", firstTry, files + 1), kKilled);
        break;
    case Gap::KilledBetweenCommits:
        EXPECT_EQ(firstTryKilledAt(*local, qPrintable(QStringLiteral(R"(DELETE FROM "%1")").arg(localTable)),
                                   firstTry),
                  kKilled);
        break;
    }
    restart();
    central->exec(QStringLiteral(R"(DROP TRIGGER IF EXISTS "gap" ON "PushKeys")"));
    local->exec(QStringLiteral(R"(DROP TRIGGER IF EXISTS "gap")"));
}

} // namespace vtx::test
