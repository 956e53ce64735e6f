#pragma once

#include "vtx/appserver/SavedFilter.h"

#include <QDate>
#include <QHash>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

namespace vtx::db {
class Dataset;
}

namespace vtx::appserver {

class TDM;
class TDMLookUp;

// The recipient list of one mail and the report template chosen for its PDF.
struct MailMessage {
    QStringList Recipients;
    QString templateName;

    // The list as the queue row keeps it.
    QString recipientList() const { return Recipients.join(QStringLiteral(", ")); }
};

// The label of the note each recipient leaves in a mailed report's description.
inline const QString kSentToMail = QStringLiteral("Posláno na Mail : ");

// Turns the notification rules (FiltrPager) and their recipient rows (SznPager) into the addresses of a mail.
// A rule whose saved filter is missing or does not parse selects nothing; that is told, with the rule's name,
// to `problem`.
class MailRecipientResolver {
public:
    using ProblemSink = std::function<void(const QString& line)>;
    MailRecipientResolver(TDM& DM, TDMLookUp& DMLookUp, QDate today, ProblemSink problem);

    // The recipients of the active rules of `occasion` whose saved filter selects the report on which
    // `report` stands (a view of Hlaseni with the daily-test calculated fields). Each address found leaves
    // the note line in the report's Popis, posted at once. The template is that of the last matching rule
    // naming one, else empty. True when an address was added.
    bool ResolveMailRecipients(db::Dataset& report, const QString& occasion, MailMessage& message);
    // The same for the row of the daily-test report list.
    bool ResolveDailyTestRecipients(db::Dataset& report, const QString& occasion, MailMessage& message) {
        return ResolveMailRecipients(report, occasion, message);
    }
    // The active recipients of the list rule on which DM.nxFiltrPager stands, the report-dependent kinds
    // against the row on which `report` stands; the template is the rule's. No filter, no notes.
    bool ResolveListMailRecipients(db::Dataset& report, MailMessage& message);
    // Adds the addresses of the active rows of `recipients`; report-dependent kinds add nothing without a
    // report. Returns how many were added.
    int addRecipients(db::Dataset& recipients, const db::Dataset* report, MailMessage& message);

    // Sets on `dataset` the saved filter of `table` whose number is the field `numberField` of the rule on
    // which `rule` stands, written into `frame` in place of "%1". Nothing, told with the rule's name, when
    // the saved filter is missing or does not parse; the dataset's filter may then be either.
    std::optional<SavedSelection> filterByRule(db::Dataset& dataset, const db::Dataset& rule,
                                               const char* numberField, const QString& table,
                                               const QString& frame = QStringLiteral("%1"));

private:
    struct Address {
        QString address;
        QString note;
    };
    QList<Address> addressesOf(const db::Dataset& recipient, const db::Dataset* report);
    QString userMail(const QVariant& KodUIS);
    QString workerMail(const QVariant& OsobniCislo);
    bool ruleSelects(const db::Dataset& rule, const db::Dataset& report);

    TDM& DM_;
    TDMLookUp& DMLookUp_;
    QDate today_;
    ProblemSink problem_;
};

} // namespace vtx::appserver
