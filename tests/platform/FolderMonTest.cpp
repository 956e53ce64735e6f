// The folder monitor on real folders: what each change of a file gives, the errors of its settings, and that
// a stop ends the reports at once.

#include "vtx/platform/FolderMon.h"

#include "vtx/platform/Error.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <fcntl.h>
#include <functional>
#include <gtest/gtest.h>
#include <unistd.h>

using namespace vtx;

namespace {

// The file is closed on return, and that close is what completes the write for a monitor that
// waits for it.
void write(const QString& path, const QByteArray& content = "jpeg") {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(content);
}

// Lets the main loop run for a while, or until `done` says so.
void runFor(int ms, const std::function<bool()>& done = {}) {
    // Reports queued for this thread are delivered only while events are processed, so a plain
    // sleep would not do. `done` is asked after each round of events, so at least one round runs
    // even if it is true from the start. An empty `done` means the full time is used.
    for (QDeadlineTimer deadline(ms); !deadline.hasExpired();) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        if (done && done())
            return;
    }
}

// A monitor of its own temporary folder that writes down every change as "kind: name".
struct Watched {
    // Declared before the monitor, so it is destroyed after it: the monitor is gone by the time
    // its folder is deleted.
    QTemporaryDir dir;
    TFolderMon monitor;
    QStringList changes;

    // Sets the folder and the kind of event but does not start, so a test can first put files in
    // place or change the settings. The handler keeps a pointer to this object, which therefore
    // has to stay where it is.
    Watched() {
        monitor.SetMonitoredFolder(dir.path());
        monitor.SetMonitoredEvents(TMonitoredEvent::FileName);
        monitor.OnFolderEvent = [this](TFolderMon&, const TFolderItemInfo& change) {
            changes << changeName(change.Action) + QStringLiteral(": ") + change.Name;
        };
    }
    QString path(const QString& name) const { return dir.filePath(name); }
    // The changes once `count` of them are in (or after `ms`), and a little after, so that one too many
    // shows.
    QStringList await(int count, int ms = 3000) {
        // With a count of 0 the condition holds after the first round, so a case that expects
        // nothing only waits the 300 ms below. The list is not cleared here: a second call returns
        // the earlier changes as well.
        runFor(ms, [&] { return changes.size() >= count; });
        runFor(300);
        return changes;
    }
};

// An empty result means that the step raised no Error. Exceptions of other types pass through and
// fail the test.
QString errorOf(const std::function<void()>& step) {
    try {
        step();
    } catch (const Error& e) {
        return e.message();
    }
    return QString();
}

TEST(FolderMon, EachChangeOfAFileGivesItsKinds) {
    // Each row gets a monitor and folder of its own. `before` prepares files that must not be
    // reported, `change` acts while monitoring runs, and `expected` is the whole list in order, so
    // an additional or swapped report fails too.
    const struct {
        const char* name;
        std::function<void(Watched&, const QString& outside)> before; // before monitoring starts
        std::function<void(Watched&, const QString& outside)> change;
        QStringList expected;
    } cases[] = {
        {"a file written in chunks counts once it is closed",
         {},
         [](Watched& w, const QString&) {
             QFile file(w.path(QStringLiteral("IMG_0001.jpg")));
             ASSERT_TRUE(file.open(QIODevice::WriteOnly));
             file.write("first half");
             file.flush();
             // The flush hands the first half to the system, and the wait gives the monitor time
             // to report it. Without the wait the check below would hold simply because no events
             // had been processed yet.
             runFor(200);
             EXPECT_EQ(w.changes, QStringList()) << "nothing while the file is still written";
             file.write("second half");
             file.close();
         },
         {QStringLiteral("New: IMG_0001.jpg")}},
        {"a temporary file renamed into place",
         {},
         [](Watched& w, const QString&) {
             write(w.path(QStringLiteral("IMG_0002.jpg.tmp")));
             // The temporary file was closed before the rename, so it counts as a new file first.
             // The rename then adds a pair, old name before new name, which makes three reports
             // for one photo.
             ASSERT_TRUE(QFile::rename(w.path(QStringLiteral("IMG_0002.jpg.tmp")),
                                       w.path(QStringLiteral("IMG_0002.jpg"))));
         },
         {QStringLiteral("New: IMG_0002.jpg.tmp"), QStringLiteral("Old Name: IMG_0002.jpg.tmp"),
          QStringLiteral("New name: IMG_0002.jpg")}},
        {"a file written without a name and linked into place",
         {},
         [](Watched& w, const QString&) {
             // O_TMPFILE creates a file that has no name in the folder, so there is nothing to
             // report until linkat gives it one. The name then appears with the content already
             // complete, and exactly one "New" is expected.
             const int fd = ::open(QFile::encodeName(w.dir.path()).constData(), O_TMPFILE | O_WRONLY, 0600);
             ASSERT_GE(fd, 0);
             ASSERT_EQ(::write(fd, "jpeg", 4), 4);
             const QByteArray unnamed = "/proc/self/fd/" + QByteArray::number(fd);
             // The path under /proc/self/fd is a symbolic link. AT_SYMLINK_FOLLOW makes linkat
             // link the open file behind it; without the flag it would try to link the symbolic
             // link itself.
             ASSERT_EQ(::linkat(AT_FDCWD, unnamed.constData(), AT_FDCWD,
                                QFile::encodeName(w.path(QStringLiteral("IMG_0006.jpg"))).constData(),
                                AT_SYMLINK_FOLLOW),
                       0);
             ::close(fd);
         },
         {QStringLiteral("New: IMG_0006.jpg")}},
        {"a file moved in",
         [](Watched&, const QString& outside) { write(outside + QStringLiteral("/IMG_0003.jpg")); },
         [](Watched& w, const QString& outside) {
             // Only the arriving half of this rename happens in the watched folder, so it counts
             // as a new file, not as a new name.
             ASSERT_TRUE(QFile::rename(outside + QStringLiteral("/IMG_0003.jpg"),
                                       w.path(QStringLiteral("IMG_0003.jpg"))));
         },
         {QStringLiteral("New: IMG_0003.jpg")}},
        {"a file moved out",
         [](Watched& w, const QString&) { write(w.path(QStringLiteral("IMG_0004.jpg"))); },
         [](Watched& w, const QString& outside) {
             // The counterpart of moving in: the new name lies outside the watched folder, so the
             // file is reported as removed and no "Old Name" is expected.
             ASSERT_TRUE(QFile::rename(w.path(QStringLiteral("IMG_0004.jpg")),
                                       outside + QStringLiteral("/IMG_0004.jpg")));
         },
         {QStringLiteral("Removed: IMG_0004.jpg")}},
        {"a file deleted",
         [](Watched& w, const QString&) { write(w.path(QStringLiteral("IMG_0005.jpg"))); },
         [](Watched& w, const QString&) {
             ASSERT_TRUE(QFile::remove(w.path(QStringLiteral("IMG_0005.jpg"))));
         },
         {QStringLiteral("Removed: IMG_0005.jpg")}},
        {"a file renamed inside",
         [](Watched& w, const QString&) { write(w.path(QStringLiteral("a.jpg"))); },
         [](Watched& w, const QString&) {
             // Both halves of the rename fall in the watched folder, so they give the pair of
             // names instead of "Removed" and "New".
             ASSERT_TRUE(QFile::rename(w.path(QStringLiteral("a.jpg")), w.path(QStringLiteral("b.jpg"))));
         },
         {QStringLiteral("Old Name: a.jpg"), QStringLiteral("New name: b.jpg")}},
        {"an existing file written again is no new file",
         [](Watched& w, const QString&) { write(w.path(QStringLiteral("c.jpg"))); },
         [](Watched& w, const QString&) { write(w.path(QStringLiteral("c.jpg")), "other"); },
         {}},
        {"a subfolder is not watched unless asked",
         [](Watched& w, const QString&) { QDir(w.dir.path()).mkdir(QStringLiteral("sub")); },
         [](Watched& w, const QString&) { write(w.path(QStringLiteral("sub/d.jpg"))); },
         {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Watched w;
        QTemporaryDir outside;
        if (c.before)
            c.before(w, outside.path());
        // Must come after `before`: the files made there are then already present, and only what
        // `change` does is expected in the list.
        w.monitor.StartMonitoring();
        c.change(w, outside.path());
        EXPECT_EQ(w.await(int(c.expected.size())), c.expected);
    }
}

TEST(FolderMon, FolderNamesAndContentAreReportedWhenAsked) {
    // The same steps run for all three rows, so the differences in the lists come from the chosen
    // events alone. With FileName the new folder and the rewritten old.jpg stay silent; with
    // DirName only the folder shows; with LastWrite both files show, but not the folder.
    const struct {
        const char* name;
        TMonitoredEvents events;
        QStringList expected;
    } cases[] = {
        {"names only", TMonitoredEvent::FileName, {QStringLiteral("New: e.jpg")}},
        {"folder names", TMonitoredEvent::DirName, {QStringLiteral("New: fotky")}},
        {"content",
         TMonitoredEvent::LastWrite,
         {QStringLiteral("Modified: e.jpg"), QStringLiteral("Modified: old.jpg")}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Watched w;
        write(w.path(QStringLiteral("old.jpg")));
        // Replaces the FileName setting made by the constructor of Watched. This has to happen
        // before the start, since a running monitor refuses other events.
        w.monitor.SetMonitoredEvents(c.events);
        w.monitor.StartMonitoring();
        write(w.path(QStringLiteral("e.jpg")));
        runFor(100);
        QDir(w.dir.path()).mkdir(QStringLiteral("fotky"));
        write(w.path(QStringLiteral("old.jpg")), "again");
        EXPECT_EQ(w.await(int(c.expected.size())), c.expected);
    }
}

TEST(FolderMon, TheSubtreeNamesFilesBelowTheFolderAndFollowsNewSubfolders) {
    Watched w;
    QDir(w.dir.path()).mkpath(QStringLiteral("a/b"));
    w.monitor.SetMonitorSubtree(true);
    w.monitor.StartMonitoring();
    write(w.path(QStringLiteral("a/b/1.jpg")));
    // Waiting here ensures that the first report carries the path under "a", before that folder is
    // renamed below.
    ASSERT_EQ(w.await(1), QStringList{QStringLiteral("New: a/b/1.jpg")});
    QDir(w.dir.path()).mkdir(QStringLiteral("c"));
    // Gives the monitor time to notice the new subfolder before a file is written into it.
    runFor(100);
    write(w.path(QStringLiteral("c/2.jpg")));
    // The rename of the folder gives no report, as only file names are asked for. It must still
    // change the paths: the next file has to appear as z/b/3.jpg, not under "a".
    ASSERT_TRUE(QFile::rename(w.path(QStringLiteral("a")), w.path(QStringLiteral("z"))));
    write(w.path(QStringLiteral("z/b/3.jpg")));
    // The list still holds the report awaited earlier, so three entries are expected although two
    // files were written since.
    EXPECT_EQ(w.await(3), (QStringList{QStringLiteral("New: a/b/1.jpg"), QStringLiteral("New: c/2.jpg"),
                                       QStringLiteral("New: z/b/3.jpg")}));
}

TEST(FolderMon, SettingsAreRefusedWithTheirTexts) {
    Watched w;
    QStringList notices;
    w.monitor.OnMonitorStart = [&](TFolderMon&) { notices << QStringLiteral("start"); };
    w.monitor.OnMonitorStop = [&](TFolderMon&) { notices << QStringLiteral("stop"); };

    TFolderMon idle;
    idle.SetMonitoredFolder(w.dir.path());
    // The folder is valid but no events are set yet, so the missing events are what is refused.
    // Once they are set, the loop below reaches the check of the folder, with an empty path and
    // with one that does not exist.
    EXPECT_EQ(errorOf([&] { idle.StartMonitoring(); }),
              QStringLiteral("Please specify event(s) to be monitored"));
    idle.SetMonitoredEvents(TMonitoredEvent::FileName);
    for (const QString& folder : {QString(), w.path(QStringLiteral("missing"))}) {
        idle.SetMonitoredFolder(folder);
        EXPECT_EQ(errorOf([&] { idle.StartMonitoring(); }),
                  QStringLiteral("Please supply valid/existing folder"));
        EXPECT_FALSE(idle.IsMonitoring());
    }
    EXPECT_EQ(errorOf([] { TFolderMonWorker worker(nullptr); }),
              QStringLiteral("Reference to TFolderMon instance must be specified"));

    w.monitor.StopMonitoring(); // not monitoring: nothing
    w.monitor.StartMonitoring();
    w.monitor.StartMonitoring(); // already monitoring: nothing
    EXPECT_TRUE(w.monitor.IsMonitoring());
    // While monitoring runs, another folder or other events are refused. Setting the values
    // already in use is accepted, as the two checks further down show.
    EXPECT_EQ(
        errorOf([&] { w.monitor.SetMonitoredFolder(w.path(QStringLiteral("other"))); }),
        QStringLiteral("Currently still actively monitoring a folder. Please deactivate before changing "
                       "monitored folder."));
    EXPECT_EQ(errorOf([&] { w.monitor.SetMonitoredEvents(TMonitoredEvent::DirName); }),
              QStringLiteral("The monitor must be deactivated before changing the monitored event(s)"));
    EXPECT_EQ(errorOf([&] { w.monitor.SetMonitoredFolder(w.dir.path().toUpper()); }), QString())
        << "the same folder in other letters is no change";
    EXPECT_EQ(errorOf([&] { w.monitor.SetMonitoredEvents(TMonitoredEvent::FileName); }), QString());
    w.monitor.StopMonitoring();
    // The repeated start and the stop before any start gave no notice, so one of each remains.
    EXPECT_EQ(notices, (QStringList{QStringLiteral("start"), QStringLiteral("stop")}));
    // The change of events refused above goes through now that the monitor is stopped.
    w.monitor.SetMonitoredEvents(TMonitoredEvent::DirName);
    EXPECT_EQ(w.monitor.MonitoredEvents(), TMonitoredEvents(TMonitoredEvent::DirName));
}

TEST(FolderMon, NothingArrivesAfterAStop) {
    Watched w;
    w.monitor.StartMonitoring();
    write(w.path(QStringLiteral("1.jpg")));
    ASSERT_EQ(w.await(1), QStringList{QStringLiteral("New: 1.jpg")});
    w.monitor.StopMonitoring();
    write(w.path(QStringLiteral("2.jpg")));
    // Two entries are never expected, so this waits out the 500 ms and the 300 ms after it. A late
    // report of 2.jpg would show as a second entry.
    EXPECT_EQ(w.await(2, 500), QStringList{QStringLiteral("New: 1.jpg")});

    // A stop inside a report: the changes read with it are not handed over.
    w.changes.clear();
    // Replaces the handler set by Watched, so from here on the list holds bare names without the
    // kind.
    w.monitor.OnFolderEvent = [&](TFolderMon& monitor, const TFolderItemInfo& change) {
        w.changes << change.Name;
        monitor.StopMonitoring();
    };
    w.monitor.StartMonitoring();
    write(w.path(QStringLiteral("3.jpg")));
    // Both files are written before any events are processed, so the second change can already be
    // waiting when the handler stops the monitor at the first.
    write(w.path(QStringLiteral("4.jpg")));
    EXPECT_EQ(w.await(2, 500), QStringList{QStringLiteral("3.jpg")});
    EXPECT_FALSE(w.monitor.IsMonitoring());
}

} // namespace
