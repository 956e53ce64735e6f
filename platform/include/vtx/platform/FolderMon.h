#pragma once

#include <QFlags>
#include <QHash>
#include <QObject>
#include <QSet>
#include <QString>
#include <functional>

class QSocketNotifier;

namespace vtx {

// What happened to an entry of the watched folder.
enum class TFolderChange {
    New,     // "New": a file closed after it was written, or moved in (a folder: made or moved in)
    Removed, // "Removed": deleted or moved out
    Modified,
    OldName, // "Old Name": renamed inside the folder, the name it had
    NewName, // "New name": renamed inside the folder, the name it has now
};

// The name of a change kind as people read it ("New", "Removed", "Modified", "Old Name", "New name").
QString changeName(TFolderChange change);

// One change: the entry's name relative to the watched folder ("sub/photo.jpg" below a subfolder) and its
// kind.
struct TFolderItemInfo {
    QString Name;
    TFolderChange Action;
};

// What the monitor watches; the values are the ones the settings of older terminals hold.
enum class TMonitoredEvent {
    FileName = 1,   // files made, deleted, renamed
    DirName = 2,    // folders made, deleted, renamed
    Attributes = 4, // modes and owners
    Size = 8,       // a file's content changed
    LastWrite = 16, // likewise
    LastAccess = 32,
    Creation = 64, // reported with the attribute changes: the system keeps no creation time of its own
    Security = 256,
};
Q_DECLARE_FLAGS(TMonitoredEvents, TMonitoredEvent)

class TFolderMon;

// The system's watch of one folder (and of its subfolders when the monitor asks): an inotify descriptor read
// on the main thread whenever it has news, each change handed to the monitor at once. Destroying it removes
// the watch.
class TFolderMonWorker : public QObject {
    Q_OBJECT
public:
    // Raises "Reference to TFolderMon instance must be specified" without an owner, and when the folder
    // cannot be watched.
    explicit TFolderMonWorker(TFolderMon* owner);
    ~TFolderMonWorker() override;

    // The monitor no longer listens: the watch goes at once, no change is handed over any more.
    void detach();

private:
    void addWatch(const QString& relative);
    void addSubfolders(const QString& relative);
    void readChanges();
    // A file written without a name (O_TMPFILE, as QSaveFile does) and then linked into the folder is closed
    // under "#" and its inode number: the name it was made under, or `closed` itself.
    QString linkedName(const QString& closed) const;
    // Hands one change over; false when the monitor stopped listening meanwhile.
    bool report(const QString& name, TFolderChange change);

    TFolderMon* owner_;
    int fd_ = -1;
    QSocketNotifier* notifier_ = nullptr;
    QHash<int, QString> folders_; // watch descriptor -> folder relative to the watched one ("" for itself)
    QSet<QString> made_;          // files made since the watch began and not yet closed after writing
    QString root_;
    TMonitoredEvents events_;
    bool subtree_ = false;
};

// Watches a folder for changes and reports each to OnFolderEvent on the main thread. Settings change only
// while it is idle; a stop removes the watch at once, so nothing arrives after it.
class TFolderMon : public QObject {
    Q_OBJECT
public:
    explicit TFolderMon(QObject* parent = nullptr);
    ~TFolderMon() override; // stops monitoring first

    // Compared with the current folder whatever the letter case; a different one is refused while monitoring.
    void SetMonitoredFolder(const QString& folder);
    QString MonitoredFolder() const { return folder_; }
    // A different set is refused while monitoring.
    void SetMonitoredEvents(TMonitoredEvents events);
    TMonitoredEvents MonitoredEvents() const { return events_; }
    // Subfolders are watched too (off unless set); read when monitoring starts.
    void SetMonitorSubtree(bool subtree) { subtree_ = subtree; }
    bool MonitorSubtree() const { return subtree_; }

    // Nothing when already monitoring. Raises "Please specify event(s) to be monitored" for an empty set and
    // "Please supply valid/existing folder" for a folder that does not exist.
    void StartMonitoring();
    // Nothing when not monitoring.
    void StopMonitoring();
    bool IsMonitoring() const { return worker_ != nullptr; }

    std::function<void(TFolderMon& monitor, const TFolderItemInfo& change)> OnFolderEvent;
    std::function<void(TFolderMon& monitor)> OnMonitorStart;
    std::function<void(TFolderMon& monitor)> OnMonitorStop;

private:
    QString folder_;
    TMonitoredEvents events_;
    bool subtree_ = false;
    TFolderMonWorker* worker_ = nullptr;
};

} // namespace vtx

// Beside the other flag operators of the project: one in namespace vtx would hide those.
Q_DECLARE_OPERATORS_FOR_FLAGS(vtx::TMonitoredEvents)
