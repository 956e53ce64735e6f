#pragma once

#include "vtx/db/Catalogue.h"

#include <QByteArray>
#include <QDate>
#include <QList>
#include <QString>
#include <QTime>

namespace vtx::db {
class Dataset;
}

namespace vtx::appserver {

// One line of a fault-report file as read, in the fields of both layouts (the reader file fills the first
// five). A line that cannot be taken keeps its values as they stand and says why.
struct FaultReportLine {
    int number = 0;  // among the file's lines, counted from 1
    QString values;  // the line's values as read, joined by ";"
    QString failure; // why the line cannot be taken; empty when it can
    QString EvidCislo;
    QString KodModul;
    QTime Cas;
    QString DatumText; // HYDRA: the date as the file has it
    QDate Datum;
    QString TypOpr7;
    QString Zdroj;
    QString TypHlas;
    QString RozbTyp1;
    QString ZkratkaHlas;
    QString Popis;

    bool malformed() const { return !failure.isEmpty(); }
};

// The lines of a cp1250 file of fault readers: EvidCislo;KodModul;Cas;Datum;TypOpr7. Every line is kept,
// a line with too few fields or a time or date that does not convert with its failure; fields past the
// fifth are left out.
QList<FaultReportLine> readReaderFaultReports(const QByteArray& bytes);

// The lines of a cp1250 HYDRA file: EvidCislo;KodModul;Cas;Datum;TypOpr7;Zdroj;TypHlas;RozbTyp1;ZkratkaHlas;
// Popis. The date is D.M.YYYY or YYYY-MM-DD.
QList<FaultReportLine> readHydraFaultReports(const QByteArray& bytes);

// The in-memory tables of the lines read last, which the interface tabs show: `CSV` of the reader file and
// `CSVdrevina` of the HYDRA file, with the fields of their layouts.
QList<db::FieldDef> readerFileFields();
QList<db::FieldDef> hydraFileFields();
// Empties the table and adds the lines that converted, in order.
void showFaultReportLines(db::Dataset& table, const QList<FaultReportLine>& lines);

} // namespace vtx::appserver
