#pragma once

#include <QList>
#include <QString>
#include <QVariant>
#include <functional>
#include <optional>

namespace vtx::db {
class Database;
}

namespace vtx::fieldclient {

// The message that a push or a posting leaves for its caller; empty: nothing to report. Cleared by every
// push.
extern QString ZpravaSynch;

// Appends a line to ZpravaSynch.
void pridatZpravu(const QString& text);

// The files one push copies into central folders. A copy is recorded centrally with the push's key in the
// same transaction as the push's rows; its terminal file is deleted only after both databases committed.
class PushFiles {
public:
    // Told of every file (with its source) and every topmost folder (source empty) before it is made, so that
    // a try that ends before its central commit leaves a note of what to take away again.
    using Planned = std::function<void(const QString& source, const QString& target)>;
    explicit PushFiles(Planned planned = {}) : planned_(std::move(planned)) {}

    // Copies the terminal's file `source` into `folder` (made with its missing parents) under its own name; a
    // file of that name already there with other content keeps its place and the copy gets a new name, one
    // with the same content is this file's copy from an earlier try. Returns the target path. Raises when
    // the folder cannot be made or the copy fails; the file then has no copy and its source stays.
    QString copy(const QString& source, const QString& folder);
    // Makes the folder with its missing parents; false when it does not exist afterwards.
    bool makeFolder(const QString& folder);

    struct Copy {
        QString source;
        QString target;
        bool made; // by this try, so removed again when the central side does not commit
    };
    const QList<Copy>& copies() const { return copies_; }
    // The topmost folders this try made, removed again (where empty) when the central side does not commit.
    const QStringList& folders() const { return folders_; }
    // Whether this try noted anything it was going to make.
    bool noted() const { return noted_; }

private:
    void plan(const QString& source, const QString& target);

    Planned planned_;
    bool noted_ = false;
    QList<Copy> copies_;
    QStringList folders_;
};

// The central row a pushed local row produced.
struct CentralRow {
    QString table;
    QVariant row; // its number
};

struct PushResult {
    CentralRow central;
    bool earlier = false; // an earlier try had applied the row; this one only finished it locally
};

// The one way a local row reaches the central database without being lost or written twice. The row is named
// by its push key (the key field of its local table). When the central database has recorded that key, an
// earlier try applied the row: nothing is written centrally again. Otherwise `write` does the central writes
// in the central transaction and returns the central row, or nullopt when the row does not apply (both
// transactions roll back, the row stays); the key, the central row and the file copies are recorded in the
// same transaction, which commits first. Then, in the local transaction, the local row is deleted and
// `finish` does the rest of the local side (deletes or repoints what belonged to the row); the local commit
// follows. The files copied are deleted on the terminal last; a file that cannot be deleted then is deleted
// at the next push. Both transactions are the push's own: none may be open on either database. Raises what a
// step raised, after both rolled back.
std::optional<PushResult> pushRow(db::Database& local, db::Database& central, const QString& localTable,
                                  const QString& key,
                                  const std::function<std::optional<CentralRow>(PushFiles&)>& write,
                                  const std::function<void(const PushResult&)>& finish = {});

// The keys of a local table's rows in the order of `orderBy`. Rows saved before the table had keys get one
// first, committed at once, so that a retry meets the same key.
QStringList pushKeys(db::Database& local, const QString& localTable, const QStringList& orderBy);
// The same for the one row whose `field` holds `value`; empty when there is no such row.
QString pushKeyOf(db::Database& local, const QString& localTable, const QString& field,
                  const QVariant& value);

// Deletes the terminal files whose copies were committed by pushes that could not delete them.
void deleteCopiedSources(db::Database& local);

} // namespace vtx::fieldclient
