/*
 * Writes records as semicolon-separated cp1250 lines. Values pass through csvValue and then
 * csvField, which quotes them, because TextTableFile::writeLine puts the cells down as they are.
 */
#include "vtx/core/CsvWriter.h"

#include <QRegularExpression>

namespace vtx::core {

namespace {

const QChar kSeparator(QLatin1Char(';'));

} // namespace

QString csvField(const QString& text) {
    // CR LF stands first so that the pair becomes one space, not two. With the breaks gone, each
    // record stays on one line.
    static const QRegularExpression lineBreak(QStringLiteral("\r\n|\r|\n"));
    QString flat = text;
    flat.replace(lineBreak, QStringLiteral(" "));
    return QuoteCsvValue(flat, kSeparator);
}

CsvWriter::CsvWriter(const QString& path, CsvDateForm dates)
    : file_(path, TextTableFormat{kSeparator, TextEncoding::Cp1250, "\r\n"}), dates_(dates) {
}

void CsvWriter::writeRecord(const QVariantList& values) {
    QStringList texts;
    texts.reserve(values.size());
    for (const QVariant& value : values)
        texts.append(csvValue(value, dates_));
    writeTexts(texts);
}

void CsvWriter::writeTexts(const QStringList& texts) {
    QStringList fields;
    fields.reserve(texts.size());
    for (const QString& text : texts)
        fields.append(csvField(text));
    file_.writeLine(fields);
}

} // namespace vtx::core
