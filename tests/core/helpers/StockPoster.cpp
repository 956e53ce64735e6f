// Posts receipts and issue slips of material M1 in store S1 one after another, as a terminal of its own
// with its own working copy, so that tests can run several at once against one central database.
// Arguments: serverName alias port dataFolder user localFile iterations seed. Prints "posted refused busy".

#include "../StockPostingFixture.h"
#include "vtx/platform/Error.h"

#include <QCoreApplication>
#include <cstdio>
#include <random>

using namespace vtx;

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    // Eight arguments and the program's name.
    if (args.size() != 9) {
        std::fprintf(
            stderr,
            "usage: vtx_stock_poster serverName alias port dataFolder user localFile iterations seed\n");
        return 2;
    }
    try {
        const db::ConnectionSettings settings{0, args[1], args[2], args[3].toInt()};
        // The central database must exist already; a mistyped alias ends the run instead of
        // creating an empty one.
        auto central =
            db::Database::open(settings, {args[5], {}}, args[4], db::Database::MissingFile::Refuse);
        auto local = db::Database::openSqliteFile(args[6]);
        {
            // Both tables are created in one transaction, so the working copy gets them together
            // or not at all.
            db::TransactionGuard tables(*local);
            for (const char* table : {"m_SklDokH", "m_SklDokR"})
                db::createTable(*local, db::Catalogue::local().require(table));
            tables.commit();
        }
        core::StockPoster poster;
        poster.local = local.get();
        poster.central = central.get();
        poster.JmenoUIS = QStringLiteral("SKLAD");
        // Taken once, so all documents of a run carry the same time.
        poster.now = QDateTime::currentDateTime();
        // Only the busy text is set, because the outcomes are counted and their messages are not
        // printed.
        poster.texts.busy = QStringLiteral("busy");
        poster.registerClient = [](bool) {};

        // The same seed repeats the same sequence of documents, though how several running posters
        // interleave still varies.
        std::mt19937 random(args[8].toUInt());
        int posted = 0, refused = 0, busy = 0;
        for (int i = 0; i < args[7].toInt(); ++i) {
            const bool receipt = random() % 2 == 0;
            // Tenths from 0.1 to 4.0; the price below runs from 1.00 to 9.99. The three draws
            // stand in separate statements, which fixes their order.
            const double quantity = double(1 + random() % 40) / 10;
            const double price = double(100 + random() % 900) / 100;
            const qint64 document =
                test::saveLocalDocument(*local, receipt ? QStringLiteral("P") : QStringLiteral("V"),
                                        QStringLiteral("S1"), {}, {{"M1", quantity, price}});
            const core::StockPostingResult result = core::postStockDocument(
                poster,
                [&](core::StockPosting& p) {
                    return receipt ? p.VystavPrijemku({document}) : p.VystavVydejku({document});
                },
                test::plainCommits(*local, *central, {document}));
            switch (result.outcome) {
            case core::StockPostingOutcome::Posted:
                ++posted;
                // Skips the deletion below, as a posted document has already left the working
                // copy.
                continue;
            case core::StockPostingOutcome::Refused:
                ++refused;
                break;
            case core::StockPostingOutcome::Busy:
                ++busy;
                break;
            }
            // A refused or busy document is still stored locally. It is dropped and not tried
            // again, so each iteration counts towards one outcome and the three numbers add up to
            // the iterations.
            db::TransactionGuard transaction(*local);
            core::deleteLocalStockDocument(*local, {document});
            transaction.commit();
        }
        std::printf("%d %d %d\n", posted, refused, busy);
        return 0;
    } catch (const std::exception& e) {
        // Errors go to stderr, so stdout carries nothing but the counts of a completed run.
        std::fprintf(stderr, "%s\n", qPrintable(errorText(e)));
        return 1;
    }
}
