/*
 * Checks that BitBtn2 hides the form and clears both memos, so text from one run does not show in
 * the next, and that its caption afterwards is "Zavřít".
 */
#include "vtx/fieldclient/TfrmVypis.h"

#include <QPlainTextEdit>
#include <QPushButton>
#include <gtest/gtest.h>

using namespace vtx::fieldclient;

TEST(TfrmVypis, ZavritLeavesBothMemosEmptyForTheNextUse) {
    TfrmVypis form;
    form.show();
    form.MemoHlaseni->setPlainText(QStringLiteral("---------- upgrade zahájen"));
    form.MemoInfo->setPlainText(QStringLiteral("info"));
    form.BitBtn2->click();
    EXPECT_FALSE(form.isVisible());
    EXPECT_TRUE(form.MemoHlaseni->toPlainText().isEmpty());
    EXPECT_TRUE(form.MemoInfo->toPlainText().isEmpty());
    EXPECT_EQ(form.BitBtn2->text(), QStringLiteral("Zavřít"));
}
