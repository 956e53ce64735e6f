#include "vtx/fieldclient/CentralPush.h"

#include "PushFixture.h"
#include "vtx/fieldclient/DiagnosticsPush.h"
#include "vtx/fieldclient/FaultReportPush.h"
#include "vtx/platform/PrivateFiles.h"
#include "vtx/testsupport/FileModes.h"
#include "vtx/translations/MessageTable.h"

#include <QFileInfo>
#include <sys/wait.h>
#include <unistd.h>

using namespace vtx;
using namespace vtx::fieldclient;

namespace {

QString S(const char* text) {
    return QString::fromUtf8(text);
}

void writeFile(const QString& path, const QByteArray& content) {
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    file.write(content);
}

struct NameCase {
    const char* already;  // files in the folder before, "name=content;..."
    const char* expected; // the target's name
    bool made;            // copied now, not found from an earlier try
};

} // namespace

class PushFileNames : public ::testing::TestWithParam<NameCase> {};

// A photo keeps its name in the folder unless another file has it; a file of the same content there is this
// photo's copy from an earlier try.
TEST_P(PushFileNames, KeepTheNameUnlessAnotherFileHasIt) {
    QTemporaryDir dir;
    const QString source = dir.filePath(S("terminal/IMG.jpg"));
    writeFile(source, "foto");
    const QString folder = dir.filePath(S("HLAS/HLAS_7"));
    for (const QString& file : S(GetParam().already).split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        const QStringList parts = file.split(QLatin1Char('='));
        writeFile(folder + QLatin1Char('/') + parts[0], parts[1].toUtf8());
    }
    PushFiles files;
    const QString target = files.copy(source, folder);
    EXPECT_EQ(target, folder + QLatin1Char('/') + S(GetParam().expected));
    QFile copied(target);
    ASSERT_TRUE(copied.open(QIODevice::ReadOnly));
    EXPECT_EQ(copied.readAll(), QByteArray("foto"));
    ASSERT_EQ(files.copies().size(), 1);
    EXPECT_EQ(files.copies()[0].made, GetParam().made);
    EXPECT_TRUE(QFileInfo::exists(source)); // deleted only after both commits
}

INSTANTIATE_TEST_SUITE_P(Folder, PushFileNames,
                         ::testing::Values(NameCase{"", "IMG.jpg", true},
                                           NameCase{"IMG.jpg=jina", "IMG_2.jpg", true},
                                           NameCase{"IMG.jpg=foto", "IMG.jpg", false},
                                           NameCase{"IMG.jpg=jina;IMG_2.jpg=dalsi", "IMG_3.jpg", true},
                                           NameCase{"IMG.jpg=jina;IMG_2.jpg=foto", "IMG_2.jpg", false}));

TEST(PushFileNames, VanishedSourceOrFolderThatCannotBeMadeRaiseAndCopyNothing) {
    QTemporaryDir dir;
    PushFiles files;
    EXPECT_THROW(files.copy(dir.filePath(S("nic.jpg")), dir.filePath(S("HLAS"))), Error);
    writeFile(dir.filePath(S("soubor")), "x");
    writeFile(dir.filePath(S("IMG.jpg")), "foto");
    EXPECT_THROW(files.copy(dir.filePath(S("IMG.jpg")), dir.filePath(S("soubor/HLAS"))), Error);
    EXPECT_TRUE(files.copies().isEmpty());
}

// The program works under an owner-only umask; a photo copied into the plant's document folder, and the
// folders made for it, take the mode the site gives new files instead, while its own files stay private.
TEST(PushFileNames, CopiesAndTheirFoldersTakeTheSitesModeInTheDocumentFolder) {
    const test::PermissiveUmask site;
    restrictNewFilesToOwner();
    QTemporaryDir dir;
    const QString source = dir.filePath(S("terminal/IMG.jpg"));
    writeFile(source, "foto");
    ASSERT_TRUE(QDir().mkdir(dir.filePath(S("doc"))));
    QFile::setPermissions(dir.filePath(S("doc")), QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                      QFileDevice::ExeOwner | QFileDevice::ReadGroup |
                                                      QFileDevice::ExeGroup);
    PushFiles files;
    const QString target = files.copy(source, dir.filePath(S("doc/HLAS/HLAS_7")));
    EXPECT_EQ(test::fileMode(target), 0644);
    EXPECT_EQ(test::fileMode(dir.filePath(S("doc/HLAS/HLAS_7"))), 0755);
    EXPECT_EQ(test::fileMode(dir.filePath(S("doc/HLAS"))), 0755);
    EXPECT_EQ(test::fileMode(dir.filePath(S("doc"))), 0750)
        << "a folder the push did not make keeps its mode";
    writeFile(dir.filePath(S("own")), "x");
    EXPECT_EQ(test::fileMode(dir.filePath(S("own"))), 0600);
}

class CentralPush : public test::PushTest {
protected:
    QString saveReading() {
        insert(*local, localDef("m_DenikDg"),
               {{"EvidCislo", "LIS-01"},
                {"TypOdectu", "Napocet"},
                {"DavkaDg", 5.0},
                {"StavDg", 0.0},
                {"DatOdectu", QDate(2026, 12, 17)}});
        return pushKeys(*local, S("m_DenikDg"), {S("PorOdectu")}).value(0);
    }
};

// A try whose central side committed while its local side did not: the retry finds its key, writes nothing
// centrally and finishes locally with the central row of the first try.
TEST_F(CentralPush, RetryOfAnAppliedRowOnlyFinishesLocally) {
    const QString key = saveReading();
    int writes = 0;
    const auto write = [&](PushFiles&) -> std::optional<CentralRow> {
        ++writes;
        return CentralRow{S("DenikDg"), insert(*central, centralDef("DenikDg"),
                                               {{"EvidCislo", "LIS-01"},
                                                {"TypOdectu", "Napocet"},
                                                {"DavkaDg", 5.0},
                                                {"StavDg", 105.0},
                                                {"DatOdectu", QDate(2026, 12, 17)}})};
    };
    EXPECT_THROW(pushRow(*local, *central, S("m_DenikDg"), key, write,
                         [](const PushResult&) { throw Error(ErrorCode::Io, S("disk plný")); }),
                 Error);
    EXPECT_EQ(count(*local, localDef("m_DenikDg")), 1);
    EXPECT_EQ(count(*central, centralDef("DenikDg")), 1);

    std::optional<PushResult> finished;
    const std::optional<PushResult> result =
        pushRow(*local, *central, S("m_DenikDg"), key, write, [&](const PushResult& r) { finished = r; });
    EXPECT_EQ(writes, 1);
    ASSERT_TRUE(result && finished);
    EXPECT_TRUE(result->earlier);
    EXPECT_EQ(result->central.table, S("DenikDg"));
    EXPECT_EQ(result->central.row.toInt(),
              rows(*central, centralDef("DenikDg"))[0].value(S("PorOdectu")).toInt());
    EXPECT_EQ(count(*local, localDef("m_DenikDg")), 0);
    EXPECT_EQ(count(*central, centralDef("DenikDg")), 1);
}

// A central database set up before the push keys refuses every push with a message that says how to mend it.
TEST_F(CentralPush, CentralDatabaseWithoutPushKeysSaysHowToMendIt) {
    saveReading();
    db::dropTable(*central, S("PushKeys"));
    EXPECT_FALSE(SynchDenikDg(*local, *central, 1));
    ASSERT_EQ(boxes.shown().size(), 1);
    EXPECT_TRUE(boxes.shown()[0].text.contains(S("vtxdb init --if-missing")))
        << boxes.shown()[0].text.toStdString();
    EXPECT_EQ(count(*local, localDef("m_DenikDg")), 1);
    EXPECT_EQ(count(*central, centralDef("DenikDg")), 0);
}

// Rows saved before their table had keys get one before they are pushed, and keep it for a retry.
TEST_F(CentralPush, RowWithoutKeyGetsOneThatStays) {
    saveReading();
    local->exec(S(R"(UPDATE "m_DenikDg" SET "PushKey" = NULL)"));
    const QString key = pushKeys(*local, S("m_DenikDg"), {S("PorOdectu")}).value(0);
    EXPECT_FALSE(key.isEmpty());
    EXPECT_EQ(pushKeyOf(*local, S("m_DenikDg"), S("PorOdectu"), 1), key);
}

// A report folder that cannot be made: the report goes, its photos get no central rows, the terminal keeps
// their files, and the message names the folder.
TEST_F(CentralPush, FolderThatCannotBeMadeKeepsThePhotosOnTheTerminal) {
    writeFile(docPath(), "soubor, ne složka");
    const QString source = photo(S("IMG_1.jpg"), "foto");
    const int porHlas = saveReport(values({{"EvidCislo", "LIS-01"}, {"Popis", "Únik"}}), {source});
    EXPECT_TRUE(SynchHlaseni(*local, *central, prihlaseni, porHlas));
    ASSERT_EQ(boxes.shown().size(), 2);
    EXPECT_EQ(boxes.shown()[0].text, translations::IDS(S("TfrmMain"), 233) + reportFolder(1) + S("\""));
    EXPECT_EQ(count(*central, centralDef("Hlaseni")), 1);
    EXPECT_EQ(count(*central, centralDef("DokumentyHla")), 0);
    EXPECT_TRUE(QFileInfo::exists(source));
    EXPECT_EQ(count(*local, localDef("m_Hlaseni")), 0);
}

// Two terminals push their new reports at the same moment, many times: every report gets a central number of
// its own, and each terminal's key leads to its own report.
TEST_F(CentralPush, TwoTerminalsPushingAtOnceGetDistinctNumbers) {
    constexpr int kReports = 60;
    test::ScratchDatabase secondCopy{db::Engine::Sqlite};
    QHash<QString, QString> popisOfKey;
    std::unique_ptr<db::Database> second = secondCopy.connect();
    db::createTable(*second, localDef("m_Hlaseni"));
    db::createTable(*second, localDef("m_DokumentyHla"));
    db::createTable(*second, localDef("m_Udrzby"));
    for (int terminal = 0; terminal < 2; ++terminal) {
        db::Database& copy = terminal == 0 ? *local : *second;
        for (int i = 0; i < kReports; ++i)
            insertRow(copy, localDef("m_Hlaseni"),
                      values({{"EvidCislo", "LIS-01"}, {"Popis", S("T%1-%2").arg(terminal).arg(i)}}));
        for (const QVariantMap& row : rows(copy, localDef("m_Hlaseni")))
            popisOfKey.insert(row.value(S("PushKey")).toString(), row.value(S("Popis")).toString());
    }
    second.reset();
    local.reset();
    central.reset();

    QList<pid_t> terminals;
    for (const test::ScratchDatabase* copy : {&workingCopy, &secondCopy}) {
        const pid_t child = fork();
        if (child == 0) {
            int failed = 1;
            try {
                local = copy->connect();
                central = centralDb.connect();
                runStep(SynchKrok::Hlaseni);
                failed = count(*local, localDef("m_Hlaseni")) == 0 ? 0 : 2;
            } catch (...) {
            }
            _exit(failed);
        }
        terminals << child;
    }
    for (pid_t child : terminals) {
        int status = 0;
        waitpid(child, &status, 0);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    }

    central = centralDb.connect();
    QHash<int, QString> popisOfNumber;
    for (const QVariantMap& report : rows(*central, centralDef("Hlaseni")))
        popisOfNumber.insert(report.value(S("PorHlas")).toInt(), report.value(S("Popis")).toString());
    EXPECT_EQ(popisOfNumber.size(), 2 * kReports);
    const QList<QVariantMap> keys = rows(*central, centralDef("PushKeys"));
    ASSERT_EQ(keys.size(), 2 * kReports);
    for (const QVariantMap& key : keys)
        EXPECT_EQ(popisOfNumber.value(key.value(S("CentralRow")).toInt()),
                  popisOfKey.value(key.value(S("PushKey")).toString()));
}
