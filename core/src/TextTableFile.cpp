#include "vtx/core/TextTableFile.h"

#include "vtx/platform/Error.h"
#include "vtx/platform/PrivateFiles.h"

namespace vtx::core {

QString QuoteCsvValue(const QString& value, QChar separator, bool quoteLineBreaks) {
    QString quoted = value;
    quoted.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    const bool wrap =
        value.contains(QLatin1Char('"')) || value.contains(separator) ||
        (quoteLineBreaks && (value.contains(QLatin1Char('\n')) || value.contains(QLatin1Char('\r'))));
    return wrap ? QLatin1Char('"') + quoted + QLatin1Char('"') : quoted;
}

void appendQuotedCsv(QByteArray& out, QByteArrayView utf8, char separator, bool quoteLineBreaks) {
    const bool wrap = utf8.contains('"') || utf8.contains(separator) ||
                      (quoteLineBreaks && (utf8.contains('\n') || utf8.contains('\r')));
    if (!wrap) {
        out += utf8;
        return;
    }
    out += '"';
    for (const char c : utf8) {
        if (c == '"')
            out += '"';
        out += c;
    }
    out += '"';
}

TextTableFile::TextTableFile(const QString& path, TextTableFormat format)
    : format_(std::move(format)), file_(path) {
    // Nothing but the whole file may ever take the target's name.
    file_.setDirectWriteFallback(false);
    if (!file_.open(QIODevice::WriteOnly))
        throw Error(ErrorCode::Io,
                    QStringLiteral("Cannot create the file %1: %2").arg(path, file_.errorString()));
    if (format_.encoding == TextEncoding::Utf8WithBom)
        pending_ = QByteArrayLiteral("\xEF\xBB\xBF");
}

QString TextTableFile::quote(const QString& value) const {
    return QuoteCsvValue(value, format_.separator, format_.quoteLineBreaks);
}

namespace {

// Lines are encoded in blocks of about this many bytes: one code-page conversion per line would cost
// more than the writing.
constexpr qsizetype kBlock = 1 << 16;

} // namespace

void TextTableFile::writeLine(const QStringList& cells) {
    writeUtf8Line(cells.join(format_.separator).toUtf8());
}

void TextTableFile::writeUtf8Line(QByteArrayView line) {
    pending_ += line;
    pending_ += format_.lineEnd;
    if (pending_.size() >= kBlock)
        flush();
}

void TextTableFile::flush() {
    if (pending_.isEmpty())
        return;
    const QByteArray bytes = format_.encoding == TextEncoding::Cp1250 ? utf8ToCp1250(pending_) : pending_;
    pending_.clear();
    if (file_.write(bytes) != bytes.size())
        throw Error(
            ErrorCode::Io,
            QStringLiteral("Cannot write the file %1: %2").arg(file_.fileName(), file_.errorString()));
}

void TextTableFile::commit() {
    flush();
    if (!file_.commit())
        throw Error(
            ErrorCode::Io,
            QStringLiteral("Cannot write the file %1: %2").arg(file_.fileName(), file_.errorString()));
    // A table file is for another system or person (interface and master-data files, exported tables): it
    // takes the site's mode, not the program's owner-only one.
    shareWithSite(file_.fileName());
}

} // namespace vtx::core
