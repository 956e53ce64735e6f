/*
 * Writes maintenance records changed since the last export to one CSV file and their workers to a
 * second one. The row in VtxAppServ supplies the target folder and the time of the last export,
 * which limits the selection. All data is read before a file is written, and the new export time
 * is stored only after the files succeeded, so a failed run is repeated in full by the next one.
 */
#include "CurrentRowEdit.h"
#include "vtx/appserver/CsvExports.h"
#include "vtx/appserver/InterfaceFolder.h"
#include "vtx/core/CsvWriter.h"
#include "vtx/core/SelectRows.h"
#include "vtx/db/Catalogue.h"
#include "vtx/db/Database.h"
#include "vtx/db/Dataset.h"
#include "vtx/platform/Clock.h"
#include "vtx/platform/Error.h"

#include <exception>

namespace vtx::appserver {

namespace {

QString q(const char* identifier) {
    return db::SqlDialect::quote(QLatin1String(identifier));
}

// One line of the workers file.
struct WorkerLine {
    QString CisPracPri;
    qint64 OsobniCislo = 0;
    QString Jmeno;
    QString Prijmeni;
};

// The records changed (KdyEdit) or entered (DatumZapisu) after the limit, any with either set when there is
// none; by date.
QList<QVariantMap> changedRecords(db::Database& central, const QVariant& limit) {
    // DruhUdrzby and ProfPC do not reach the file; together with EvidCisloStroje they form the key
    // by which workersOf finds the workers.
    const QStringList fields{QStringLiteral("EvidCisloStroje"),
                             QStringLiteral("CisPracPri"),
                             QStringLiteral("Datum"),
                             QStringLiteral("Zacatek"),
                             QStringLiteral("DatKonec"),
                             QStringLiteral("Konec"),
                             QStringLiteral("JeNP"),
                             QStringLiteral("Popis40"),
                             QStringLiteral("DruhUdrzby"),
                             QStringLiteral("ProfPC")};
    const QString order = q("Datum");
    // A null limit needs its own condition, because in SQL a comparison with null is never true
    // and would select nothing.
    if (limit.isNull())
        return core::selectRows(
            central, QStringLiteral("Udrzby"),
            QStringLiteral("%1 IS NOT NULL OR %2 IS NOT NULL").arg(q("KdyEdit"), q("DatumZapisu")), {}, order,
            fields);
    const db::FieldDef& kdyEdit =
        *db::Catalogue::central().require(QStringLiteral("Udrzby")).field(QStringLiteral("KdyEdit"));
    // The limit is converted once, by the definition of KdyEdit, and the same stored value is
    // compared with DatumZapisu too.
    const QVariant stored = central.dialect().toStorage(kdyEdit, limit);
    return core::selectRows(central, QStringLiteral("Udrzby"),
                            QStringLiteral("%1 > ? OR %2 > ?").arg(q("KdyEdit"), q("DatumZapisu")),
                            {stored, stored}, order, fields);
}

// The workers of every record, in the order of the records and of their personal numbers; a personal number
// without a worker gets empty names.
QList<WorkerLine> workersOf(db::Database& central, const QList<QVariantMap>& records) {
    QList<WorkerLine> memUdrzbyPracExport;
    for (const QVariantMap& record : records) {
        // The key fields have other names in UdrzbyPrac: EvidCisloStroje is matched with IDstroje
        // and DruhUdrzby with IDprof.
        const QList<QVariantMap> workers = core::selectRows(
            central, QStringLiteral("UdrzbyPrac"),
            QStringLiteral("%1 = ? AND %2 = ? AND %3 = ?").arg(q("IDstroje"), q("IDprof"), q("ProfPC")),
            {record.value(QStringLiteral("EvidCisloStroje")), record.value(QStringLiteral("DruhUdrzby")),
             record.value(QStringLiteral("ProfPC"))},
            q("OsobniCislo"), {QStringLiteral("OsobniCislo")});
        for (const QVariantMap& worker : workers) {
            // CisPracPri is copied from the record, which is what ties a line of the workers file
            // to a line of the records file.
            WorkerLine line{record.value(QStringLiteral("CisPracPri")).toString(),
                            worker.value(QStringLiteral("OsobniCislo")).toLongLong(),
                            {},
                            {}};
            const QList<QVariantMap> person = core::selectRows(
                central, QStringLiteral("Pracovnici"), q("OsobniCislo") + QStringLiteral(" = ?"),
                {line.OsobniCislo}, {}, {QStringLiteral("Jmeno"), QStringLiteral("Prijmeni")});
            if (!person.isEmpty()) {
                line.Jmeno = person.first().value(QStringLiteral("Jmeno")).toString();
                line.Prijmeni = person.first().value(QStringLiteral("Prijmeni")).toString();
            }
            memUdrzbyPracExport << line;
        }
    }
    return memUdrzbyPracExport;
}

// A date-time field as the writer shows it: the date alone at midnight.
QVariant dateTimeValue(const QVariant& value) {
    // 5 March 00:00 comes out as the date 5 March, while 5 March 06:30 keeps its time. A null or
    // unreadable value is invalid as a date-time and is returned unchanged.
    const QDateTime moment = value.toDateTime();
    return moment.isValid() && moment.time() == QTime(0, 0) ? QVariant(moment.date()) : value;
}

void writeRecords(const QString& path, const QList<QVariantMap>& records) {
    // This list is both the header and the column order. The indexes 2, 4 and 6 used below mean
    // Datum, DatKonec and JeNP, so inserting a column before them requires changing them.
    const QStringList titles{QStringLiteral("EvidCisloStroje"),
                             QStringLiteral("CisPracPri"),
                             QStringLiteral("Datum"),
                             QStringLiteral("Zacatek"),
                             QStringLiteral("DatKonec"),
                             QStringLiteral("Konec"),
                             QStringLiteral("JeNP"),
                             QStringLiteral("Popis40")};
    core::CsvWriter file(path);
    file.writeTexts(titles);
    for (const QVariantMap& record : records) {
        QVariantList values;
        for (const QString& title : titles)
            values << record.value(title);
        values[2] = dateTimeValue(values[2]);
        values[4] = dateTimeValue(values[4]);
        // toBool makes a null JeNP false, so the column holds a plain yes or no value for every
        // record.
        values[6] = record.value(QStringLiteral("JeNP")).toBool();
        file.writeRecord(values);
    }
    file.commit();
}

void writeWorkers(const QString& path, const QList<WorkerLine>& lines) {
    core::CsvWriter file(path);
    file.writeTexts({QStringLiteral("CisPracPri"), QStringLiteral("OsobniCislo"), QStringLiteral("Jmeno"),
                     QStringLiteral("Prijmeni")});
    for (const WorkerLine& line : lines)
        file.writeRecord({line.CisPracPri, line.OsobniCislo, line.Jmeno, line.Prijmeni});
    file.commit();
}

} // namespace

void ExportMaintenanceChanges(const CsvExport& run) {
    // Taken before anything is read, because this moment becomes the limit of the next run.
    const QDateTime start = run.clock.now();
    const QString day = start.date().toString(QStringLiteral("yyyyMMdd"));
    // Refreshing picks up a folder or export time changed elsewhere; a row being edited is left
    // alone.
    if (run.VtxAppServ.state() == db::DatasetState::Browse)
        run.VtxAppServ.refresh();
    const QString cesta = run.VtxAppServ.value(QStringLiteral("Cesta")).toString();
    if (cesta.isEmpty())
        return;
    const InterfaceFolder folder(cesta);
    const QList<QVariantMap> records =
        changedRecords(run.central, run.VtxAppServ.value(QStringLiteral("KdyExport")));
    // KdyExport is not moved here, so the next run searches from the same limit.
    if (records.isEmpty())
        return;
    // Collected before the first file is opened, so a database failure at this point leaves no
    // file of this run behind.
    const QList<WorkerLine> memUdrzbyPracExport = workersOf(run.central, records);

    // Both files are tried; the first failure is raised once the second had its chance.
    std::exception_ptr failure;
    try {
        writeRecords(folder.path(QStringLiteral("\\") + day + QStringLiteral("_Udrzby.CSV")), records);
        // The call is inside the try, so an exception from the progress handler counts as a
        // failure of this file.
        if (run.progress)
            run.progress(QStringLiteral("records file"));
    } catch (...) {
        failure = std::current_exception();
    }
    // Records without any workers produce no workers file at all.
    if (!memUdrzbyPracExport.isEmpty()) {
        try {
            writeWorkers(folder.path(QStringLiteral("\\") + day + QStringLiteral("_UdrzbyPrac.CSV")),
                         memUdrzbyPracExport);
            if (run.progress)
                run.progress(QStringLiteral("workers file"));
        } catch (...) {
            // A second failure is dropped in favour of the first.
            if (!failure)
                failure = std::current_exception();
        }
    }
    if (failure)
        std::rethrow_exception(failure); // KdyExport stays: the next run exports these records again
    // Stores the start and not the present time. With a start at 10:00:00, a record edited at
    // 10:00:05, after the selection, is later than the stored limit and is found next time. Using
    // the finishing time would lose it.
    editCurrentRow(&run.VtxAppServ, QStringLiteral("KdyExport"), start);
    run.VtxAppServ.post();
}

} // namespace vtx::appserver
