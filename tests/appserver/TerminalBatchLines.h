/*
 * Builds one semicolon-separated line for the parser tests, starting from values that all convert
 * and replacing only what a test wants to break. No line end is added, so the caller chooses it.
 */
#pragma once

#include <QByteArray>
#include <QList>
#include <initializer_list>
#include <utility>

namespace vtx::test {

// A good terminal receipt line in cp1250; each change puts another text into one field (counted from 1), and
// fields cuts or pads the line to that many fields.
inline QByteArray terminalLine(std::initializer_list<std::pair<int, QByteArray>> changes = {},
                               int fields = 35) {
    // Field 28 is written as two literals because the digits after \xa0 would otherwise be read as
    // part of the hex escape; the byte is a no-break space in cp1250, used here between thousands.
    QList<QByteArray> values = {"11",
                                "7",
                                "1",
                                "5.3.2019",
                                "7:04",
                                "0042",
                                "",
                                "123",
                                "OBJ",
                                "h1",
                                "h2",
                                "NS",
                                "M1",
                                "K1",
                                "2,5",
                                "ks",
                                "S1",
                                "A1",
                                "B1",
                                "1.1.2019",
                                "p1",
                                "p2",
                                "p3",
                                "",
                                "",
                                "9",
                                "EB",
                                "1\xa0"
                                "234,5",
                                "P1",
                                "S1",
                                "S2",
                                "99",
                                "5.3.2019",
                                "07:04:09",
                                "5.3.2019 7:04"};
    // A field number must lie between 1 and 35: the changes go in before the resize, so padded
    // fields cannot be set.
    for (const auto& [field, text] : changes)
        values[field - 1] = text;
    // 34 drops the last value, 36 adds an empty one and so ends the line with an extra semicolon.
    values.resize(fields);
    return values.join(';');
}

} // namespace vtx::test
