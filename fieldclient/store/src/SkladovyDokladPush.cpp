/*
 * Wraps the central posting of a local stock document so that it runs through the push frame. The
 * returned function takes the posting as a callback and gives back the central document number, or
 * 0 when nothing was posted. The local rows are removed only as part of a push that succeeded.
 */
#include "vtx/fieldclient/SkladovyDokladPush.h"

#include "vtx/fieldclient/CentralPush.h"
#include "vtx/fieldclient/PushRows.h"

namespace vtx::fieldclient {

core::StockPostingCommits pushCommits(db::Database& local, db::Database& central,
                                      const core::LocalStockDocument& document) {
    // The document is copied into the function but the databases are held by reference, so both
    // must outlive it.
    return [&local, &central, document](const std::function<qint64()>& post) -> qint64 {
        const QString headers = QStringLiteral("m_SklDokH");
        // A CDokl of 0 stands for a document with no local header, so no key is looked up.
        const QString key = document.CDokl == 0
                                ? QString()
                                : pushKeyOf(local, headers, QStringLiteral("CDokl"), document.CDokl);
        if (key.isEmpty()) {
            // Without a push key the posting still runs, but in a transaction that is not
            // committed here, and the result is 0.
            db::TransactionGuard refused(central);
            post();
            return 0;
        }
        // The header names its rows; pushRow deletes the header by its key before the rows go.
        const QVariantMap header = readRows(local, db::Catalogue::local().require(headers),
                                            equals(QStringLiteral("CDokl")), {document.CDokl})
                                       .value(0);
        const std::optional<PushResult> pushed = pushRow(
            local, central, headers, key,
            [&](PushFiles&) -> std::optional<CentralRow> {
                // A number of 0 means that the posting was refused; the empty result passes this
                // on to pushRow, and the function ends with 0.
                const qint64 n = post();
                if (n == 0)
                    return std::nullopt;
                return CentralRow{QStringLiteral("SklDokH"), n};
            },
            [&](const PushResult&) { core::deleteLocalStockRows(local, header); });
        return pushed ? pushed->central.row.toLongLong() : 0;
    };
}

} // namespace vtx::fieldclient
