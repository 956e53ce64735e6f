// Who hears of an interface error: MessageUIS1 and the terminal's user, found by the installation's kind of
// user code.

#include "vtx/appserver/ImportErrorNotice.h"

#include "vtx/db/Catalogue.h"
#include "vtx/db/Dataset.h"
#include "vtx/db/RowInserter.h"
#include "vtx/db/Structure.h"
#include "vtx/testsupport/ScratchDatabase.h"
#include "vtx/testsupport/TableRows.h"

#include <gtest/gtest.h>

using namespace vtx;
using namespace vtx::appserver;

namespace {

class ImportErrorNoticeTest : public test::EngineTest {};

const db::TableDef& central(const char* table) {
    return db::Catalogue::central().require(QString::fromLatin1(table));
}

// The installation code decides how a user code is looked up. Under 150953 it is matched with
// KODUIS, so 5 finds the user and 42 does not. Under 150968 it is matched with the personal number
// OsCis, so 42 finds user 5 and 5 finds nobody. MessageUIS1 is a recipient of its own, whatever
// the lookup gives.
TEST_P(ImportErrorNoticeTest, RecipientsByInstallationCode) {
    const struct {
        // With neither this nor a user code no message is written. A user code that is not found
        // still leaves a message, only without a target. When both name user 5, a single target
        // results.
        std::optional<int> MessageUIS1;
        const char* userCode;
        const char* installationCode;
        const char* targets; // "" no targets; "-" no message at all
    } cases[] = {
        {std::nullopt, "", "150953", "-"},   {3, "", "150953", "3"},    {std::nullopt, "5", "150953", "5"},
        {std::nullopt, "42", "150953", ""},  // no user 42
        {std::nullopt, "42", "150968", "5"}, // the worker with personal number 42
        {std::nullopt, "5", "150968", ""},   {3, "999", "200012", "3"}, {5, "5", "150841", "5"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.userCode) + " " + c.installationCode);
        // Each case creates its tables, fills them and drops them again within one transaction, so
        // it starts from empty tables and leaves none behind.
        db::TransactionGuard tables(db());
        for (const char* table : {"Uis", "Message", "MsgTarget"})
            db::createTable(db(), central(table));
        // The two numbers differ on purpose, so a lookup in the wrong column cannot find this user
        // by chance.
        db::insertRecord(db(), central("Uis"),
                         {{QStringLiteral("KODUIS"), 5},
                          {QStringLiteral("JMENOUIS"), QStringLiteral("SKLAD")},
                          {QStringLiteral("OsCis"), 42}});
        db::Dataset Message(db(), central("Message"));
        db::Dataset MsgTarget(db(), central("MsgTarget"));
        NotifyImportError(db(), Message, MsgTarget, {c.MessageUIS1, QString::fromLatin1(c.installationCode)},
                          QStringLiteral("Sklad neexistuje."), QString::fromLatin1(c.userCode),
                          QDateTime(QDate(2019, 3, 5), QTime(14, 7)));
        const auto messages = test::tableRows(db(), central("Message"),
                                              {QStringLiteral("MsgObject"), QStringLiteral("MsgText")});
        const auto targets =
            test::tableRows(db(), central("MsgTarget"),
                            {QStringLiteral("MsgRcp"), QStringLiteral("MsgAut"), QStringLiteral("MsgUIS")});
        if (std::string(c.targets) == "-") {
            EXPECT_TRUE(messages.isEmpty());
        } else {
            EXPECT_EQ(test::rowsText(messages), "Chyba Importu VtxAppServ !!!|Sklad neexistuje.");
            QStringList expected;
            // Skipping empty parts turns "" into no recipients at all, which must equal the empty
            // text of a table without rows.
            for (const QString& rcp : QString::fromLatin1(c.targets).split(' ', Qt::SkipEmptyParts))
                expected << rcp + QStringLiteral("|VtxAppServ|0");
            EXPECT_EQ(test::rowsText(targets), expected.join('\n').toStdString());
        }
        // Both datasets are closed first, so that neither is open on a table that is about to be
        // dropped.
        Message.close();
        MsgTarget.close();
        for (const char* table : {"Uis", "Message", "MsgTarget"})
            db::dropTable(db(), QString::fromLatin1(table));
        tables.commit();
    }
}

VTX_INSTANTIATE_FOR_ENGINES(ImportErrorNoticeTest);

} // namespace
