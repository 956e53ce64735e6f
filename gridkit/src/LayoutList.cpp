/*
 * Keeps a text file of "name=value" lines in memory, in file order, including lines that have no
 * equals sign. load also notes the encoding, and save writes the lines back in it. Reading and
 * changing values both go through indexOf, where the first match wins.
 */
#include "vtx/gridkit/LayoutList.h"

#include "vtx/platform/Error.h"

#include <QFile>
#include <QRegularExpression>
#include <QSaveFile>

namespace vtx::gridkit {

LayoutList::LoadResult LayoutList::load(const QString& path) {
    // Done before anything can fail, so a missing or unreadable file leaves an empty list.
    clear();
    QFile file(path);
    if (!file.exists())
        return LoadResult::Missing;
    if (!file.open(QIODevice::ReadOnly))
        return LoadResult::Unreadable;
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        return LoadResult::Unreadable;
    // The pair stands first; otherwise "\r\n" would count as two breaks and leave an empty line
    // after each real one.
    static const QRegularExpression lineEnd(QStringLiteral("\r\n|\n|\r"));
    lines_ = decodeUtf8OrCp1250(bytes, &encoding_).split(lineEnd);
    if (!lines_.isEmpty() && lines_.back().isEmpty())
        lines_.removeLast(); // the end of the last line
    return LoadResult::Loaded;
}

void LayoutList::save(const QString& path) const {
    QString text;
    for (const QString& line : lines_)
        text += line + QStringLiteral("\r\n");
    const QByteArray bytes = encodeUtf8OrCp1250(text, encoding_);
    QSaveFile file(path);
    // Unbuffered, so that a short write (a full disk) is seen here and the old file stays.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered) || file.write(bytes) != bytes.size() ||
        !file.commit())
        throw Error(ErrorCode::Io, QStringLiteral("cannot write %1: %2").arg(path, file.errorString()));
}

void LayoutList::clear() {
    lines_.clear();
    encoding_ = TextEncoding::Cp1250;
}

// Compares what precedes the first equals sign, spaces included. A value may itself contain one:
// "a=b=c" is name "a", value "b=c".
int LayoutList::indexOf(const QString& name) const {
    for (int i = 0; i < lines_.size(); ++i) {
        const qsizetype equals = lines_[i].indexOf(QLatin1Char('='));
        if (equals >= 0 && QStringView(lines_[i]).left(equals).compare(name, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

QString LayoutList::value(const QString& name) const {
    const int i = indexOf(name);
    return i < 0 ? QString() : lines_[i].mid(lines_[i].indexOf(QLatin1Char('=')) + 1);
}

void LayoutList::setValue(const QString& name, const QString& value) {
    const int i = indexOf(name);
    // An empty value deletes the line, in keeping with value(), which returns empty text for a
    // missing name.
    if (value.isEmpty()) {
        if (i >= 0)
            lines_.removeAt(i);
        return;
    }
    const QString line = name + QLatin1Char('=') + value;
    // The line keeps its place but takes the caller's spelling of the name.
    if (i >= 0)
        lines_[i] = line;
    else
        lines_.append(line);
}

void LayoutList::remove(const QString& name) {
    if (const int i = indexOf(name); i >= 0)
        lines_.removeAt(i);
}

} // namespace vtx::gridkit
