/*
 * Reports changes in a folder, and in its subfolders if asked, by turning Linux inotify records
 * into New, Removed, Modified and rename events. StartMonitoring creates a TFolderMonWorker, which
 * copies the settings, sets the watches and hands its descriptor to a QSocketNotifier; readChanges
 * then runs from the Qt event loop and calls OnFolderEvent through report. folders_ maps a watch
 * number to a path relative to the root, and made_ holds new files not yet closed after writing. A
 * handler may stop the monitor in the middle of a read, so detach clears owner_ and the loops test
 * it.
 */
#include "vtx/platform/FolderMon.h"

#include "vtx/platform/Error.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QSocketNotifier>
#include <cerrno>
#include <cstring>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace vtx {

namespace {

constexpr std::size_t kBufferSize = 32768;

constexpr TMonitoredEvents kNames = TMonitoredEvent::FileName | TMonitoredEvent::DirName;
constexpr TMonitoredEvents kContent = TMonitoredEvent::Size | TMonitoredEvent::LastWrite;
constexpr TMonitoredEvents kAttributes =
    TMonitoredEvent::Attributes | TMonitoredEvent::Creation | TMonitoredEvent::Security;

// The system's events behind the monitored ones. Names always need the making and the closing of files: a
// file counts as new only once it is closed after writing.
uint32_t inotifyMask(TMonitoredEvents events, bool subtree) {
    uint32_t mask = IN_ONLYDIR;
    if (events & kNames)
        mask |= IN_CREATE | IN_CLOSE_WRITE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO;
    if (subtree)
        mask |=
            IN_CREATE | IN_MOVED_FROM | IN_MOVED_TO; // subfolders made, moved in or out are watched or let go
    // With content alone, IN_CREATE still fills made_, where linkedName finds the real name of a
    // file that was linked after its opening.
    if (events & kContent)
        mask |= IN_CREATE | IN_CLOSE_WRITE;
    if (events & kAttributes)
        mask |= IN_ATTRIB;
    if (events & TMonitoredEvent::LastAccess)
        mask |= IN_ACCESS;
    return mask;
}

QString joined(const QString& folder, const QString& name) {
    return folder.isEmpty() ? name : folder + QLatin1Char('/') + name;
}

// The added slash keeps "ab" out of "a": only "a" itself and paths such as "a/c" are within "a".
bool within(const QString& path, const QString& folder) {
    return path == folder || path.startsWith(folder + QLatin1Char('/'));
}

} // namespace

QString changeName(TFolderChange change) {
    switch (change) {
    case TFolderChange::New:
        return QStringLiteral("New");
    case TFolderChange::Removed:
        return QStringLiteral("Removed");
    case TFolderChange::Modified:
        return QStringLiteral("Modified");
    case TFolderChange::OldName:
        return QStringLiteral("Old Name");
    case TFolderChange::NewName:
        break;
    }
    return QStringLiteral("New name");
}

TFolderMonWorker::TFolderMonWorker(TFolderMon* owner) : QObject(owner), owner_(owner) {
    if (!owner)
        throw Error(ErrorCode::InvalidState,
                    QStringLiteral("Reference to TFolderMon instance must be specified"));
    root_ = QDir(owner->MonitoredFolder()).absolutePath();
    events_ = owner->MonitoredEvents();
    subtree_ = owner->MonitorSubtree();
    // Non-blocking, so that readChanges can read until nothing is left without hanging the event
    // loop; close-on-exec keeps the descriptor out of started programs.
    fd_ = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (fd_ < 0)
        throw Error(
            ErrorCode::Io,
            QStringLiteral("cannot watch %1: %2").arg(root_, QString::fromLocal8Bit(std::strerror(errno))));
    // The destructor does not run when a constructor throws, so the descriptor must be closed
    // here.
    try {
        addWatch(QString());
        if (subtree_)
            addSubfolders(QString());
    } catch (...) {
        ::close(fd_);
        throw;
    }
    notifier_ = new QSocketNotifier(fd_, QSocketNotifier::Read, this);
    connect(notifier_, &QSocketNotifier::activated, this, &TFolderMonWorker::readChanges);
}

TFolderMonWorker::~TFolderMonWorker() {
    detach();
}

// Can run twice, from StopMonitoring and again from the destructor: the second time fd_ is -1. The
// notifier is switched off before the close, since the system may reuse the number for another
// file.
void TFolderMonWorker::detach() {
    owner_ = nullptr;
    if (fd_ < 0)
        return;
    notifier_->setEnabled(false);
    ::close(fd_); // the watches go with the descriptor
    fd_ = -1;
}

// inotify gives the same number for a folder already watched, so a second call merely stores its
// path again. Only a failure on the root throws.
void TFolderMonWorker::addWatch(const QString& relative) {
    const QByteArray path = QFile::encodeName(joined(root_, relative));
    const int wd = inotify_add_watch(fd_, path.constData(), inotifyMask(events_, subtree_));
    if (wd < 0) {
        if (relative.isEmpty())
            throw Error(ErrorCode::Io, QStringLiteral("cannot watch %1: %2")
                                           .arg(root_, QString::fromLocal8Bit(std::strerror(errno))));
        return; // a subfolder gone meanwhile, or one we may not read
    }
    folders_.insert(wd, relative);
}

void TFolderMonWorker::addSubfolders(const QString& relative) {
    QDirIterator it(joined(root_, relative), QDir::Dirs | QDir::NoDotAndDotDot | QDir::NoSymLinks,
                    QDirIterator::Subdirectories);
    while (it.hasNext())
        addWatch(QDir(root_).relativeFilePath(it.next()));
}

// A file opened without a name (O_TMPFILE) and linked later closes as "#" and its inode number.
// For "sub/#1234" the number 1234 is compared with the inodes of the files in made_, and
// "sub/a.txt" is returned if its inode matches; without a match the given name comes back.
QString TFolderMonWorker::linkedName(const QString& closed) const {
    const QString base = closed.section(QLatin1Char('/'), -1);
    bool number = false;
    const qulonglong inode = base.mid(1).toULongLong(&number);
    if (!base.startsWith(QLatin1Char('#')) || !number)
        return closed;
    for (const QString& made : made_) {
        struct stat st {};
        if (::stat(QFile::encodeName(joined(root_, made)).constData(), &st) == 0 && st.st_ino == inode)
            return made;
    }
    return closed;
}

// False means that the monitor was stopped through detach, perhaps by this very handler. Without a
// handler the result is still true while there is an owner.
bool TFolderMonWorker::report(const QString& name, TFolderChange change) {
    if (owner_ && owner_->OnFolderEvent)
        owner_->OnFolderEvent(*owner_, TFolderItemInfo{name, change});
    return owner_ != nullptr;
}

void TFolderMonWorker::readChanges() {
    alignas(inotify_event) char buffer[kBufferSize];
    while (owner_ && fd_ >= 0) {
        const ssize_t length = ::read(fd_, buffer, sizeof buffer);
        if (length <= 0)
            return;            // nothing more for now (EAGAIN), or the descriptor went
        QSet<uint32_t> paired; // cookies of renames already reported with their old name
        for (ssize_t at = 0; at < length && owner_;) {
            const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
            // The position moves on before the record is handled, so that continue cannot repeat
            // it and the search for the other half of a rename starts behind it.
            at += ssize_t(sizeof(inotify_event) + event->len);
            if (event->mask & IN_IGNORED) {
                folders_.remove(event->wd);
                continue;
            }
            if (event->len == 0 || !folders_.contains(event->wd))
                continue; // the folder itself, or one let go meanwhile
            const QString name = joined(folders_.value(event->wd), QFile::decodeName(event->name));
            const bool folder = event->mask & IN_ISDIR;
            const bool names = events_ & (folder ? TMonitoredEvent::DirName : TMonitoredEvent::FileName);
            bool going = true;
            if (event->mask & IN_CREATE) {
                // The watch comes before the walk: a subfolder made in between is found by one or
                // the other.
                if (folder && subtree_) {
                    addWatch(name);
                    addSubfolders(name);
                }
                if (folder && names)
                    going = report(name, TFolderChange::New);
                else if (!folder)
                    made_.insert(name);
            } else if (event->mask & IN_CLOSE_WRITE) {
                // With FileName and Size monitored, creating and closing "a.txt" gives New, and
                // the next write and close gives Modified; with Size alone both give Modified.
                const QString file = made_.contains(name) ? name : linkedName(name);
                if (made_.remove(file) && (events_ & TMonitoredEvent::FileName))
                    going = report(file, TFolderChange::New);
                else if (events_ & kContent)
                    going = report(file, TFolderChange::Modified);
            } else if (event->mask & IN_DELETE) {
                made_.remove(name);
                if (names)
                    going = report(name, TFolderChange::Removed);
            } else if (event->mask & IN_MOVED_FROM) {
                // The new name follows in the same read when the entry stays below the watched folder.
                QString newName;
                // Looks ahead without moving at; the two records of a rename share a cookie. If
                // the second is not in this read, the move is reported as Removed, and an
                // IN_MOVED_TO in a later read as New.
                for (ssize_t next = at; next < length;) {
                    const auto* other = reinterpret_cast<const inotify_event*>(buffer + next);
                    next += ssize_t(sizeof(inotify_event) + other->len);
                    if ((other->mask & IN_MOVED_TO) && other->cookie == event->cookie &&
                        folders_.contains(other->wd)) {
                        newName = joined(folders_.value(other->wd), QFile::decodeName(other->name));
                        break;
                    }
                }
                const bool wasMade = made_.remove(name);
                if (!newName.isEmpty()) {
                    // A file renamed before it is closed closes under its new name, so made_ must
                    // follow the rename for it to count as new then.
                    paired.insert(event->cookie);
                    if (wasMade)
                        made_.insert(newName);
                    // Watches follow a renamed folder, but folders_ holds paths. Renaming "a" to
                    // "b" turns "a" into "b" and "a/c" into "b/c", while "ab" stays.
                    if (folder)
                        for (auto it = folders_.begin(); it != folders_.end(); ++it)
                            if (within(it.value(), name))
                                it.value() = newName + it.value().mid(name.size());
                    going = !names ||
                            (report(name, TFolderChange::OldName) && report(newName, TFolderChange::NewName));
                } else {
                    // A watch would also follow a folder moved away and report its changes under
                    // the old path. The entries leave folders_ only when IN_IGNORED arrives, so
                    // the loop does not change the map it walks.
                    if (folder)
                        for (auto it = folders_.begin(); it != folders_.end(); ++it)
                            if (within(it.value(), name))
                                inotify_rm_watch(fd_, it.key());
                    if (names)
                        going = report(name, TFolderChange::Removed);
                }
            } else if (event->mask & IN_MOVED_TO) {
                if (paired.contains(event->cookie))
                    continue;
                if (folder && subtree_) {
                    addWatch(name);
                    addSubfolders(name);
                }
                if (names)
                    going = report(name, TFolderChange::New);
            } else if (event->mask & IN_ATTRIB) {
                if (events_ & kAttributes)
                    going = report(name, TFolderChange::Modified);
            } else if (event->mask & IN_ACCESS) {
                if (events_ & TMonitoredEvent::LastAccess)
                    going = report(name, TFolderChange::Modified);
            }
            // The monitor was stopped by the handler, so the rest of the buffer is dropped.
            if (!going)
                return;
        }
    }
}

TFolderMon::TFolderMon(QObject* parent) : QObject(parent) {
}

TFolderMon::~TFolderMon() {
    StopMonitoring();
}

void TFolderMon::SetMonitoredFolder(const QString& folder) {
    if (folder.compare(folder_, Qt::CaseInsensitive) == 0)
        return;
    if (IsMonitoring())
        throw Error(ErrorCode::InvalidState,
                    QStringLiteral("Currently still actively monitoring a folder. Please "
                                   "deactivate before changing monitored folder."));
    folder_ = folder;
}

void TFolderMon::SetMonitoredEvents(TMonitoredEvents events) {
    // An unchanged value is accepted even while monitoring. The worker works with its own copy, so
    // a real change would not reach it.
    if (events == events_)
        return;
    if (IsMonitoring())
        throw Error(ErrorCode::InvalidState,
                    QStringLiteral("The monitor must be deactivated before changing the monitored event(s)"));
    events_ = events;
}

void TFolderMon::StartMonitoring() {
    if (IsMonitoring())
        return;
    if (!events_)
        throw Error(ErrorCode::InvalidState, QStringLiteral("Please specify event(s) to be monitored"));
    if (folder_.isEmpty() || !QFileInfo(folder_).isDir())
        throw Error(ErrorCode::NotFound, QStringLiteral("Please supply valid/existing folder"));
    worker_ = new TFolderMonWorker(this);
    if (OnMonitorStart)
        OnMonitorStart(*this);
}

void TFolderMon::StopMonitoring() {
    if (!IsMonitoring())
        return;
    // worker_ is emptied before OnMonitorStop is called. detach ends the reports at once, while
    // the deletion waits for the event loop.
    TFolderMonWorker* worker = std::exchange(worker_, nullptr);
    worker->detach();
    worker->deleteLater(); // it may be handing over the change that stopped it
    if (OnMonitorStop)
        OnMonitorStop(*this);
}

} // namespace vtx
