/*
 * Finds out which clients are posting to the store and describes them in lines of text. The only
 * source is the name under which a client is registered: it is split into code, alias, address and
 * posting mark, and names of other databases or of idle clients are passed over. A numeric code is
 * then turned into a person through a lookup function supplied by the caller.
 */
#include "vtx/fieldclient/StoreBusyList.h"

#include "vtx/db/Dataset.h"

namespace vtx::fieldclient {

namespace {

const QString postingMark = QStringLiteral("SKLAD");
const QString appServerCode = QStringLiteral("VtxAppServ");

} // namespace

// The name "12/DATA[PC1]SKLAD 8:15" gives the code "12", the alias "DATA", the address "[PC1]"
// with its brackets, and " 8:15" as the start of posting.
std::optional<ClientNameParts> parseClientName(const QString& name) {
    const qsizetype slash = name.indexOf(QLatin1Char('/'));
    const qsizetype open = name.indexOf(QLatin1Char('['), slash + 1);
    const qsizetype close = name.indexOf(QLatin1Char(']'), open + 1);
    // A failed search gives -1 and the next one then starts at 0, so one check after all three is
    // enough.
    if (slash < 0 || open < 0 || close < 0)
        return std::nullopt;
    ClientNameParts parts;
    parts.code = name.left(slash);
    parts.alias = name.mid(slash + 1, open - slash - 1);
    parts.address = name.mid(open, close - open + 1);
    // The mark is looked for only after the plain name, so that an alias such as "SKLADY" does not make
    // every client of that database look busy.
    const qsizetype mark = name.indexOf(postingMark, close + 1);
    parts.posting = mark >= 0;
    if (parts.posting)
        parts.postingSince = name.mid(mark + postingMark.size());
    return parts;
}

// The lookup keeps a reference to the dataset, which must outlive it, and opens it at the first
// question.
PostingUserLookup usersOf(db::Dataset& uis) {
    return [&uis](int kodUis) -> std::optional<PostingUser> {
        if (!uis.isActive())
            uis.open();
        if (!uis.findKey({kodUis}))
            return std::nullopt;
        return PostingUser{kodUis, uis.value(QStringLiteral("CELEJMENO")).toString(),
                           uis.value(QStringLiteral("Tel")).toString()};
    };
}

void listPostingClients(const core::RegisteredClientList& clients, const QString& aliasName2,
                        const PostingUserLookup& findUser,
                        const std::function<void(const QString&)>& addLine) {
    for (const core::RegisteredClientItem& client : clients) {
        const std::optional<ClientNameParts> parts = parseClientName(client.name);
        if (!parts || !parts->posting || parts->alias.compare(aliasName2, Qt::CaseInsensitive) != 0)
            continue;
        const QString since = QStringLiteral("Od : ") + parts->postingSince + QStringLiteral("  ");
        // The application server posts imported documents under its own name, which has no user code.
        if (parts->code == appServerCode) {
            addLine(since + appServerCode + QStringLiteral(" IP=") + parts->address);
            continue;
        }
        bool isNumber = false;
        const int kodUis = parts->code.toInt(&isNumber);
        // toInt gives 0 for text that is no number, so the flag has to tell it from a real code 0.
        if (!isNumber)
            continue;
        const std::optional<PostingUser> user = findUser(kodUis);
        if (!user)
            continue;
        addLine(since + user->celeJmeno + QStringLiteral(" (Kód:") + QString::number(user->kodUis) +
                QStringLiteral(") tel.: ") + user->tel + QStringLiteral(" IP=") + parts->address);
    }
}

} // namespace vtx::fieldclient
