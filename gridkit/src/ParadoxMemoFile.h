#pragma once

#include <QByteArray>
#include <QString>

namespace vtx::gridkit {

// The memo file (".mb") of a Paradox table, read by its own format: pxlib 0.6.8 crashes opening one for
// reading, and without it gives a memo longer than the part kept in the record as empty.
class ParadoxMemoFile {
public:
    // The memo file beside the table; a table without one has only memos that fit in their records.
    explicit ParadoxMemoFile(const QString& tablePath);

    // The whole memo of a memo field's bytes in a record: the memo's start, then its 10-byte pointer into
    // the memo file. Raises vtx::Error when the memo file is missing or does not hold the memo.
    QByteArray memo(const char* fieldBytes, int fieldLength) const;

private:
    QString path_;
    QByteArray bytes_;
    bool exists_ = false;
};

} // namespace vtx::gridkit
