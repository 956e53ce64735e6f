/*
 * Drives the login dialog through its own widgets: each entry is typed into the password field and
 * confirmed with a click, then the test reads how the dialog ended and which message boxes came
 * up. The box recorder is created before the dialog, so it is in place at the first click. A table
 * covers the confirmed entries, a separate test the cancel button.
 */
#include "vtx/appserver/TfrmXLogin.h"
#include "vtx/platform/PasswordHash.h"
#include "vtx/testsupport/ScriptedMessageBoxes.h"

#include <QLineEdit>
#include <QPushButton>
#include <gtest/gtest.h>

using namespace vtx;
using namespace vtx::appserver;

namespace {

enum class Ends { Accepted, Rejected, StillOpen };

const QString kCode = QStringLiteral("Kód-7");

// What "TelvaDB.INI" holds for the section.
enum class Stored { Hash, Nothing, ClearText };

// ClearText leaves the switch and returns the code itself; as that is not a hash, even typing the
// very same text must fail.
QString storedValue(Stored stored) {
    switch (stored) {
    case Stored::Hash:
        return hashPassword(kCode, 1000);
    case Stored::Nothing:
        return {};
    case Stored::ClearText:
        break;
    }
    return kCode;
}

struct LoginCase {
    const char* name;
    Stored stored;
    QStringList entries;
    Ends ends;
    int errorBoxes;
};

void PrintTo(const LoginCase& c, std::ostream* os) {
    *os << c.name;
}

class BackupLogin : public ::testing::TestWithParam<LoginCase> {};

TEST_P(BackupLogin, ControlCodeIsCheckedAgainstTheStoredHash) {
    const LoginCase& c = GetParam();
    test::ScriptedMessageBoxes boxes;
    TfrmXLogin login(storedValue(c.stored));
    login.show();
    for (const QString& entry : c.entries) {
        login.edtPassword->setText(entry);
        login.BitBtn1->click();
    }
    // Visibility is asked first: a QDialog that has not finished reports result 0, the same value
    // as Rejected, so a dialog still waiting for input would look refused.
    const Ends ends = login.isVisible()                     ? Ends::StillOpen
                      : login.result() == QDialog::Accepted ? Ends::Accepted
                                                            : Ends::Rejected;
    EXPECT_EQ(ends, c.ends);
    ASSERT_EQ(boxes.shown().size(), c.errorBoxes);
    for (const auto& box : boxes.shown()) {
        EXPECT_EQ(box.icon, core::MessageIcon::Error);
        EXPECT_EQ(box.text, QStringLiteral("Neplatný kontrolní kód."));
    }
}

// The comparison is case-sensitive and the third wrong entry closes the dialog: "kód-7" and ""
// cost one error box each, and "Kód-7" still passes as the third.
INSTANTIATE_TEST_SUITE_P(
    Cases, BackupLogin,
    ::testing::Values(
        LoginCase{"RightCode", Stored::Hash, {"Kód-7"}, Ends::Accepted, 0},
        LoginCase{"RightAtTheThirdAttempt", Stored::Hash, {"kód-7", "", "Kód-7"}, Ends::Accepted, 2},
        LoginCase{"TwoWrongCodesKeepItOpen", Stored::Hash, {"a", "b"}, Ends::StillOpen, 2},
        LoginCase{"ThirdWrongCodeGivesUp", Stored::Hash, {"a", "b", "c"}, Ends::Rejected, 3},
        LoginCase{"NoStoredCodeTakesOnlyAnEmptyEntry", Stored::Nothing, {"x", ""}, Ends::Accepted, 1},
        LoginCase{"ClearTextStoredMatchesNothing",
                  Stored::ClearText,
                  {"Kód-7", "Kód-7", "Kód-7"},
                  Ends::Rejected,
                  3}),
    [](const ::testing::TestParamInfo<LoginCase>& info) { return std::string(info.param.name); });

TEST(BackupLogin, CancelEndsIt) {
    TfrmXLogin login(storedValue(Stored::Hash));
    login.show();
    login.BitBtn2->click();
    EXPECT_FALSE(login.isVisible());
    EXPECT_EQ(login.result(), QDialog::Rejected);
}

} // namespace
