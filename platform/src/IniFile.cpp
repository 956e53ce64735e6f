/*
 * Reads an INI file into lines and changes those lines in place, so that comments, blank lines and
 * order survive a save. load fills lines_ and remembers the encoding; the read methods and
 * writeString go through find and sectionRange, which scan the lines on each call and ignore case
 * in names. Nothing reaches the disk until save.
 */
#include "vtx/platform/IniFile.h"

#include "vtx/platform/CodePage.h"
#include "vtx/platform/Error.h"

#include <QFile>
#include <QRegularExpression>
#include <QSaveFile>

namespace vtx {

namespace {

// The name of a "[Section]" line, or nullopt for any other line.
std::optional<QString> sectionName(const QString& line) {
    // Text behind the bracket is ignored: "[ Main ] ; note" gives "Main", while "[Main" is no
    // section line.
    const QString text = line.trimmed();
    if (!text.startsWith(QLatin1Char('[')))
        return std::nullopt;
    const qsizetype end = text.indexOf(QLatin1Char(']'));
    if (end < 0)
        return std::nullopt;
    return text.mid(1, end - 1).trimmed();
}

bool sameName(const QString& a, const QString& b) {
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

// Takes off one matching pair of quotes at most, so blanks inside them are kept. The size test
// keeps a single quote character from counting as both ends.
QString unquoted(const QString& value) {
    const QString text = value.trimmed();
    if (text.size() >= 2 && (text.front() == QLatin1Char('"') || text.front() == QLatin1Char('\'')) &&
        text.back() == text.front())
        return text.mid(1, text.size() - 2);
    return text;
}

bool hasLineBreak(const QString& text) {
    return text.contains(QLatin1Char('\r')) || text.contains(QLatin1Char('\n'));
}

} // namespace

IniFile IniFile::load(const QString& path) {
    IniFile ini;
    ini.path_ = path;
    QFile file(path);
    // A missing file is no error: the result has no lines and exists_ is not set, but the path is
    // kept for save.
    if (!file.exists())
        return ini;
    if (!file.open(QIODevice::ReadOnly))
        throw Error(ErrorCode::Io, QStringLiteral("cannot read %1: %2").arg(path, file.errorString()));
    const QByteArray bytes = file.readAll();
    const QString text = decodeUtf8OrCp1250(bytes, &ini.encoding_);
    ini.exists_ = true;
    // "\r\n" comes first, or each such break would count as two and add an empty line.
    static const QRegularExpression lineEnd(QStringLiteral("\r\n|\n|\r"));
    ini.lines_ = text.split(lineEnd);
    if (!ini.lines_.isEmpty() && ini.lines_.back().isEmpty())
        ini.lines_.removeLast(); // the end of the last line
    return ini;
}

// The range runs from the header to just behind the section's last line with text. For the lines
// "[A]", "x=1", "", "[B]" it is {0, 2}, so writeString puts a new key at 2, before the blank line.
// Of two sections with one name only the first is seen.
std::optional<std::pair<qsizetype, qsizetype>> IniFile::sectionRange(const QString& section) const {
    for (qsizetype header = 0; header < lines_.size(); ++header) {
        const std::optional<QString> name = sectionName(lines_[header]);
        if (!name || !sameName(*name, section))
            continue;
        qsizetype end = header + 1;
        for (qsizetype i = header + 1; i < lines_.size() && !sectionName(lines_[i]); ++i)
            if (!lines_[i].trimmed().isEmpty())
                end = i + 1;
        return std::pair{header, end};
    }
    return std::nullopt;
}

std::optional<IniFile::Entry> IniFile::find(const QString& section, const QString& key) const {
    const auto range = sectionRange(section);
    if (!range)
        return std::nullopt;
    for (qsizetype i = range->first + 1; i < range->second; ++i) {
        const QString& line = lines_[i];
        // The first "=" divides the line, so "x=a=b" holds "a=b". Of duplicate keys the first one
        // counts.
        const qsizetype equals = line.indexOf(QLatin1Char('='));
        if (equals < 0 || line.trimmed().startsWith(QLatin1Char(';')))
            continue;
        if (sameName(line.left(equals).trimmed(), key))
            return Entry{i, unquoted(line.mid(equals + 1))};
    }
    return std::nullopt;
}

bool IniFile::hasSection(const QString& section) const {
    return sectionRange(section).has_value();
}

std::optional<QString> IniFile::value(const QString& section, const QString& key) const {
    const std::optional<Entry> entry = find(section, key);
    return entry ? std::optional<QString>(entry->value) : std::nullopt;
}

QString IniFile::readString(const QString& section, const QString& key, const QString& fallback) const {
    return value(section, key).value_or(fallback);
}

int IniFile::readInteger(const QString& section, const QString& key, int fallback) const {
    const std::optional<QString> text = value(section, key);
    bool ok = false;
    // Text that is not wholly a decimal number, such as "12x", or does not fit an int gives the
    // fallback, as does a missing key.
    const int number = text ? text->toInt(&ok) : 0;
    return ok ? number : fallback;
}

void IniFile::writeString(const QString& section, const QString& key, const QString& value) {
    // A line break would end the line early and make the rest a line of its own, another key perhaps.
    if (hasLineBreak(section) || hasLineBreak(key) || hasLineBreak(value))
        throw Error(
            ErrorCode::General,
            QStringLiteral("%1: [%2] %3 cannot be written, it holds a line break").arg(path_, section, key));
    const QString line = key + QLatin1Char('=') + value;
    if (const std::optional<Entry> entry = find(section, key)) {
        lines_[entry->line] = line;
    } else if (const auto range = sectionRange(section)) {
        lines_.insert(range->second, line);
    } else {
        if (!lines_.isEmpty() && !lines_.back().trimmed().isEmpty())
            lines_.append(QString());
        lines_.append(QLatin1Char('[') + section + QLatin1Char(']'));
        lines_.append(line);
    }
}

void IniFile::writeInteger(const QString& section, const QString& key, int value) {
    writeString(section, key, QString::number(value));
}

void IniFile::save() const {
    // Lines are joined with "\r\n" whatever breaks the file had. QSaveFile replaces the target
    // only on commit, so a failed write leaves the old file in place.
    const QString text = lines_.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n");
    const QByteArray bytes = encodeUtf8OrCp1250(text, encoding_);
    QSaveFile file(path_);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
        throw Error(ErrorCode::Io, QStringLiteral("cannot write %1: %2").arg(path_, file.errorString()));
}

} // namespace vtx
