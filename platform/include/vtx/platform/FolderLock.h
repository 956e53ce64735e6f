#pragma once

#include <QString>

namespace vtx {

// An advisory lock that one process at a time holds on a folder, whichever user runs it. It is taken on the
// folder itself, so nothing is written into the folder; the system releases it when the holder ends, even by
// a crash. Only processes that ask for it are kept out.
class FolderLock {
public:
    explicit FolderLock(QString folder) : folder_(std::move(folder)) {}
    ~FolderLock();
    FolderLock(const FolderLock&) = delete;
    FolderLock& operator=(const FolderLock&) = delete;

    // True when this object now holds the lock; false at once when another holder has it. Raises
    // Error(ErrorCode::Io) when the folder cannot be opened.
    bool tryLock();
    void unlock();
    bool isLocked() const { return fd_ >= 0; }

private:
    QString folder_;
    int fd_ = -1;
};

} // namespace vtx
