#pragma once

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

namespace vtx::db {
class Dataset;
}

namespace vtx::appserver {

// The reports the mail jobs print, each with its data: rHlaseni one fault report with its work records,
// rSeznam the daily-test report list, rPrikaz the selected plan lines.
enum class MailReport { rHlaseni, rSeznam, rPrikaz };

// The built-in layouts, named after the templates the system's own rules use.
enum class ReportLayout { Hlaseni, SeznamHlas, PracPrikaz };

// The layout that draws a template: the layout whose name is closest to the template's name, when it suits
// the report's data; otherwise the report's own layout.
ReportLayout layoutOfTemplate(MailReport report, const QString& templateName);

// One fault report as its layouts show it, read from a view of Hlaseni with the daily-test calculated fields.
struct FaultReportPrint {
    QString PorHlas, ZkratkaHlas, EvidCislo, machineName, costCentre, TypHlas, typeName, Umisteni, author,
        Kdy, Popis;
    QList<QStringList> workRecords; // date, maintenance kind, written by, note
};
// The current row of `report`; work records from `workRecords` (Udrzby on byPorHlas2) when given.
FaultReportPrint readFaultReport(const db::Dataset& report, db::Dataset* workRecords);

// One plan line of a work-order report.
struct PlanLinePrint {
    QString DatumP, day, workOrder, Nazev, NaklStredisko, daysLeft, responsible;
};
// Every visible row of `plan` (Plan); responsible people's names from `workers` (Pracovnici, byOsobniCislo).
QList<PlanLinePrint> readPlanLines(db::Dataset& plan, db::Dataset& workers, QDate today);

// Draw the reports into a PDF at `path`; raise when it cannot be written. `plant` heads every page.
void printFaultReports(const QString& path, ReportLayout layout, const QString& plant, const QString& title,
                       const QList<FaultReportPrint>& reports);
void printWorkOrders(const QString& path, const QString& plant, const QList<PlanLinePrint>& lines);

} // namespace vtx::appserver
