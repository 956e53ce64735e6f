/*
 * Queues mails as rows of DM.nxMail for a new fault report, for the daily test and for the plan
 * rules. A MailRun carries what one run shares: settings, date, plant, recipients' resolver and
 * the problems already journalled. The order is the same for each mail: find the recipients, print
 * the PDF if one is wanted, then write the queue row, so a mail without recipients costs no
 * printing. The datasets of DM are shared, and the steps depend on where their cursors stand and
 * which filters they carry.
 */
#include "vtx/appserver/ReportMails.h"

#include "JobDatasets.h"
#include "vtx/appserver/EventLog.h"
#include "vtx/appserver/InternalMessage.h"
#include "vtx/appserver/MailRecipients.h"
#include "vtx/appserver/MailSettings.h"
#include "vtx/appserver/ReportLayouts.h"
#include "vtx/appserver/ShortDate.h"
#include "vtx/appserver/TDM.h"
#include "vtx/appserver/TimerSettings.h"
#include "vtx/db/Dataset.h"
#include "vtx/platform/Clock.h"
#include "vtx/platform/Error.h"

#include <QDir>
#include <QFile>
#include <QSet>

namespace vtx::appserver {

namespace {

const QString kLfCr = QStringLiteral("\n\r");
const QString kListTitle = QStringLiteral("Seznam nevyřízených hlášení");
// The starting filter of the daily list, and the one it returns to when a rule's filter cannot be
// used.
const QString kOpenReports = QStringLiteral("[Prevzato] = false");
const QString kDailyTestFailure = QStringLiteral("Chyba mailu z VtxAppServ (denní test hlášení)!!!");

// The attachment folder cannot be created: the job ends at once, without a word.
struct NoAttachFolder {};

QString faultReportSubject(const db::Dataset& report) {
    return QStringLiteral("VTX č.hlášení ") + text(report, "PorHlas") + QStringLiteral(" (") +
           text(report, "ZkratkaHlas") + QLatin1Char(')');
}

// Built from the current row of the dataset, so the cursor must stand on the report; it opens with
// the same text as the subject.
QString faultReportBody(const db::Dataset& report) {
    return faultReportSubject(report) + QLatin1Char(' ') + kLfCr + QStringLiteral("Stroj č. : ") +
           text(report, "EvidCislo") + QStringLiteral(" - ") + text(report, "NazevStrojeCalc") + kLfCr +
           QStringLiteral("TypHlášení : ") + text(report, "TypHlas") + QStringLiteral(" - ") +
           text(report, "TypHlasNazevCalc") + kLfCr + QStringLiteral("Umístění : ") +
           text(report, "Umisteni") + kLfCr + QStringLiteral("Nahlásil : ") + text(report, "KdoFullLookUp") +
           QStringLiteral(" (") + shortDateTime(report.value(QStringLiteral("Kdy")).toDateTime()) +
           QStringLiteral(") ") + kLfCr + kLfCr + text(report, "Popis");
}

// One run of a mail job: the settings read at its start, the recipients' resolver and the journal lines
// already written.
class MailRun {
public:
    // The callback given to the resolver holds this object's address, so a MailRun must not be
    // copied or moved. The initialisers rely on the member order: today_ is ready before the
    // resolver takes it, while written_ comes after the resolver and so the callback is usable
    // once construction is over.
    explicit MailRun(const ReportMailJobs& jobs)
        : jobs_(jobs), settings_(readMailSettings(*jobs.DM.fftEparam)), today_(jobs.clock.today()),
          plant_(readJobParams(jobs.central).Nazev),
          resolver_(jobs.DM, jobs.DMLookUp, today_, [this](const QString& line) { problem(line); }) {}

    const MailSettings& settings() const { return settings_; }
    QDate today() const { return today_; }
    MailRecipientResolver& resolver() { return resolver_; }
    const ReportMailJobs& jobs() const { return jobs_; }

    // A problem with the rules or templates, journalled once a run.
    void problem(const QString& line) {
        // Whole lines are compared, so two missing templates give two entries while one used by
        // ten mails gives one. The set belongs to this run; the plan mails of the daily test have
        // a run of their own and may repeat a line.
        if (!written_.contains(line)) {
            written_.insert(line);
            jobs_.journal.writeGroup({line});
        }
    }

    // Prints a report into `fileName` in the attachment folder with the layout of `templateName`; nothing
    // when the template is not in table Template (journalled), so the mail goes without it.
    std::optional<QString> print(MailReport report, const QString& templateName, const QString& fileName,
                                 const std::function<void(const QString& path, ReportLayout layout)>& draw) {
        db::Dataset& templates = *jobs_.DM.tblTemplate;
        // Read again for each print, so a template added since the last mail is found.
        readAfresh(templates);
        if (!templates.locate({QStringLiteral("Name")}, {templateName})) {
            problem(QStringLiteral("Šablona tisku \"%1\" není v tabulce Template, mail jde bez přílohy")
                        .arg(templateName));
            return std::nullopt;
        }
        // mkpath also succeeds when the folder exists. It runs after the template is found, so a
        // mail that goes without a PDF does not need the folder.
        if (!QDir().mkpath(jobs_.attachFolder))
            throw NoAttachFolder{};
        const QString path = QDir(jobs_.attachFolder).filePath(fileName);
        draw(path, layoutOfTemplate(report, templateName));
        return path;
    }

    std::optional<QString> printFaultReports(MailReport report, const QString& templateName,
                                             const QString& fileName, const QString& title,
                                             const QList<FaultReportPrint>& reports) {
        return print(report, templateName, fileName, [&](const QString& path, ReportLayout layout) {
            // The qualifier is needed: without it the name would find this member function and not
            // the one that draws.
            appserver::printFaultReports(path, layout, plant_, title, reports);
        });
    }

    std::optional<QString> printWorkOrders(const QString& templateName, db::Dataset& plan) {
        // The file name is the same for each rule and the next print overwrites it, which works
        // because queue() reads the content into the mail row before the next rule is printed. The
        // layout is ignored, as work orders have a single drawing. The plan is read inside the
        // callback, so a missing template leaves its cursor alone.
        return print(MailReport::rPrikaz, templateName, QStringLiteral("Plan.pdf"),
                     [&](const QString& path, ReportLayout) {
                         appserver::printWorkOrders(
                             path, plant_, readPlanLines(plan, *jobs_.DMLookUp.fftPracovniciLU, today_));
                     });
    }

    // Writes the queue row; the PDF, when printed, goes into it.
    void queue(const MailMessage& message, const QString& subject, const QString& body,
               const std::optional<QString>& pdf) {
        // Applies to subject and body; recipients and attachment keep their characters.
        const auto plain = [this](const QString& s) {
            return settings_.SMTPbezDiakritiky ? StripDiacritics(s) : s;
        };
        db::Dataset& mail = *jobs_.DM.nxMail;
        if (!mail.isActive())
            mail.open();
        mail.append();
        mail.setValue(QStringLiteral("Sender"), settings_.SMTPmail);
        mail.setValue(QStringLiteral("Recipients"), message.recipientList());
        mail.setValue(QStringLiteral("Subject"), plain(subject));
        mail.setValue(QStringLiteral("Body"), plain(body));
        if (pdf) {
            // The content is stored in the row itself, so the mail no longer depends on the file
            // once posted. If the file cannot be opened, the throw comes before post(), and the
            // mail is not queued without its PDF.
            QFile file(*pdf);
            if (!file.open(QIODevice::ReadOnly))
                throw Error(ErrorCode::Io, QStringLiteral("The report \"%1\" cannot be read").arg(*pdf));
            mail.setValue(QStringLiteral("Attachment"), QFileInfo(*pdf).fileName());
            mail.setValue(QStringLiteral("File"), file.readAll());
        }
        mail.post();
    }

private:
    // Held by reference, so the jobs must outlive the run.
    const ReportMailJobs& jobs_;
    MailSettings settings_;
    QDate today_;
    QString plant_;
    MailRecipientResolver resolver_;
    QSet<QString> written_;
};

// The number keeps the files of different reports apart: report 1234 is printed to
// VTXhlaseni1234.pdf.
QString reportFileName(const db::Dataset& report) {
    return QStringLiteral("VTXhlaseni") + text(report, "PorHlas") + QStringLiteral(".pdf");
}

// One mail about the report on which `report` stands, for the rules of `occasion`; with its PDF when a rule
// names a template and `attach` allows it.
void queueFaultReportMail(MailRun& run, db::Dataset& report, const QString& occasion, bool attach) {
    MailMessage message;
    const QString body = faultReportBody(report);
    // Fills both the recipients and the template name of the message, so it has to come before the
    // test of templateName below.
    if (!run.resolver().ResolveMailRecipients(report, occasion, message))
        return;
    std::optional<QString> pdf;
    if (attach && !message.templateName.isEmpty())
        pdf = run.printFaultReports(MailReport::rHlaseni, message.templateName, reportFileName(report),
                                    faultReportSubject(report),
                                    {readFaultReport(report, run.jobs().DM.tblUdrzbyHlas)});
    run.queue(message, faultReportSubject(report), body, pdf);
}

// The active list rule of the daily test, on which DM.nxFiltrPager then stands.
bool findListRule(db::Dataset& rules) {
    // Reads the rules afresh and stops at the first that is for the daily test, is a list rule and
    // is active. Further list rules are not looked at, and the cursor must stay here because
    // filterListByRule reads the rule from it.
    readAfresh(rules);
    for (rules.first(); !rules.eof(); rules.next())
        if (text(rules, "Podnet") == QLatin1String("DenniTest") && flag(rules, "JeSeznamHlas") &&
            flag(rules, "JeAkt"))
            return true;
    return false;
}

// The rule's saved filter replaces the list's own; one that is missing or does not parse leaves it.
void filterListByRule(MailRun& run, db::Dataset& list) {
    if (!run.resolver().filterByRule(list, *run.jobs().DM.nxFiltrPager, "FiltrHlas",
                                     QStringLiteral("Hlaseni"))) {
        // Sets the open-reports filter again and reads the list anew, so the mail then lists all
        // open reports.
        list.setFilter(kOpenReports);
        readAfresh(list);
    }
}

void queueListMail(MailRun& run, db::Dataset& list) {
    MailMessage message;
    // The recipients are resolved while the list still has its open-reports filter; the rule's
    // filter comes afterwards and narrows what is printed.
    if (!run.resolver().ResolveListMailRecipients(list, message))
        return;
    filterListByRule(run, list);
    std::optional<QString> pdf;
    if (run.settings().SMTPaddAtach && !message.templateName.isEmpty()) {
        QList<FaultReportPrint> reports;
        // No work records are passed, so the table of them stays out even when the template's name
        // selects the layout with a page for each report.
        for (list.first(); !list.eof(); list.next())
            reports << readFaultReport(list, nullptr);
        pdf = run.printFaultReports(MailReport::rSeznam, message.templateName,
                                    QStringLiteral("VTXhlaseni.pdf"), kListTitle, reports);
    }
    run.queue(message, kListTitle, kListTitle, pdf);
}

void queueDailyMails(MailRun& run) {
    db::Dataset& list = *run.jobs().DM.tblHlaseniDenniTest;
    // Both the filter and its switch are set before the read, so the run starts from open reports
    // whatever the dataset was filtered by earlier.
    list.setFilter(kOpenReports);
    list.setFiltered(true);
    readAfresh(list);
    // One list mail takes the place of the single mails. This holds even when the list rule finds
    // no recipients: nothing is sent then, and the single mails are not tried.
    if (findListRule(*run.jobs().DM.nxFiltrPager)) {
        queueListMail(run, list);
    } else {
        // Without a list rule each open report marked MailCalc gets a mail of its own; here,
        // unlike for a new report, the PDF depends on SMTPaddAtach.
        for (list.first(); !list.eof(); list.next())
            if (flag(list, "MailCalc"))
                queueFaultReportMail(run, list, QStringLiteral("DenniTest"), run.settings().SMTPaddAtach);
    }
}

QString errorText(const std::exception& e) {
    if (const auto* error = dynamic_cast<const Error*>(&e))
        return error->fullMessage();
    return QString::fromLocal8Bit(e.what());
}

} // namespace

// Works on the row on which DM.fHlaseni stands and does nothing unless it is marked MailCalc. A
// missing attachment folder ends it quietly; other errors pass to the caller.
void QueueNewFaultReportMail(const ReportMailJobs& jobs) {
    MailRun run(jobs);
    db::Dataset& report = *jobs.DM.fHlaseni;
    if (!flag(report, "MailCalc"))
        return;
    const ClosedAtEnd closed{jobs.DM.nxMail};
    try {
        // This mail carries its PDF whenever a rule names a template, whatever SMTPaddAtach says.
        queueFaultReportMail(run, report, QStringLiteral("NoveHlas"), true);
    } catch (const NoAttachFolder&) {
    }
}

void RunDailyTest(const ReportMailJobs& jobs) {
    // Stands outside the try block, so it outlasts the MailRun that uses these datasets.
    const ClosedAtEnd closed{jobs.DM.tblHlaseniDenniTest, jobs.DM.nxMail};
    try {
        // Made inside the try block, so a failure to read the settings is reported like one in the
        // mails themselves. The plan mails come last: an error or a missing folder in the daily
        // mails skips them, while rows already posted stay in the queue.
        MailRun run(jobs);
        queueDailyMails(run);
        QueuePlanMails(jobs);
    } catch (const NoAttachFolder&) {
    } catch (const std::exception& e) {
        // The journal is written first, then the internal message if MessageUIS1 names someone to
        // receive it. NoAttachFolder is not a std::exception, which is why it has a handler of its
        // own above.
        const QString error = errorText(e);
        jobs.journal.writeGroup({kDailyTestFailure, error});
        if (jobs.MessageUIS1)
            writeInternalMessage(*jobs.DM.fftMessage, *jobs.DM.fftMsgTarget,
                                 {kDailyTestFailure,
                                  error + kLfCr + QStringLiteral("==========") + kLfCr,
                                  {*jobs.MessageUIS1}},
                                 jobs.clock.now());
    }
}

// Goes through the plan rules and queues one mail for each that has recipients. It handles a
// missing attachment folder itself, so rules done before it keep their mails and the rest are
// dropped.
void QueuePlanMails(const ReportMailJobs& jobs) {
    MailRun run(jobs);
    db::Dataset& plan = *jobs.DM.fPlan;
    db::Dataset& rules = *jobs.DM.nxFiltrPagerPlan;
    readAfresh(rules);
    db::Dataset& recipients = *jobs.DM.nxSznPagerPlan;
    const ClosedAtEnd closed{&rules, &recipients, &plan};
    if (!recipients.isActive())
        recipients.open();
    // Lives across the rules: one that names no template uses the last one named. If rule 1 names
    // none, rule 2 names "Plan A" and rule 3 none, they print with PracPrikaz, "Plan A" and "Plan
    // A".
    QString templateName;
    try {
        // The brackets in the pattern below keep a saved filter whole: "a OR b" becomes "(a OR b)
        // AND ...", whereas without them the condition on JeVynech would bind to b alone.
        for (rules.first(); !rules.eof(); rules.next()) {
            // A rule without its filter selects nothing rather than the previous rule's lines.
            const auto selection =
                run.resolver().filterByRule(plan, rules, "FiltrPlan", QStringLiteral("Plan"),
                                            QStringLiteral("(%1) AND [JeVynech] = false"));
            // The selection is tested first, because without one the plan may still hold other
            // lines. An empty result skips the rule only if it has SkipIfEmpty; otherwise the mail
            // goes out.
            const bool empty = !selection || plan.isEmpty();
            if (empty && flag(rules, "SkipIfEmpty"))
                continue;
            // Taken over before the recipients are checked, so a rule that ends up without
            // recipients still passes its template on to later ones.
            if (!text(rules, "SablonaMailu").trimmed().isEmpty())
                templateName = text(rules, "SablonaMailu").trimmed();
            MailMessage message;
            if (run.resolver().addRecipients(recipients, nullptr, message) == 0)
                continue;
            QString body = QStringLiteral("VORTANEX - pracovní příkazy") + kLfCr +
                           (selection ? selection->Popis : QString());
            if (templateName.isEmpty())
                templateName = QStringLiteral("PracPrikaz");
            std::optional<QString> pdf;
            // An empty plan gets a note in the body instead of a PDF. With attachments switched
            // off there is neither, and the body holds just the heading and the filter's
            // description.
            if (run.settings().SMTPaddAtach) {
                if (empty)
                    body += kLfCr + QStringLiteral("NO RECORDS!!!");
                else
                    pdf = run.printWorkOrders(templateName, plan);
            }
            run.queue(message, QStringLiteral("VORTANEX - plán ") + shortDate(run.today()), body, pdf);
        }
    } catch (const NoAttachFolder&) {
    }
}

} // namespace vtx::appserver
