/*
 * Parses the two fault report layouts into FaultReportLine values and shows them in a table. Both
 * readers hand their field names and a conversion to readLines, which splits the records, checks
 * the fields and keeps a failure text on a line it cannot take. A bad line stays in the list, so
 * callers can report it, while showFaultReportLines leaves it out.
 */
#include "vtx/appserver/FaultReportFiles.h"

#include "vtx/core/CsvReader.h"
#include "vtx/core/CsvValues.h"
#include "vtx/db/Dataset.h"

#include <functional>

namespace vtx::appserver {

namespace {

// Name and value go in through one arg call, so a percent sign with a digit in the file's text is
// not taken for a placeholder.
QString invalidValue(int field, const QString& name, const QString& value) {
    return QStringLiteral("pole %1 %2: neplatná hodnota \"%3\"").arg(field).arg(name, value);
}

// The lines of a file with at least a field for each of `names`, converted by `convert`, which returns why a
// line cannot be taken.
QList<FaultReportLine>
readLines(const QByteArray& bytes, const QStringList& names,
          const std::function<QString(const QStringList&, FaultReportLine&)>& convert) {
    const int fieldCount = int(names.size());
    const QList<core::CsvRecord> records = core::readCsvRecords(core::readInterfaceText(bytes));
    QList<FaultReportLine> lines;
    lines.reserve(records.size());
    for (const core::CsvRecord& record : records) {
        FaultReportLine line;
        // Failed lines are appended as well, so this is the record's position counted from 1:
        // after two records, good or bad, the next is number 3.
        line.number = int(lines.size()) + 1;
        line.values = record.fields.join(QLatin1Char(';'));
        // Only too few fields are refused. An eleventh field in a ten-field layout passes and
        // shows up in the joined values alone.
        if (record.fields.size() < fieldCount) {
            line.failure = QStringLiteral("%1 polí místo %2").arg(record.fields.size()).arg(fieldCount);
        } else {
            // Stops at the first bad field and names it counting from 1, so index 2 is reported as
            // field 3. Conversion is skipped once a failure is set.
            for (int i = 0; i < fieldCount; ++i)
                if (core::hasUndefinedByte(record.fields.at(i))) {
                    line.failure = invalidValue(i + 1, names.at(i), record.fields.at(i));
                    break;
                }
            if (line.failure.isEmpty())
                line.failure = convert(record.fields, line);
        }
        lines << line;
    }
    return lines;
}

// Both layouts keep the time at index 2. The message quotes the field untrimmed, as the file has
// it.
QString readTime(const QStringList& fields, FaultReportLine& line) {
    const std::optional<QTime> time = core::readCsvTime(fields.at(2).trimmed());
    if (!time)
        return invalidValue(3, QStringLiteral("Cas"), fields.at(2));
    line.Cas = *time;
    return {};
}

// HYDRA writes the date either as the machine's D.M.YYYY or as YYYY-MM-DD.
std::optional<QDate> readHydraDate(const QString& text) {
    QString date = text.trimmed();
    if (date.contains(QLatin1Char('-'))) {
        // A date with dashes must have ten characters, because the cuts below use fixed positions;
        // 2024-3-05 has nine and is refused.
        if (date.size() != 10)
            return std::nullopt;
        // Rearranged so that one date reader serves both forms: 2024-03-05 gives 05, 03 and 2024,
        // joined as 05.03.2024.
        date = date.mid(8, 2) + QLatin1Char('.') + date.mid(5, 2) + QLatin1Char('.') + date.left(4);
    }
    return core::readCsvDate(date);
}

} // namespace

QList<FaultReportLine> readReaderFaultReports(const QByteArray& bytes) {
    static const QStringList names = {QStringLiteral("EvidCislo"), QStringLiteral("KodModul"),
                                      QStringLiteral("Cas"), QStringLiteral("Datum"),
                                      QStringLiteral("TypOpr7")};
    return readLines(bytes, names, [](const QStringList& fields, FaultReportLine& line) {
        // The text fields are stored before time and date are converted, so a line that fails
        // there still carries them.
        line.EvidCislo = fields.at(0);
        line.KodModul = fields.at(1);
        line.TypOpr7 = fields.at(4);
        line.DatumText = fields.at(3);
        if (QString failure = readTime(fields, line); !failure.isEmpty())
            return failure;
        const std::optional<QDate> date = core::readCsvDate(fields.at(3).trimmed());
        if (!date)
            return invalidValue(4, QStringLiteral("Datum"), fields.at(3));
        line.Datum = *date;
        return QString();
    });
}

QList<FaultReportLine> readHydraFaultReports(const QByteArray& bytes) {
    static const QStringList names = {QStringLiteral("EvidCislo"),   QStringLiteral("KodModul"),
                                      QStringLiteral("Cas"),         QStringLiteral("Datum"),
                                      QStringLiteral("TypOpr7"),     QStringLiteral("Zdroj"),
                                      QStringLiteral("TypHlas"),     QStringLiteral("RozbTyp1"),
                                      QStringLiteral("ZkratkaHlas"), QStringLiteral("Popis")};
    return readLines(bytes, names, [](const QStringList& fields, FaultReportLine& line) {
        line.EvidCislo = fields.at(0);
        line.KodModul = fields.at(1);
        line.DatumText = fields.at(3);
        line.TypOpr7 = fields.at(4);
        line.Zdroj = fields.at(5);
        line.TypHlas = fields.at(6);
        line.RozbTyp1 = fields.at(7);
        line.ZkratkaHlas = fields.at(8);
        line.Popis = fields.at(9);
        if (QString failure = readTime(fields, line); !failure.isEmpty())
            return failure;
        // The date has to be readable for the line to count, yet DatumText keeps the original
        // spelling for display and logging.
        const std::optional<QDate> date = readHydraDate(fields.at(3));
        if (!date)
            return invalidValue(4, QStringLiteral("Datum"), fields.at(3));
        line.Datum = *date;
        return QString();
    });
}

namespace {

db::FieldDef field(const char* name, db::FieldType type, int size = 0) {
    db::FieldDef def;
    def.name = QString::fromLatin1(name);
    def.type = type;
    def.size = size;
    return def;
}

} // namespace

QList<db::FieldDef> readerFileFields() {
    using T = db::FieldType;
    return {field("EvidCislo", T::ShortString, 15), field("KodModul", T::ShortString, 25),
            field("Cas", T::Time), field("Datum", T::Date), field("TypOpr7", T::ShortString, 10)};
}

// Datum is text here and a real date in the reader layout, so showFaultReportLines must fill each
// kind with the matching value. Ten characters hold both 2024-03-05 and 05.03.2024.
QList<db::FieldDef> hydraFileFields() {
    using T = db::FieldType;
    return {field("EvidCislo", T::ShortString, 15),
            field("KodModul", T::ShortString, 25),
            field("Cas", T::Time),
            field("Datum", T::ShortString, 10),
            field("TypOpr7", T::ShortString, 10),
            field("Zdroj", T::ShortString, 15),
            field("TypHlas", T::ShortString, 7),
            field("RozbTyp1", T::ShortString, 7),
            field("ZkratkaHlas", T::ShortString, 30),
            field("Popis", T::Memo)};
}

void showFaultReportLines(db::Dataset& table, const QList<FaultReportLine>& lines) {
    // The layout is recognised by the Zdroj column, which only the HYDRA field list has; adding
    // that column to the reader list would switch the branch below.
    const bool hydra = table.fieldIndex(QStringLiteral("Zdroj")) >= 0;
    // Stays in force until the function returns, so it also covers the final move to the first
    // row.
    const db::ControlsDisabled quiet(table);
    table.close();
    table.open();
    for (const FaultReportLine& line : lines) {
        // The table can hold fewer rows than the file has lines, so a row's position is not its
        // line number.
        if (line.malformed())
            continue;
        table.append();
        table.setValue(QStringLiteral("EvidCislo"), line.EvidCislo);
        table.setValue(QStringLiteral("KodModul"), line.KodModul);
        table.setValue(QStringLiteral("Cas"), line.Cas);
        table.setValue(QStringLiteral("TypOpr7"), line.TypOpr7);
        if (hydra) {
            table.setValue(QStringLiteral("Datum"), line.DatumText);
            table.setValue(QStringLiteral("Zdroj"), line.Zdroj);
            table.setValue(QStringLiteral("TypHlas"), line.TypHlas);
            table.setValue(QStringLiteral("RozbTyp1"), line.RozbTyp1);
            table.setValue(QStringLiteral("ZkratkaHlas"), line.ZkratkaHlas);
            table.setValue(QStringLiteral("Popis"), line.Popis);
        } else {
            table.setValue(QStringLiteral("Datum"), line.Datum);
        }
        table.post();
    }
    table.first();
}

} // namespace vtx::appserver
