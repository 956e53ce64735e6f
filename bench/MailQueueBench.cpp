// A mail run of 1,000 queued mails, each with a 50 KB attachment, sent to a local SMTP server (aiosmtpd) from
// a SQLite queue: SendMailQueue against raw libcurl sending the same mails over one handle, and the peak
// memory of the process after runs of 250 and of 1,000 mails, which must stay level.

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
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdio>
#include <curl/curl.h>
#include <sys/resource.h>

using namespace vtx;
using namespace vtx::bench;

namespace {

constexpr int kAttachmentBytes = 50 * 1024;

const db::TableDef& central(const char* table) {
    return db::Catalogue::central().require(QString::fromLatin1(table));
}

QByteArray attachment() {
    QByteArray bytes(kAttachmentBytes, '\0');
    for (int i = 0; i < bytes.size(); ++i)
        bytes[i] = static_cast<char>((i * 131 + i / 7) & 0xFF);
    return bytes;
}

double peakMegabytes() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_maxrss) / 1024.0;
}

// The queue on a SQLite file and the datasets and journal a run needs.
struct Queue {
    QTemporaryDir dir;
    std::unique_ptr<db::Database> db =
        db::Database::openSqliteFile(dir.filePath(QStringLiteral("central.db")));
    std::unique_ptr<db::Dataset> Eparam, Message, MsgTarget;
    appserver::EventLog journal{dir.filePath(QStringLiteral("VtxAppServ.txt"))};

    explicit Queue(int port) {
        db->ensurePrepared();
        for (const char* table : {"Mail", "Eparam", "Message", "MsgTarget"})
            db::createTable(*db, central(table));
        db::insertRecord(*db, central("Eparam"),
                         {{"SMTPhost", "127.0.0.1"},
                          {"SMTPport", port},
                          {"SMTPmail", "server@plant.cz"},
                          {"SMTPname", "Údržba Vortanex"}});
        Eparam = std::make_unique<db::Dataset>(*db, central("Eparam"));
        Message = std::make_unique<db::Dataset>(*db, central("Message"));
        MsgTarget = std::make_unique<db::Dataset>(*db, central("MsgTarget"));
    }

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

// The same mails through libcurl alone: one handle, the attachment from memory.
void sendRaw(int port, int mails) {
    const QByteArray file = attachment();
    const QByteArray body = QByteArray("Prilis zlutoucky kun upel dabelske ody.\r\n").repeated(20);
    const QByteArray url = "smtp://127.0.0.1:" + QByteArray::number(port);
    CURL* curl = curl_easy_init();
    curl_slist* rcpt = curl_slist_append(nullptr, "<novak@plant.cz>");
    for (int i = 0; i < mails; ++i) {
        curl_slist* headers = curl_slist_append(nullptr, "From: <server@plant.cz>");
        headers = curl_slist_append(headers, "To: <novak@plant.cz>");
        headers = curl_slist_append(headers, ("Subject: Seznam " + QByteArray::number(i)).constData());
        curl_mime* mime = curl_mime_init(curl);
        curl_mimepart* text = curl_mime_addpart(mime);
        curl_mime_data(text, body.constData(), static_cast<size_t>(body.size()));
        curl_mime_encoder(text, "quoted-printable");
        curl_mimepart* part = curl_mime_addpart(mime);
        curl_mime_data(part, file.constData(), static_cast<size_t>(file.size()));
        curl_mime_filename(part, "Hlaseni.pdf");
        curl_mime_encoder(part, "base64");
        curl_easy_setopt(curl, CURLOPT_URL, url.constData());
        curl_easy_setopt(curl, CURLOPT_MAIL_FROM, "<server@plant.cz>");
        curl_easy_setopt(curl, CURLOPT_MAIL_RCPT, rcpt);
        curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
        curl_easy_setopt(curl, CURLOPT_MIMEPOST, mime);
        curl_easy_perform(curl);
        curl_mime_free(mime);
        curl_slist_free_all(headers);
    }
    curl_slist_free_all(rcpt);
    curl_easy_cleanup(curl);
}

std::map<int, double> queueSeconds, rawSeconds, peakAfter;

void BM_MailQueueRun(benchmark::State& state) {
    const int mails = static_cast<int>(state.range(0));
    test::SmtpPeer peer({.user = {}, .password = {}, .summaryOnly = true});
    for (auto _ : state) {
        state.PauseTiming();
        Queue queue(peer.port());
        queue.fill(mails);
        state.ResumeTiming();
        const auto start = std::chrono::steady_clock::now();
        queue.send();
        queueSeconds[mails] = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        state.PauseTiming();
        if (peer.received().size() < mails)
            state.SkipWithError("mails were lost");
        state.ResumeTiming();
    }
    peakAfter[mails] = peakMegabytes();
    state.counters["mails_per_second"] = mails / queueSeconds[mails];
    state.counters["peak_MB"] = peakAfter[mails];
}

void BM_RawCurl(benchmark::State& state) {
    const int mails = static_cast<int>(state.range(0));
    test::SmtpPeer peer({.user = {}, .password = {}, .summaryOnly = true});
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        sendRaw(peer.port(), mails);
        rawSeconds[mails] = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    state.counters["mails_per_second"] = mails / rawSeconds[mails];
    if (queueSeconds.contains(mails))
        state.counters["queue_over_raw"] = queueSeconds[mails] / rawSeconds[mails];
}

BENCHMARK(BM_MailQueueRun)->Arg(250)->Arg(1000)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_RawCurl)->Arg(1000)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    if (const int failed = runBenchmarks(argc, argv))
        return failed;
    if (queueSeconds.contains(1000) && rawSeconds.contains(1000)) {
        std::printf("1000 mails: %.0f mails/s through the queue, %.0f mails/s raw libcurl, queue/raw %.2f\n",
                    1000 / queueSeconds[1000], 1000 / rawSeconds[1000],
                    queueSeconds[1000] / rawSeconds[1000]);
        std::printf("peak memory after 250 mails %.1f MB, after 1000 mails %.1f MB\n", peakAfter[250],
                    peakAfter[1000]);
    }
    return 0;
}
