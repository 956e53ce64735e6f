/*
 * Reads the demo plant's text line by line into rows ready for insertion. A [Table] line sets the
 * current table and field list, and the lines after it are matched to those fields by position
 * until the next section. Each filled cell goes through expand, which hands its {name}
 * placeholders to placeholderValue. The first malformed line ends the parse with an Error that
 * carries its line number, so no partial list is returned.
 */
#include "DemoData.h"

#include "vtx/platform/Error.h"
#include "vtx/platform/PasswordHash.h"

#include <QRegularExpression>

namespace vtx::vtxdb {

namespace {

[[noreturn]] void fail(int line, const QString& what) {
    throw Error(ErrorCode::General, QStringLiteral("demo data line %1: %2").arg(line).arg(what));
}

QStringList cells(const QString& text) {
    QStringList out = text.split(QLatin1Char('|'));
    for (QString& cell : out)
        cell = cell.trimmed();
    return out;
}

QString placeholderValue(const QString& name, const DemoPlant& plant, int line) {
    static const QString passwordPrefix = QStringLiteral("password:");
    static const QRegularExpression relativeDate(QStringLiteral("^today(?:([+-])(\\d+))?$"));
    if (name == QLatin1String("documents"))
        return plant.documentFolder;
    if (name.startsWith(passwordPrefix)) {
        // The field client compares passwords in upper case.
        return hashPassword(name.mid(passwordPrefix.size()).toUpper());
    }
    const QRegularExpressionMatch date = relativeDate.match(name);
    if (date.hasMatch()) {
        // "today-7" captures "-" and "7" and gives the date a week before plant.today. Plain
        // "today" captures no number, toInt yields 0 and the date stays as it is.
        const int days = date.captured(2).toInt();
        return plant.today.addDays(date.captured(1) == QLatin1String("-") ? -days : days)
            .toString(Qt::ISODate);
    }
    fail(line, QStringLiteral("unknown placeholder {%1}").arg(name));
}

QString expand(const QString& cell, const DemoPlant& plant, int line) {
    static const QRegularExpression placeholder(QStringLiteral("\\{([^}]*)\\}"));
    QString out;
    // End of the last placeholder, so that the literal text between matches and after the final
    // one is copied unchanged.
    qsizetype copiedUpTo = 0;
    for (auto it = placeholder.globalMatch(cell); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        out += cell.mid(copiedUpTo, m.capturedStart() - copiedUpTo);
        out += placeholderValue(m.captured(1), plant, line);
        copiedUpTo = m.capturedEnd();
    }
    return out + cell.mid(copiedUpTo);
}

} // namespace

QList<DemoRow> parseDemoData(const DemoPlant& plant) {
    QList<DemoRow> rows;
    QString table;
    QStringList fields;
    const QStringList lines = plant.data.split(QLatin1Char('\n'));
    for (int i = 0; i < lines.size(); ++i) {
        const int line = i + 1;
        const QString text = lines[i].trimmed();
        if (text.isEmpty() || text.startsWith(QLatin1Char('#')))
            continue;
        if (text.startsWith(QLatin1Char('['))) {
            const qsizetype close = text.indexOf(QLatin1Char(']'));
            table = close > 0 ? text.mid(1, close - 1).trimmed() : QString();
            fields = close > 0 ? cells(text.mid(close + 1)) : QStringList();
            // A header without fields fails here too, because splitting empty text still gives one
            // empty cell.
            if (table.isEmpty() || fields.contains(QString()))
                fail(line, QStringLiteral("a section starts with [Table] Field | Field | ..."));
            continue;
        }
        if (table.isEmpty())
            fail(line, QStringLiteral("a row before the first [Table] line"));
        const QStringList values = cells(text);
        // Cells are split before placeholders are expanded, so a "|" inside an expanded value
        // cannot shift the columns. Empty cells count, which lets a row leave out a field in the
        // middle.
        if (values.size() != fields.size())
            fail(line, QStringLiteral("%1 values for the %2 fields of [%3]")
                           .arg(values.size())
                           .arg(fields.size())
                           .arg(table));
        DemoRow row{line, table, {}};
        for (int c = 0; c < fields.size(); ++c) {
            // The test looks at the cell as written; a placeholder that expands to empty text is
            // still stored.
            if (!values[c].isEmpty())
                row.values.insert(fields[c], expand(values[c], plant, line));
        }
        rows << row;
    }
    return rows;
}

} // namespace vtx::vtxdb
