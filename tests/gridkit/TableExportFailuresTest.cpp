// Failed exports leave the previous file as it was and no temporary file behind, and bring the dialog back.

#include "ExportFixture.h"
#include "vtx/core/DesktopOpener.h"
#include "vtx/gridkit/TableExport.h"
#include "vtx/platform/Error.h"
#include "vtx/testsupport/ScriptedMessageBoxes.h"

#include <QDir>
#include <unistd.h>

using namespace vtx;
using namespace vtx::test;

namespace {

// An in-memory source of 1000 numbered rows whose reading can be made to fail at row 500.
struct FailingSource {
    FailingSource() {
        dataset.addCalculatedField(QStringLiteral("Dvojnasobek"), QMetaType::Int);
        dataset.setCalcFieldsHandler([this](db::Dataset& d) {
            const int n = d.value(QStringLiteral("N")).toInt();
            if (armed && n == 500)
                throw Error(ErrorCode::Io, QStringLiteral("the source broke at row 500"));
            d.setValue(QStringLiteral("Dvojnasobek"), n * 2);
        });
        dataset.open();
        for (int n = 1; n <= 1000; ++n) {
            dataset.append();
            dataset.setValue(QStringLiteral("N"), n);
            dataset.setValue(QStringLiteral("Text"), QStringLiteral("řádek %1").arg(n));
            dataset.setValue(QStringLiteral("Poznamka"), QString(300, QLatin1Char('x')));
            dataset.post();
        }
        dataset.first();
    }
    void arm() {
        armed = true;
        dataset.refresh(); // rows are read again from here on
    }
    gridkit::TableExportRequest request(const QString& file) {
        return {file,
                {{"N", "N"}, {"Text", "Text"}, {"Dvojnasobek", "Dvojnásobek"}, {"Poznamka", "Poznámka"}},
                &dataset,
                false};
    }

    bool armed = false;
    db::Dataset dataset{QList<db::FieldDef>{field("N", db::FieldType::Int32),
                                            field("Text", db::FieldType::ShortString, 20),
                                            field("Poznamka", db::FieldType::Memo)}};
};

QString filesIn(const QString& folder) {
    return QDir(folder).entryList(QDir::Files | QDir::Hidden).join(QLatin1Char(' '));
}

TEST(TableExportFailures, SourceFailingMidwayKeepsTheOldFile) {
    for (const char* name : {"old.csv", "old.txt", "old.xlsx", "old.dbf", "old.db", "old.odt"}) {
        SCOPED_TRACE(name);
        QTemporaryDir folder;
        const QString path = folder.filePath(QString::fromLatin1(name));
        {
            QFile old(path);
            old.open(QIODevice::WriteOnly);
            old.write("previous contents\r\n");
        }
        FailingSource source;
        source.arm();
        ScriptedMessageBoxes boxes;
        gridkit::TableExportRequest request = source.request(path);
        EXPECT_FALSE(gridkit::SaveTableToFileOk(request));
        ASSERT_EQ(boxes.shown().size(), 1);
        EXPECT_EQ(boxes.shown()[0].text.toStdString(),
                  "Cannot save data\n\nMessage: the source broke at row 500");
        EXPECT_EQ(fileBytes(path), QByteArray("previous contents\r\n"));
        EXPECT_EQ(filesIn(folder.path()), QString::fromLatin1(name));
    }
}

TEST(TableExportFailures, FolderThatTakesNoFileKeepsTheOldFile) {
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("old.csv"));
    {
        QFile old(path);
        old.open(QIODevice::WriteOnly);
        old.write("previous");
    }
    QFile::setPermissions(folder.path(), QFile::ReadOwner | QFile::ExeOwner);
    const auto writable = qScopeGuard([&] {
        QFile::setPermissions(folder.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    });
    for (const char* name : {"old.csv", "old.xlsx", "old.dbf", "old.db", "old.odt"}) {
        SCOPED_TRACE(name);
        // The superuser writes into read-only folders; a path through a file is refused to everyone.
        const QString target = geteuid() == 0 ? path + QStringLiteral("/") + QString::fromLatin1(name)
                                              : folder.filePath(QString::fromLatin1(name));
        FailingSource source;
        ScriptedMessageBoxes boxes;
        gridkit::TableExportRequest request = source.request(target);
        EXPECT_FALSE(gridkit::SaveTableToFileOk(request));
        ASSERT_EQ(boxes.shown().size(), 1);
        EXPECT_TRUE(boxes.shown()[0].text.startsWith(QStringLiteral("Cannot save data\n\nMessage: ")))
            << boxes.shown()[0].text.toStdString();
        EXPECT_EQ(fileBytes(path), QByteArray("previous"));
        EXPECT_EQ(filesIn(folder.path()).toStdString(), "old.csv");
    }
}

TEST(TableExportFailures, FormatsWithoutAWriterAreRefused) {
    const struct {
        const char* name;
        const char* text;
    } cases[] = {{"out.pdf", "Cannot write for this format: .PDF"},
                 {"out.xls", "Cannot write for this format: .XLS"},
                 {"out.xml", "Cannot write for this format: .XML"},
                 {"out.doc", "Cannot write for this format: .DOC"},
                 {"out.cds", "Cannot write for this format: .CDS"}};
    for (const auto& c : cases) {
        QTemporaryDir folder;
        FailingSource source;
        ScriptedMessageBoxes boxes;
        gridkit::TableExportRequest request = source.request(folder.filePath(QString::fromLatin1(c.name)));
        EXPECT_FALSE(gridkit::SaveTableToFileOk(request));
        ASSERT_EQ(boxes.shown().size(), 1);
        EXPECT_EQ(boxes.shown()[0].text.toStdString(), c.text);
        EXPECT_TRUE(filesIn(folder.path()).isEmpty());
    }
}

TEST(TableExportFailures, EmptySourceWritesTheHeaderOnly) {
    QTemporaryDir folder;
    db::Dataset empty(QList<db::FieldDef>{field("IDStroje", db::FieldType::Int32),
                                          field("Nazev", db::FieldType::ShortString, 20)});
    gridkit::TableExportRequest request{folder.filePath(QStringLiteral("prazdny.csv")),
                                        {{"IDStroje", "IDStroje"}, {"Nazev", "Název"}},
                                        &empty,
                                        false};
    ScriptedMessageBoxes boxes;
    EXPECT_TRUE(gridkit::SaveTableToFileOk(request));
    EXPECT_EQ(fileBytes(request.fileName), QByteArray("iDStroje;N\xe1zev\r\n"));
    EXPECT_FALSE(empty.isActive());
}

TEST(TableExportFailures, DbaseSaysHowManyValuesWereCut) {
    QTemporaryDir folder;
    FailingSource source;
    ScriptedMessageBoxes boxes;
    gridkit::TableExportRequest request = source.request(folder.filePath(QStringLiteral("cut.dbf")));
    EXPECT_TRUE(gridkit::SaveTableToFileOk(request));
    ASSERT_EQ(boxes.shown().size(), 1);
    EXPECT_EQ(boxes.shown()[0].text.toStdString(), "Values cut to fit their fields: 1000");
}

struct RecordingOpener : core::DesktopOpener {
    RecordingOpener() { install(this); }
    ~RecordingOpener() override { install(nullptr); }
    bool open(const QUrl& url) override {
        opened << url;
        return true;
    }
    QList<QUrl> opened;
};

TEST(TableExportFailures, ResultsOfOtherProgramsGoToTheDesktopOpener) {
    for (const char* name : {"out.csv", "out.xlsx", "out.odt"}) {
        QTemporaryDir folder;
        FailingSource source;
        RecordingOpener opener;
        gridkit::TableExportRequest request = source.request(folder.filePath(QString::fromLatin1(name)));
        request.showResult = true;
        EXPECT_TRUE(gridkit::SaveTableToFileOk(request));
        ASSERT_EQ(opener.opened.size(), 1);
        EXPECT_EQ(opener.opened[0], QUrl::fromLocalFile(request.fileName));
    }
}

} // namespace
