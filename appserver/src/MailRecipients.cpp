/*
 * Finds out who is to be mailed about a report and with which template. ResolveMailRecipients
 * keeps the active recipient rows whose rule is active, fits the occasion and selects the report
 * through a saved filter, and it notes each address in the report. ResolveListMailRecipients takes
 * the active rows of another table without testing rules and writes no note. Both leave the step
 * from recipient row to addresses to addressesOf. The datasets are shared through DM_ and
 * DMLookUp_, so these methods move cursors there and leave a filter set on the one used for
 * testing rules.
 */
#include "vtx/appserver/MailRecipients.h"

#include "JobDatasets.h"
#include "vtx/appserver/TDM.h"
#include "vtx/appserver/TDMLookUp.h"
#include "vtx/db/Dataset.h"
#include "vtx/platform/Error.h"

namespace vtx::appserver {

namespace {

// The row whose `keyField` holds `key`; an empty key finds nothing.
bool findRow(db::Dataset& table, const char* keyField, const QVariant& key) {
    // A blank key is refused before the search because it could otherwise match a row whose own
    // key field is blank.
    if (key.isNull() || key.toString().trimmed().isEmpty())
        return false;
    if (!table.isActive())
        table.open();
    return table.locate({QLatin1String(keyField)}, {key});
}

// Without a row the result is a null QVariant, which reads as empty text; addressesOf later
// removes such blank addresses.
QVariant lookup(db::Dataset* table, const char* keyField, const QVariant& key, const char* field) {
    return findRow(*table, keyField, key) ? table->value(QLatin1String(field)) : QVariant();
}

} // namespace

MailRecipientResolver::MailRecipientResolver(TDM& DM, TDMLookUp& DMLookUp, QDate today, ProblemSink problem)
    : DM_(DM), DMLookUp_(DMLookUp), today_(today), problem_(std::move(problem)) {
}

bool MailRecipientResolver::ResolveMailRecipients(db::Dataset& report, const QString& occasion,
                                                  MailMessage& message) {
    message.templateName.clear();
    db::Dataset& recipients = *DM_.nxSznPager;
    db::Dataset& rules = *DM_.nxFiltrPager;
    readAfresh(recipients);
    readAfresh(rules);
    QHash<qint64, bool> selects; // by rule: the report is in its selection
    int count = 0;
    for (recipients.first(); !recipients.eof(); recipients.next()) {
        if (!flag(recipients, "JeAkt"))
            continue;
        // findKey also puts the rules cursor on the rule of this recipient. The reads of JeAkt,
        // Podnet and SablonaMailu depend on that position, so it has to come first.
        if (!rules.findKey({recipients.value(QStringLiteral("PorFP"))}) || !flag(rules, "JeAkt") ||
            text(rules, "Podnet") != occasion)
            continue;
        const qint64 rule = rules.value(QStringLiteral("PorFP")).toLongLong();
        // Several recipients can share a rule. Keeping the answer saves filtering again and limits
        // the notice about an unusable filter to one per rule and call.
        if (!selects.contains(rule))
            selects.insert(rule, ruleSelects(rules, report));
        if (!selects.value(rule))
            continue;
        // The last selected row with a template wins: A, blank, B gives B. This happens before the
        // addresses are looked up, so a row that yields no address can still set the template.
        if (!text(rules, "SablonaMailu").trimmed().isEmpty())
            message.templateName = text(rules, "SablonaMailu").trimmed();
        for (const Address& found : addressesOf(recipients, &report)) {
            message.Recipients << found.address;
            ++count;
            report.edit();
            // Each address adds its own line to Popis. The line holds the note, which for
            // positions and groups comes from MailCalc while the mail itself goes to Mail.
            report.setValue(QStringLiteral("Popis"),
                            text(report, "Popis") + QLatin1Char('\n') + kSentToMail + found.note);
            report.post();
        }
    }
    return count > 0;
}

bool MailRecipientResolver::ResolveListMailRecipients(db::Dataset& report, MailMessage& message) {
    // The template is read from the row where nxFiltrPager stands now, so the caller must have
    // positioned it.
    message.templateName = text(*DM_.nxFiltrPager, "SablonaMailu").trimmed();
    readAfresh(*DM_.tblSznPager);
    // An empty report is passed as null; the recipient kinds that depend on report fields then
    // yield no address.
    return addRecipients(*DM_.tblSznPager, report.isEmpty() ? nullptr : &report, message) > 0;
}

int MailRecipientResolver::addRecipients(db::Dataset& recipients, const db::Dataset* report,
                                         MailMessage& message) {
    int count = 0;
    for (recipients.first(); !recipients.eof(); recipients.next()) {
        if (!flag(recipients, "JeAkt"))
            continue;
        for (const Address& found : addressesOf(recipients, report)) {
            message.Recipients << found.address;
            ++count;
        }
    }
    return count;
}

bool MailRecipientResolver::ruleSelects(const db::Dataset& rule, const db::Dataset& report) {
    db::Dataset& view = *DM_.tblHlaseniFiltr;
    // The report is selected when its key can be found in the filtered view. The && matters: after
    // a failed filter the view may still show other rows, and findKey must not be asked.
    return filterByRule(view, rule, "FiltrHlas", QStringLiteral("Hlaseni")) &&
           view.findKey({report.value(QStringLiteral("PorHlas"))});
}

std::optional<SavedSelection>
MailRecipientResolver::filterByRule(db::Dataset& dataset, const db::Dataset& rule, const char* numberField,
                                    const QString& table, const QString& frame) {
    const QString name = text(rule, "Nazev");
    const QVariant number = rule.value(QLatin1String(numberField));
    const auto selection = savedSelection(*DM_.UISfiltrVstupni, table, number.toLongLong(), today_);
    if (!selection) {
        problem_(QStringLiteral("Pravidlo mailu \"%1\": uložený filtr č. %2 tabulky %3 neexistuje")
                     .arg(name, number.toString(), table));
        return std::nullopt;
    }
    // The frame has a %1 where the saved filter goes, which lets a caller wrap it in further
    // conditions.
    const QString filter = frame.arg(selection->filter);
    try {
        dataset.setFilter(filter, selection->options);
        dataset.setFiltered(true);
        readAfresh(dataset);
        return selection;
    } catch (const Error& e) {
        // Only an Error about the filter itself becomes a notice and an unselected rule. Other
        // errors, such as those of the database, go on to the caller.
        if (e.code() != ErrorCode::Filter)
            throw;
        problem_(QStringLiteral("Pravidlo mailu \"%1\": filtr \"%2\" nelze použít: %3")
                     .arg(name, filter, e.message()));
        return std::nullopt;
    }
}

// Each kind of recipient has its own path to an address, and a kind not listed here falls through
// to the Adresa field. A group can give several addresses, the other kinds at most one.
QList<MailRecipientResolver::Address> MailRecipientResolver::addressesOf(const db::Dataset& recipient,
                                                                         const db::Dataset* report) {
    const QString kind = text(recipient, "TypAdr");
    QList<Address> found;
    if (kind == QLatin1String("UIS")) {
        const QString mail = userMail(recipient.value(QStringLiteral("KodUIS")));
        found.append({mail, mail});
    } else if (kind == QLatin1String("POSITION")) {
        db::Dataset& positions = *DM_.nxUISposition;
        if (findRow(positions, "Pozice", recipient.value(QStringLiteral("Pozice"))))
            found.append({text(positions, "Mail"), text(positions, "MailCalc")});
    } else if (kind == QLatin1String("GROUP")) {
        db::Dataset& members = *DM_.nxUISgroupR;
        // The group header is located before its members are walked; if it is not found, no member
        // is read.
        if (findRow(*DM_.nxUISgroupH, "UISgr", recipient.value(QStringLiteral("UISgr")))) {
            if (!members.isActive())
                members.open();
            for (members.first(); !members.eof(); members.next())
                found.append({text(members, "Mail"), text(members, "MailCalc")});
        }
    } else if (kind == QLatin1String("AutorHlaseni")) {
        db::Dataset& users = *DMLookUp_.fftUISLU;
        if (!users.isActive())
            users.open();
        const QString author = report ? text(*report, "Kdo") : QString();
        // The report names its author as text in Kdo. That name is matched without regard to case
        // to get the user code, and the code leads to the mail.
        if (!author.isEmpty() && users.locate({QStringLiteral("JMENOUIS")}, {author},
                                              db::LocateOptions{.caseInsensitive = true})) {
            const QString mail = userMail(users.value(QStringLiteral("KODUIS")));
            found.append({mail, mail});
        }
    } else if (kind == QLatin1String("StrojSafety")) {
        const QString mail = report ? workerMail(report->value(QStringLiteral("ZodOsobaSafety"))) : QString();
        found.append({mail, mail});
    } else if (kind == QLatin1String("StrojZodpos")) {
        // Takes two lookups: the machine number gives the personal number of the responsible
        // worker, and that gives the mail.
        const QVariant responsible = report
                                         ? lookup(DMLookUp_.fftStrojeLU, "EvidCislo",
                                                  report->value(QStringLiteral("EvidCislo")), "ZodOsobaStroj")
                                         : QVariant();
        const QString mail = workerMail(responsible);
        found.append({mail, mail});
    } else {
        const QString mail = text(recipient, "Adresa");
        found.append({mail, mail});
    }
    // Blank addresses are dropped here for all kinds at once, so the branches above may append
    // whatever they found.
    found.removeIf([](const Address& a) { return a.address.trimmed().isEmpty(); });
    for (Address& a : found)
        a.address = a.address.trimmed();
    return found;
}

QString MailRecipientResolver::userMail(const QVariant& KodUIS) {
    return lookup(DMLookUp_.nxUisParamLU, "KodUIS", KodUIS, "Mail").toString();
}

QString MailRecipientResolver::workerMail(const QVariant& OsobniCislo) {
    return lookup(DMLookUp_.fftPracovniciLU, "OsobniCislo", OsobniCislo, "Mail").toString();
}

} // namespace vtx::appserver
