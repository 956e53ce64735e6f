/*
 * Turns dataset rows into records of ready text and draws them on a PdfReport. The read functions
 * move dataset cursors and format dates, names and day counts; the print functions then work from
 * those records alone and touch no dataset. layoutOfTemplate links a site's template name to a
 * layout, held to those that suit the kind of report. The order of cells in each row must match
 * the column list of its table, since the two are joined by position alone.
 */
#include "vtx/appserver/ReportLayouts.h"

#include "JobDatasets.h"
#include "vtx/appserver/PdfReport.h"
#include "vtx/appserver/ShortDate.h"
#include "vtx/db/Dataset.h"

#include <QLocale>

namespace vtx::appserver {

namespace {

// Template names are each site's own. A name is drawn by the layout of the first row whose word it contains
// (any case); a name that contains none takes the layout of the report printed.
struct TemplateWord {
    const char* word;
    ReportLayout layout;
};
// The order decides when a name holds several words: "Seznam hlaseni" contains both Seznam and
// Hlas and is drawn as a list.
const TemplateWord kLayoutOfTemplate[] = {
    {"Seznam", ReportLayout::SeznamHlas},
    {"Prikaz", ReportLayout::PracPrikaz},
    {"Plan", ReportLayout::PracPrikaz},
    {"Hlas", ReportLayout::Hlaseni},
};

// Work orders leave the switch by break and share the last return, which also gives a value for
// one outside the enumeration.
ReportLayout ownLayout(MailReport report) {
    switch (report) {
    case MailReport::rHlaseni:
        return ReportLayout::Hlaseni;
    case MailReport::rSeznam:
        return ReportLayout::SeznamHlas;
    case MailReport::rPrikaz:
        break;
    }
    return ReportLayout::PracPrikaz;
}

// Fault reports draw as a report or as a list; plan lines only as work orders.
bool suits(ReportLayout layout, MailReport report) {
    // Compares two yes-or-no answers: true when both layout and report are work orders, or neither
    // is.
    return (layout == ReportLayout::PracPrikaz) == (report == MailReport::rPrikaz);
}

// Without a name the code stands alone, with no dash left hanging: "12" and "Pumpa" give "12 –
// Pumpa", "12" and nothing give "12".
QString dash(const QString& code, const QString& name) {
    return name.isEmpty() ? code : code + QStringLiteral(" – ") + name;
}

// Draws one report from the cursor down and starts no page of its own for it; the caller separates
// the reports.
void reportPage(PdfReport& pdf, const FaultReportPrint& r) {
    pdf.fields({{QStringLiteral("Číslo hlášení"), r.PorHlas},
                {QStringLiteral("Stroj"), dash(r.EvidCislo, r.machineName)},
                {QStringLiteral("Nákl. středisko"), r.costCentre},
                {QStringLiteral("Typ hlášení"), dash(r.TypHlas, r.typeName)},
                {QStringLiteral("Umístění"), r.Umisteni},
                {QStringLiteral("Nahlásil"), r.author},
                {QStringLiteral("Kdy"), r.Kdy},
                {QStringLiteral("Zkratka"), r.ZkratkaHlas}});
    pdf.heading(QStringLiteral("Popis"));
    pdf.paragraph(r.Popis);
    if (!r.workRecords.isEmpty()) {
        pdf.heading(QStringLiteral("Údržby"));
        // The four columns follow the order in which readFaultReport fills a work record: date,
        // kind, writer, note.
        pdf.table({{QStringLiteral("Datum"), 2},
                   {QStringLiteral("Druh údržby"), 3},
                   {QStringLiteral("Zapsal"), 2},
                   {QStringLiteral("Poznámka"), 6}},
                  r.workRecords);
    }
}

} // namespace

// The first word found ends the search even when its layout does not suit. "Plan hlaseni" for a
// fault report hits Plan, a work order layout, and so falls back to the report's own layout; the
// Hlas row is not tried.
ReportLayout layoutOfTemplate(MailReport report, const QString& templateName) {
    for (const TemplateWord& row : kLayoutOfTemplate)
        if (templateName.contains(QLatin1String(row.word), Qt::CaseInsensitive))
            return suits(row.layout, report) ? row.layout : ownLayout(report);
    return ownLayout(report);
}

// Reads the row on which the report stands and leaves that cursor alone, while workRecords is
// moved. A null workRecords gives a record without work lines.
FaultReportPrint readFaultReport(const db::Dataset& report, db::Dataset* workRecords) {
    // The values are matched to the members by position, so this order must follow the declaration
    // of FaultReportPrint.
    FaultReportPrint r{text(report, "PorHlas"),
                       text(report, "ZkratkaHlas"),
                       text(report, "EvidCislo"),
                       text(report, "NazevStrojeCalc"),
                       text(report, "NaklStrediskoStrojeCalc"),
                       text(report, "TypHlas"),
                       text(report, "TypHlasNazevCalc"),
                       text(report, "Umisteni"),
                       text(report, "KdoFullLookUp"),
                       shortDateTime(report.value(QStringLiteral("Kdy")).toDateTime()),
                       text(report, "Popis"),
                       {}};
    if (!workRecords)
        return r;
    if (!workRecords->isActive())
        workRecords->open();
    // findKey goes to the first work record of this report, and the loop reads on until the number
    // changes. That relies on the active index keeping rows of equal PorHlas together.
    const QVariant number = report.value(QStringLiteral("PorHlas"));
    if (!workRecords->findKey({number}))
        return r;
    for (; !workRecords->eof() && workRecords->value(QStringLiteral("PorHlas")) == number;
         workRecords->next())
        r.workRecords << QStringList{shortDateTime(workRecords->value(QStringLiteral("Datum")).toDateTime()),
                                     text(*workRecords, "DruhUdrzby"), text(*workRecords, "Zapsal"),
                                     text(*workRecords, "Poznamka")};
    return r;
}

// Walks the plan from its first row under the filter it has now and leaves it at the end; the
// workers' cursor moves with each lookup.
QList<PlanLinePrint> readPlanLines(db::Dataset& plan, db::Dataset& workers, QDate today) {
    if (!workers.isActive())
        workers.open();
    // Fixed to Czech, so the short day names do not follow the language of the server.
    const QLocale czech(QLocale::Czech, QLocale::CzechRepublic);
    QList<PlanLinePrint> lines;
    for (plan.first(); !plan.eof(); plan.next()) {
        const QDate date = plan.value(QStringLiteral("DatumP")).toDateTime().date();
        // A line without a responsible person, or with one not found among the workers, is still
        // printed, with an empty name.
        const QVariant responsible = plan.value(QStringLiteral("ZodOsoba"));
        const QString name = !responsible.isNull() && workers.findKey({responsible})
                                 ? text(workers, "Jmeno") + QLatin1Char(' ') + text(workers, "Prijmeni")
                                 : QString();
        // The days left are counted from today: a date three days ahead gives "3", one two days
        // past gives "-2", and a missing date gives an empty cell. The work order joins machine,
        // kind and PC by slashes, as in "A12/M/3".
        lines.append({shortDate(date), czech.toString(date, QStringLiteral("ddd")),
                      text(plan, "EvidCisloStroje") + QLatin1Char('/') + text(plan, "DruhUdrzby") +
                          QLatin1Char('/') + text(plan, "PC"),
                      text(plan, "Nazev"), text(plan, "NaklStredisko"),
                      date.isValid() ? QString::number(today.daysTo(date)) : QString(), name});
    }
    return lines;
}

// The list layout puts all reports into one table; any other layout gives each report a page of
// its own. With no reports the file still comes out, holding the page header and, for a list, the
// column titles.
void printFaultReports(const QString& path, ReportLayout layout, const QString& plant, const QString& title,
                       const QList<FaultReportPrint>& reports) {
    PdfReport pdf(path, plant, title);
    if (layout == ReportLayout::SeznamHlas) {
        QList<QStringList> rows;
        for (const FaultReportPrint& r : reports)
            rows << QStringList{r.PorHlas, r.EvidCislo, r.machineName, r.TypHlas,
                                r.Kdy,     r.author,    r.ZkratkaHlas};
        pdf.table({{QStringLiteral("Číslo"), 2},
                   {QStringLiteral("Stroj"), 2},
                   {QStringLiteral("Název stroje"), 4},
                   {QStringLiteral("Typ"), 2},
                   {QStringLiteral("Nahlášeno"), 3},
                   {QStringLiteral("Nahlásil"), 3},
                   {QStringLiteral("Zkratka hlášení"), 5}},
                  rows);
    } else {
        for (qsizetype i = 0; i < reports.size(); ++i) {
            // The constructor has already started the first page, so a break is needed from the
            // second report on; one before the first would leave an empty page.
            if (i > 0)
                pdf.newPage();
            reportPage(pdf, reports[i]);
        }
    }
    pdf.finish();
}

void printWorkOrders(const QString& path, const QString& plant, const QList<PlanLinePrint>& lines) {
    PdfReport pdf(path, plant, QStringLiteral("Pracovní příkazy"));
    QList<QStringList> rows;
    for (const PlanLinePrint& l : lines)
        rows << QStringList{l.DatumP,        l.day,      l.workOrder,  l.Nazev,
                            l.NaklStredisko, l.daysLeft, l.responsible};
    // The shares add up to 24, so the day column gets 1/24 of the 180 mm, 7.5 mm, enough for a
    // short day name.
    pdf.table({{QStringLiteral("Plán. datum"), 3},
               {QStringLiteral("Den"), 1},
               {QStringLiteral("Pracovní příkaz"), 6},
               {QStringLiteral("Stroj"), 5},
               {QStringLiteral("Středisko"), 3},
               {QStringLiteral("Zbývá dní"), 2},
               {QStringLiteral("Zodpovídá"), 4}},
              rows);
    pdf.finish();
}

} // namespace vtx::appserver
