/*
 * Builds small metafiles in memory as byte arrays for the picture tests. Both builders write the
 * drawing records into a buffer of their own first, because the header in front of them states
 * their total size, and then append them to the header. Everything is little-endian; a placeable
 * metafile counts sizes in 16-bit words, an enhanced one in bytes.
 */
#pragma once

#include <QByteArray>
#include <QColor>
#include <QDataStream>
#include <QIODevice>

namespace vtx::test {

// Small Windows metafiles made here, record by record: one rectangle filled with `fill`.

inline quint32 colourRef(const QColor& colour) {
    // Red goes into the lowest byte and blue into the third, so pure red is 0x0000FF and pure blue
    // 0xFF0000.
    return quint32(colour.red()) | quint32(colour.green()) << 8 | quint32(colour.blue()) << 16;
}

// A placeable metafile of width x height logical units at 1000 units per inch.
inline QByteArray placeableMetafile(qint16 width, qint16 height, const QColor& fill) {
    QByteArray records;
    QDataStream r(&records, QIODevice::WriteOnly);
    r.setByteOrder(QDataStream::LittleEndian);
    // A record starts with its own length in words: 4 + 2 + 2 + 2 bytes make 5. Parameters are
    // stored last one first, which is why height precedes width below.
    r << quint32(5) << quint16(0x020B) << qint16(0) << qint16(0);                      // SETWINDOWORG
    r << quint32(5) << quint16(0x020C) << height << width;                             // SETWINDOWEXT
    r << quint32(7) << quint16(0x02FC) << quint16(0) << colourRef(fill) << quint16(0); // CREATEBRUSHINDIRECT
    // Objects are numbered in the order of their creation, so 0 is the brush made just above.
    r << quint32(4) << quint16(0x012D) << quint16(0);                                  // SELECTOBJECT
    r << quint32(7) << quint16(0x041B) << height << width << qint16(0) << qint16(0);   // RECTANGLE
    r << quint32(3) << quint16(0);                                                     // EOF

    QByteArray file;
    QDataStream w(&file, QIODevice::WriteOnly);
    w.setByteOrder(QDataStream::LittleEndian);
    // The checksum is the XOR of these ten words, so a change to one of them needs no other edit.
    const quint16 words[] = {0xCDD7, 0x9AC6, 0, 0, 0, quint16(width), quint16(height), 1000, 0, 0};
    quint16 checksum = 0;
    for (quint16 word : words) {
        w << word;
        checksum ^= word;
    }
    w << checksum;
    // 9 words of standard header plus the records: 62 bytes are 31 words, which makes 40. The
    // placeable header in front is not counted.
    const quint32 totalWords = quint32(9 + records.size() / 2);
    // One object in the table, and 7 words for the largest record; a longer record added above
    // would have to raise that 7.
    w << quint16(1) << quint16(9) << quint16(0x0300) << totalWords << quint16(1) << quint32(7) << quint16(0);
    file.append(records);
    return file;
}

// An enhanced metafile of width x height pixels of a 96 dpi device.
inline QByteArray enhancedMetafile(qint32 width, qint32 height, const QColor& fill) {
    QByteArray records;
    QDataStream r(&records, QIODevice::WriteOnly);
    r.setByteOrder(QDataStream::LittleEndian);
    // The brush gets index 1, since index 0 is reserved for the metafile itself.
    r << quint32(39) << quint32(24) << quint32(1) << quint32(0) << colourRef(fill) << quint32(0); // brush
    r << quint32(37) << quint32(12) << quint32(1);                                                // select
    r << quint32(43) << quint32(24) << qint32(0) << qint32(0) << width << height;                 // rectangle
    r << quint32(14) << quint32(20) << quint32(0) << quint32(16) << quint32(20);                  // EOF

    // Integer division gives 26 instead of 26.46. Both sides use the same factor, so the
    // proportions stay: 200 x 100 pixels become 5200 x 2600.
    const qint32 hundredthsOfMm = 2540 / 96;
    QByteArray file;
    QDataStream w(&file, QIODevice::WriteOnly);
    w.setByteOrder(QDataStream::LittleEndian);
    w << quint32(1) << quint32(88);
    // Bounds include their last pixel, hence 199 and 99 for a picture of 200 x 100.
    w << qint32(0) << qint32(0) << width - 1 << height - 1;                                     // bounds
    w << qint32(0) << qint32(0) << width * hundredthsOfMm << height * hundredthsOfMm;           // frame
    // The 5 counts the header as a record besides the four above; the size is 88 + 80 = 168 bytes.
    w << quint32(0x464D4520) << quint32(0x10000) << quint32(88 + records.size()) << quint32(5); // signature..
    w << quint16(2) << quint16(0) << quint32(0) << quint32(0) << quint32(0);
    w << qint32(1024) << qint32(768) << qint32(271) << qint32(203); // device pixels and millimetres
    file.append(records);
    return file;
}

} // namespace vtx::test
