#include "TableFileWriters.h"
#include "vtx/core/TextTableFile.h"
#include "vtx/db/RowReader.h"
#include "vtx/gridkit/ExportValueText.h"

namespace vtx::gridkit {

namespace {

// Tab- or semicolon-separated text: a header of the column names (a leading "ID" written "iD", which
// spreadsheets would take for another file type), then a line per row. Null leaves its slot empty, an empty
// text is written "" to tell the two apart; values with a line break are quoted so that records stay whole.
class TextFileWriter final : public TableFileWriter {
public:
    TextFileWriter(const QString& path, const QList<ExportField>& fields, QChar separator)
        : fields_(fields), file_(path, core::TextTableFormat{separator, TextEncoding::Cp1250, "\r\n", true}) {
        QStringList header;
        for (const ExportField& f : fields_)
            header << file_.quote(f.name);
        if (!header.isEmpty() && header.front().startsWith(QLatin1String("ID")))
            header.front()[0] = QLatin1Char('i');
        file_.writeLine(header);
    }

    void addRow(const QVariantList& values) override {
        QStringList cells;
        cells.reserve(values.size());
        for (qsizetype i = 0; i < values.size(); ++i)
            cells << cell(i, values[i]);
        file_.writeLine(cells);
    }

    // Cells made from the engine's values as they are, converted to the code page a block at a time.
    void addRow(const db::RowReader& row, const QList<int>& sources) override {
        const char separator = char(file_.format().separator.toLatin1());
        line_.clear();
        for (qsizetype c = 0; c < sources.size(); ++c) {
            if (c > 0)
                line_ += separator;
            if (!fields_[c].field || sources[c] < 0)
                continue;
            const db::FieldDef& field = *fields_[c].field;
            const db::EngineValue value = row.engineValue(sources[c]);
            if (value.kind == db::EngineValue::Kind::Text && value.text.isEmpty() &&
                (db::isText(field.type) || field.type == db::FieldType::Memo))
                line_ += "\"\"";
            else if (const auto text = exportValueText(field, value, scratch_))
                core::appendQuotedCsv(line_, *text, separator, file_.format().quoteLineBreaks);
            else
                line_ += cell(c, row.value(sources[c])).toUtf8();
        }
        file_.writeUtf8Line(line_);
    }

    void commit() override { file_.commit(); }

    QStringList columnNames() const override {
        QStringList names;
        for (const ExportField& f : fields_)
            names << f.name;
        return names;
    }

private:
    QString cell(qsizetype column, const QVariant& value) const {
        if (!fields_[column].field || value.isNull())
            return {};
        const QString text = exportValueText(value);
        if (text.isEmpty() && value.typeId() == QMetaType::QString)
            return QStringLiteral("\"\"");
        return file_.quote(text);
    }

    QList<ExportField> fields_;
    core::TextTableFile file_;
    QByteArray line_;
    QByteArray scratch_;
};

} // namespace

std::unique_ptr<TableFileWriter> createTextFileWriter(const QString& path, const QList<ExportField>& fields,
                                                      QChar separator) {
    return std::make_unique<TextFileWriter>(path, fields, separator);
}

} // namespace vtx::gridkit
