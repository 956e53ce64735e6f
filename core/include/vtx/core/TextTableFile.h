#pragma once

#include "vtx/platform/CodePage.h"

#include <QByteArray>
#include <QSaveFile>
#include <QString>
#include <QStringList>

namespace vtx::core {

// How a text table is laid out on disk. The defaults are those of the files Windows programs on the site
// read: TAB separated, cp1250, CR LF.
struct TextTableFormat {
    QChar separator = QLatin1Char('\t');
    TextEncoding encoding = TextEncoding::Cp1250;
    QByteArray lineEnd = "\r\n";
    // A value holding a line break is quoted too, so that it does not split its record.
    bool quoteLineBreaks = false;
};

// Every double quote doubled; the value then wrapped in double quotes when it holds a double quote or the
// separator (or, when asked, a line break).
QString QuoteCsvValue(const QString& value, QChar separator, bool quoteLineBreaks = false);
// The same for UTF-8 text and a separator in ASCII, appended to out.
void appendQuotedCsv(QByteArray& out, QByteArrayView utf8, char separator, bool quoteLineBreaks = false);

// A text table written line by line into a temporary file in the target's folder, which takes the target's
// name only when commit() is called: a failure midway leaves the previous file as it was and no temporary
// file behind. Raises Error(ErrorCode::Io) when the file cannot be created or written.
class TextTableFile {
public:
    TextTableFile(const QString& path, TextTableFormat format = {});

    const TextTableFormat& format() const { return format_; }
    QString quote(const QString& value) const;
    // The cells as they are, separated and ended by the format's line end. A character the encoding cannot
    // hold becomes "?".
    void writeLine(const QStringList& cells);
    // A line already made, in UTF-8, without its end.
    void writeUtf8Line(QByteArrayView line);
    void commit();

private:
    void flush();

    TextTableFormat format_;
    QSaveFile file_;
    QByteArray pending_; // UTF-8, converted in blocks
};

} // namespace vtx::core
