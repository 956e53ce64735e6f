// A mail run of 1,000 queued mails, each with a 50 KB attachment, sent to a local SMTP server (aiosmtpd) from
// a SQLite queue: SendMailQueue against a raw loop doing the same durable work (sqlite3 C API, files, libcurl
// over one handle), and the peak memory of the process after runs of 250 and of 1,000 mails, which must stay
// level.

#include "BenchSupport.h"
#include "vtx/appserver/EventLog.h"
#include "vtx/appserver/MailQueue.h"
#include "vtx/db/Catalogue.h"
#include "vtx/db/Dataset.h"
#include "vtx/db/RowInserter.h"
#include "vtx/db/Structure.h"
#include "vtx/platform/Clock.h"
#include "vtx/testsupport/SmtpPeer.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdio>
#include <curl/curl.h>
#include <fcntl.h>
#include <sqlite3.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

using namespace vtx;
using namespace vtx::bench;

namespace {

constexpr int kAttachmentBytes = 50 * 1024;

const db::TableDef& central(const char* table) {
    return db::Catalogue::central().require(QString::fromLatin1(table));
}

// The bytes are the same in each run and cover text and non-text values, zero included; for i = 7
// the result is 918 & 255 = 150. Such data can't be sent as plain text and has to be encoded.
QByteArray attachment() {
    QByteArray bytes(kAttachmentBytes, '\0');
    for (int i = 0; i < bytes.size(); ++i)
        bytes[i] = static_cast<char>((i * 131 + i / 7) & 0xFF);
    return bytes;
}

// Linux reports ru_maxrss in kilobytes, hence the division. It is a high-water mark that never
// falls, so a reading also includes whatever ran earlier in the process.
double peakMegabytes() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_maxrss) / 1024.0;
}

// The queue on a SQLite file and the datasets and journal a run needs.
struct Queue {
    // dir comes first because the database and the journal take their paths from it, and the
    // datasets come after db because they refer to it.
    QTemporaryDir dir;
    std::unique_ptr<db::Database> db =
        db::Database::openSqliteFile(dir.filePath(QStringLiteral("central.db")));
    std::unique_ptr<db::Dataset> Eparam, Message, MsgTarget;
    appserver::EventLog journal{dir.filePath(QStringLiteral("VtxAppServ.txt"))};

    explicit Queue(int port) {
        db->ensurePrepared();
        for (const char* table : {"Mail", "Eparam", "Message", "MsgTarget"})
            db::createTable(*db, central(table));
        // The server's address reaches the queue as a row of Eparam, so the SMTP peer must already
        // be listening, with its port known, when a Queue is built.
        db::insertRecord(*db, central("Eparam"),
                         {{"SMTPhost", "127.0.0.1"},
                          {"SMTPport", port},
                          {"SMTPmail", "server@plant.cz"},
                          {"SMTPname", "Údržba Vortanex"}});
        Eparam = std::make_unique<db::Dataset>(*db, central("Eparam"));
        Message = std::make_unique<db::Dataset>(*db, central("Message"));
        MsgTarget = std::make_unique<db::Dataset>(*db, central("MsgTarget"));
    }

    // Leaves Send unset, which the raw loop reads as not yet sent. The mails differ only in the
    // number in the subject and in the attachment name; the attachment bytes are the same for all.
    void fill(int mails) {
        const QByteArray file = attachment();
        db::TransactionGuard tx(*db);
        db::RowInserter insert(*db, central("Mail"), {"Recipients", "Subject", "Body", "Attachment", "File"});
        for (int i = 0; i < mails; ++i)
            insert.insert({QStringLiteral("Jan Novák <novak@plant.cz>"),
                           QStringLiteral("Seznam nevyřízených hlášení %1").arg(i),
                           QStringLiteral("Příliš žluťoučký kůň úpěl ďábelské ódy.\n").repeated(20),
                           QStringLiteral("Hlaseni%1.pdf").arg(i), file});
        tx.commit();
    }

    void send() {
        appserver::SendMailQueue({*db, *Eparam, *Message, *MsgTarget, journal, Clock::system(),
                                  dir.filePath(QStringLiteral("Attach")), std::nullopt});
    }
};

// The same durable work through the engines' own APIs: per queued row (in ID order) its fields read by a
// prepared statement of the sqlite3 C API, the attachment written and synced into a temporary file that takes
// its name, the mail sent by libcurl over one handle with the file attached, and the row marked sent in its
// own commit; the sent rows deleted at the end.
void sendRaw(Queue& queue, int port) {
    sqlite3* lite = nullptr;
    // A second connection to the file that queue.db still has open. The busy timeout lets it wait
    // up to ten seconds for a lock instead of failing at once.
    sqlite3_open_v2(QFile::encodeName(queue.db->filePath()).constData(), &lite, SQLITE_OPEN_READWRITE,
                    nullptr);
    sqlite3_busy_timeout(lite, 10000);
    const auto prepare = [&](const char* sql) {
        sqlite3_stmt* statement = nullptr;
        if (sqlite3_prepare_v2(lite, sql, -1, &statement, nullptr) != SQLITE_OK)
            qFatal("raw prepare failed: %s", sqlite3_errmsg(lite));
        return statement;
    };
    sqlite3_stmt* unsent =
        prepare(R"(SELECT "ID" FROM "Mail" WHERE "Send" IS NULL OR "Send" = 0 ORDER BY "ID")");
    sqlite3_stmt* read =
        prepare(R"(SELECT "Recipients", "Subject", "Body", "Attachment", "File" FROM "Mail" WHERE "ID" = ?)");
    sqlite3_stmt* sent = prepare(R"(UPDATE "Mail" SET "Send" = 1, "DateTime" = ? WHERE "ID" = ?)");
    // The IDs are collected and the cursor finalized before any row is changed. An open SELECT
    // would hold its read transaction across the updates made in the loop.
    std::vector<sqlite3_int64> ids;
    while (sqlite3_step(unsent) == SQLITE_ROW)
        ids.push_back(sqlite3_column_int64(unsent, 0));
    sqlite3_finalize(unsent);

    const QByteArray folder = QFile::encodeName(queue.dir.filePath(QStringLiteral("RawAttach")));
    mkdir(folder.constData(), 0700);
    const QByteArray url = "smtp://127.0.0.1:" + QByteArray::number(port);
    CURL* curl = curl_easy_init();
    // One recipient list serves all mails. libcurl keeps only a pointer to it, so it must live
    // until the last transfer and is freed after the loop.
    curl_slist* rcpt = curl_slist_append(nullptr, "<novak@plant.cz>");
    for (const sqlite3_int64 id : ids) {
        sqlite3_bind_int64(read, 1, id);
        if (sqlite3_step(read) != SQLITE_ROW)
            qFatal("raw read failed");
        const QByteArray path = folder + '/' + reinterpret_cast<const char*>(sqlite3_column_text(read, 3));
        // The data is written and synced under a temporary name and then renamed, so a file with
        // the final name is complete.
        const QByteArray part = path + ".part";
        const int fd = open(part.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        const int size = sqlite3_column_bytes(read, 4);
        // The tests run from left to right and stop at the first failure, so nothing is written to
        // a failed descriptor. A short write also counts as a failure.
        if (fd < 0 || write(fd, sqlite3_column_blob(read, 4), size_t(size)) != size || fdatasync(fd) != 0 ||
            close(fd) != 0 || rename(part.constData(), path.constData()) != 0)
            qFatal("raw attachment failed");
        curl_slist* headers = curl_slist_append(nullptr, "From: <server@plant.cz>");
        headers = curl_slist_append(headers, "To: <novak@plant.cz>");
        // A mail header may hold only ASCII and the subject has Czech letters, so its UTF-8 bytes
        // go as a base64 encoded word. The list copies each string, so the temporary may go.
        headers = curl_slist_append(
            headers,
            QByteArray("Subject: =?UTF-8?B?")
                .append(QByteArray(reinterpret_cast<const char*>(sqlite3_column_text(read, 1))).toBase64())
                .append("?=")
                .constData());
        curl_mime* mime = curl_mime_init(curl);
        curl_mimepart* text = curl_mime_addpart(mime);
        curl_mime_data(text, reinterpret_cast<const char*>(sqlite3_column_text(read, 2)),
                       size_t(sqlite3_column_bytes(read, 2)));
        curl_mime_type(text, "text/plain; charset=UTF-8");
        curl_mime_encoder(text, "quoted-printable");
        curl_mimepart* file = curl_mime_addpart(mime);
        // Only the path is stored here; libcurl reads the file during the transfer, so it must
        // stay in place until curl_easy_perform returns.
        curl_mime_filedata(file, path.constData());
        curl_mime_encoder(file, "base64");
        // The column pointers end with this reset, so it comes after the subject and body have
        // been copied. It also ends the read transaction before the slow transfer and the update
        // that follows.
        sqlite3_reset(read);
        // The handle is reused for all mails, which lets libcurl keep the SMTP connection open
        // between them. Headers and mime are set again per mail, because the previous ones have
        // been freed.
        curl_easy_setopt(curl, CURLOPT_URL, url.constData());
        curl_easy_setopt(curl, CURLOPT_MAIL_FROM, "<server@plant.cz>");
        curl_easy_setopt(curl, CURLOPT_MAIL_RCPT, rcpt);
        curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
        curl_easy_setopt(curl, CURLOPT_MIMEPOST, mime);
        if (curl_easy_perform(curl) != CURLE_OK)
            qFatal("raw send failed");
        curl_mime_free(mime);
        curl_slist_free_all(headers);
        const QByteArray now = QDateTime::currentDateTime().toString(Qt::ISODateWithMs).toLatin1();
        sqlite3_bind_text(sent, 1, now.constData(), int(now.size()), SQLITE_TRANSIENT);
        sqlite3_bind_int64(sent, 2, id);
        // Without an explicit BEGIN the update commits by itself, and only after the server
        // accepted the mail. A stop between the two leaves the row unsent, so the mail would go
        // out twice rather than be lost.
        if (sqlite3_step(sent) != SQLITE_DONE)
            qFatal("raw mark failed: %s", sqlite3_errmsg(lite));
        sqlite3_reset(sent);
    }
    curl_slist_free_all(rcpt);
    curl_easy_cleanup(curl);
    sqlite3_finalize(read);
    sqlite3_finalize(sent);
    // A single statement and so a single commit for all sent rows, in contrast to the marks above.
    // The attachment files stay until the temporary directory is removed.
    sqlite3_exec(lite, R"(DELETE FROM "Mail" WHERE "Send" = 1)", nullptr, nullptr, nullptr);
    sqlite3_close(lite);
}

// Results by number of mails, filled by the benchmarks and read again for the ratio and by main. A
// repeated run with the same number overwrites its entry.
std::map<int, double> queueSeconds, rawSeconds, peakAfter;

void BM_MailQueueRun(benchmark::State& state) {
    const int mails = static_cast<int>(state.range(0));
    test::SmtpPeer peer({.user = {}, .password = {}, .summaryOnly = true});
    for (auto _ : state) {
        state.PauseTiming();
        Queue queue(peer.port());
        queue.fill(mails);
        state.ResumeTiming();
        // A clock of its own around send() alone. The mails per second come from it, so building
        // the queue and checking the peer don't count in that figure.
        const auto start = std::chrono::steady_clock::now();
        queue.send();
        queueSeconds[mails] = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        state.PauseTiming();
        // Guards against a fast time that comes from mails not delivered. The peer outlives the
        // iteration, so the count is this run's alone only while Iterations(1) holds.
        if (peer.received().size() < mails)
            state.SkipWithError("mails were lost");
        state.ResumeTiming();
    }
    peakAfter[mails] = peakMegabytes();
    state.counters["mails_per_second"] = mails / queueSeconds[mails];
    state.counters["peak_MB"] = peakAfter[mails];
}

void BM_RawLoop(benchmark::State& state) {
    const int mails = static_cast<int>(state.range(0));
    test::SmtpPeer peer({.user = {}, .password = {}, .summaryOnly = true});
    for (auto _ : state) {
        state.PauseTiming();
        Queue queue(peer.port());
        queue.fill(mails);
        state.ResumeTiming();
        // Covers opening the raw connection, the statements and the curl handle as well as the
        // loop, since sendRaw sets them all up itself.
        const auto start = std::chrono::steady_clock::now();
        sendRaw(queue, peer.port());
        rawSeconds[mails] = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    state.counters["mails_per_second"] = mails / rawSeconds[mails];
    // A filter may have left out the queue run. The test avoids a ratio of zero, which the map's
    // default entry would give.
    if (queueSeconds.contains(mails))
        state.counters["queue_over_raw"] = queueSeconds[mails] / rawSeconds[mails];
}

// The order of registration matters: 250 mails must come before 1,000, because the peak never
// falls, and the raw loop comes last so that it adds nothing to the peaks and finds the queue's
// time.
BENCHMARK(BM_MailQueueRun)->Arg(250)->Arg(1000)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_RawLoop)->Arg(1000)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    if (const int failed = runBenchmarks(argc, argv))
        return failed;
    if (queueSeconds.contains(1000) && rawSeconds.contains(1000)) {
        std::printf(
            "1000 mails: %.0f mails/s through the queue, %.0f mails/s by the raw loop, queue/raw %.2f\n",
            1000 / queueSeconds[1000], 1000 / rawSeconds[1000], queueSeconds[1000] / rawSeconds[1000]);
        // Nearly equal figures mean that memory doesn't grow with the queue. Holding all
        // attachments at once would add about 37 MB between the runs, 750 times 50 KB.
        std::printf("peak memory after 250 mails %.1f MB, after 1000 mails %.1f MB\n", peakAfter[250],
                    peakAfter[1000]);
    }
    return 0;
}
