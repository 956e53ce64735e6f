#include "vtx/fieldclient/TfrmMain.h"
#include "vtx/testsupport/ScriptedMessageBoxes.h"

#include <QGroupBox>
#include <QPushButton>
#include <gtest/gtest.h>

using namespace vtx;
using namespace vtx::fieldclient;

namespace {

class NoDialog final : public DetectionChooser {
public:
    void detect(Variant, const NastaveniSpojeni&) override {}
    std::optional<NastaveniSpojeni> choose() override { return std::nullopt; }
};

TEST(TfrmMain, KonecIsRefusedWhileAnEntrySheetIsOpenAndAskedOtherwise) {
    NoDialog chooser;
    test::ScriptedMessageBoxes boxes;
    TPrihlaseni prihlaseni;
    TfrmMain form(StartupOptions{}, chooser, prihlaseni);
    form.show();

    form.PageControl1->showSheet(QStringLiteral("TabZapisPrace"));
    form.Panel->btnKonec->click();
    ASSERT_EQ(boxes.shown().size(), 1);
    EXPECT_EQ(boxes.shown()[0].text, QStringLiteral("Ukončete nebo zrušte rozpracované zápisy!"));
    EXPECT_TRUE(form.isVisible());

    form.SkrytZalozky();
    boxes.answer({core::MessageButton::No});
    form.Panel->btnKonec->click();
    EXPECT_EQ(boxes.shown().last().text, QStringLiteral("Chcete opravdu ukončit program?"));
    EXPECT_TRUE(form.isVisible());

    boxes.answer({core::MessageButton::Yes});
    form.Panel->btnKonec->click();
    EXPECT_FALSE(form.isVisible());
}

TEST(TfrmMain, MenuOffersOnlyScreensThatExist) {
    MainMenuPanel panel;
    panel.apply(menuLayout(MenuOptions{}, TInstalace{}));
    panel.show();
    EXPECT_FALSE(panel.GroupHlas->isVisible()) << "no report screen yet";
    panel.setScreenAvailable(QStringLiteral("btnNoveHlas"), true);
    EXPECT_TRUE(panel.GroupHlas->isVisible());
    EXPECT_TRUE(panel.button(QStringLiteral("btnNoveHlas"))->isVisible());
    EXPECT_FALSE(panel.button(QStringLiteral("btnUlozeneHlas"))->isVisible());
    EXPECT_TRUE(panel.btnKonec->isVisible());
}

} // namespace
