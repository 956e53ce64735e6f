/*
 * Finds a table's memo file, loads it whole into memory and cuts single memos out of it. The
 * constructor tries the lower-case extension, then the upper-case one, and only notes whether the
 * file opened. A missing file therefore becomes an error only when memo() meets a memo that does
 * not fit in its record. memo() reads nothing from disk: it decodes the pointer at the end of the
 * field and checks each position against the loaded bytes.
 */
#include "ParadoxMemoFile.h"

#include "vtx/platform/Error.h"

#include <QFile>
#include <QFileInfo>
#include <QtEndian>

namespace vtx::gridkit {

namespace {

constexpr int kPointerBytes = 10;
constexpr quint32 kBlockMask = 0xFFFFFF00;
// The pointer's low byte: a block of its own for one memo, else the memo's entry in a shared block.
constexpr int kOwnBlock = 0xFF;
constexpr char kOwnBlockType = 2;
constexpr char kSharedBlockType = 3;
constexpr int kOwnBlockHeader = 9;
constexpr int kSharedIndexStart = 12;
constexpr int kSharedIndexEntry = 5;
constexpr int kSharedUnit = 16;

} // namespace

ParadoxMemoFile::ParadoxMemoFile(const QString& tablePath) {
    const QFileInfo table(tablePath);
    path_ = table.path() + QLatin1Char('/') + table.completeBaseName() + QStringLiteral(".mb");
    // The extension's case as the file system has it.
    if (!QFileInfo::exists(path_))
        path_ = table.path() + QLatin1Char('/') + table.completeBaseName() + QStringLiteral(".MB");
    QFile file(path_);
    exists_ = file.open(QIODevice::ReadOnly);
    if (exists_)
        bytes_ = file.readAll();
}

QByteArray ParadoxMemoFile::memo(const char* fieldBytes, int fieldLength) const {
    const int leader = fieldLength - kPointerBytes;
    const char* pointer = fieldBytes + leader;
    const quint32 offset = qFromLittleEndian<quint32>(pointer);
    const qint64 length = qFromLittleEndian<quint32>(pointer + 4);
    // The record itself holds the whole memo, so the pointer's offset is not looked at. With a
    // 20-byte field the leader is 10 bytes, and a memo of 10 bytes or fewer ends here.
    if (length <= leader)
        return QByteArray(fieldBytes, int(length));
    const auto damaged = [this] {
        return Error(ErrorCode::Io,
                     QStringLiteral("The memo file %1 does not hold a memo of the table").arg(path_));
    };
    if (!exists_)
        throw damaged();
    const qint64 block = offset & kBlockMask;
    const int index = int(offset & ~kBlockMask);
    qint64 start = 0;
    if (index == kOwnBlock) {
        if (block + kOwnBlockHeader > bytes_.size() || bytes_[block] != kOwnBlockType)
            throw damaged();
        start = block + kOwnBlockHeader;
    } else {
        // Offset 0x1203 gives block 0x1200 and index 3, so the entry lies at 0x1200 + 12 + 15 =
        // 0x121B. If its first byte is 5, the memo starts 5 * 16 bytes into the block, at 0x1250.
        const qint64 entry = block + kSharedIndexStart + qint64(kSharedIndexEntry) * index;
        if (entry + kSharedIndexEntry > bytes_.size() || bytes_[block] != kSharedBlockType)
            throw damaged();
        // Read as unsigned, because a plain char of 0x80 or more could be negative and point
        // before the block.
        start = block + kSharedUnit * quint8(bytes_[entry]);
    }
    if (start + length > bytes_.size())
        throw damaged();
    return bytes_.mid(start, length);
}

} // namespace vtx::gridkit
