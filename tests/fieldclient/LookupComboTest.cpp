#include "vtx/fieldclient/LookupCombo.h"

#include "TdmFixture.h"
#include "vtx/fieldclient/OznaceniVstupu.h"

#include <QApplication>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QTableView>
#include <QTest>
#include <gtest/gtest.h>

using namespace vtx;
using namespace vtx::fieldclient;

namespace {

class LookupComboTest : public test::TdmFixture {
protected:
    void SetUp() override {
        TdmFixture::SetUp();
        insert("m_TypHlas", {{"Typ", "POR"}, {"Nazev", "Porucha"}, {"Color", 255}});
        insert("m_TypHlas", {{"Typ", "STOP"}, {"Nazev", "Stroj stojí"}});
        combo.setListSource(dm.tblTypHlas);
        QObject::connect(&combo, &LookupCombo::changed,
                         [this](const QString& text) { changes.append(text); });
    }

    LookupCombo combo{
        QStringLiteral("Typ"),
        {{QStringLiteral("Typ"), QStringLiteral("Typ")}, {QStringLiteral("Nazev"), QStringLiteral("Název")}}};
    QStringList changes;
};

TEST_F(LookupComboTest, DropDownShowsItsColumnsAndTheChosenRowBecomesTheInput) {
    combo.setDropDownWidth(450);
    combo.showDropDown();
    auto* dropDown = combo.findChild<QTableView*>();
    ASSERT_NE(dropDown, nullptr);
    EXPECT_TRUE(dropDown->isVisible());
    EXPECT_GE(dropDown->width(), 450);
    QStringList titles;
    for (int column = 0; column < dropDown->model()->columnCount(); ++column)
        if (!dropDown->isColumnHidden(column))
            titles << dropDown->model()->headerData(column, Qt::Horizontal).toString();
    EXPECT_EQ(titles, (QStringList{QStringLiteral("Typ"), QStringLiteral("Název")}));

    QTest::mouseClick(dropDown->viewport(), Qt::LeftButton, {},
                      dropDown->visualRect(dropDown->model()->index(1, 0)).center());
    EXPECT_FALSE(dropDown->isVisible());
    EXPECT_EQ(combo.text(), QStringLiteral("STOP"));
    EXPECT_TRUE(combo.found());
    EXPECT_EQ(dm.tblTypHlas->value(QStringLiteral("Nazev")).toString(), QStringLiteral("Stroj stojí"));
    EXPECT_EQ(changes, QStringList{QStringLiteral("STOP")});
}

TEST_F(LookupComboTest, TypedKeyFindsItsRowInAnyCaseAndAnUnknownOneFindsNone) {
    combo.setText(QStringLiteral("por"));
    EXPECT_TRUE(combo.found());
    EXPECT_EQ(combo.text(), QStringLiteral("POR"));
    EXPECT_EQ(dm.tblTypHlas->value(QStringLiteral("Color")).toInt(), 255);
    combo.setText(QStringLiteral("PO"));
    EXPECT_FALSE(combo.found());
    EXPECT_EQ(combo.text(), QStringLiteral("PO"));
    combo.clear();
    EXPECT_FALSE(combo.found());
    EXPECT_EQ(changes, (QStringList{QStringLiteral("POR"), QStringLiteral("PO"), QString()}));

    // A database connected anew: the box keeps its list, which reads the new connection.
    const std::unique_ptr<db::Database> again = scratch.connect();
    dm.bind(again.get(), again.get());
    EXPECT_EQ(combo.listSource(), dm.tblTypHlas);
    combo.setText(QStringLiteral("por"));
    EXPECT_TRUE(combo.found());
    dm.bind(database.get(), database.get());
}

// Only a listed key is accepted: anything else is marked when the input is left and refused by acceptAll,
// until it is edited into a listed key or emptied. A kept key is accepted though the list lacks it.
TEST_F(LookupComboTest, OnlyAListedKeyIsAccepted) {
    const struct {
        const char* typed;
        bool accepted;
        const char* shown;
    } cases[] = {{"stop", true, "STOP"}, {"ST", false, "ST"}, {"XYZ", false, "XYZ"}, {"", true, ""}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        combo.edit()->clear();
        QTest::keyClicks(combo.edit(), QLatin1String(c.typed));
        QTest::keyClick(combo.edit(), Qt::Key_Return);
        EXPECT_EQ(combo.text(), QLatin1String(c.shown));
        EXPECT_EQ(combo.accepted(), c.accepted);
        EXPECT_EQ(oznaceno(combo.edit()), !c.accepted);
        EXPECT_EQ(LookupCombo::acceptAll({&combo}), c.accepted);
        obarvitNormalne(combo.edit());
    }
    combo.setKeptText(QStringLiteral("ZRUSENY"));
    EXPECT_TRUE(combo.accepted()) << "a key the record already carries";
    QTest::keyClick(combo.edit(), Qt::Key_X);
    EXPECT_FALSE(combo.accepted()) << "edited, it must be listed again";
}

// The drop-down closes on a choice, on Escape and on a click outside it, an empty one included, which says
// why it is empty.
TEST_F(LookupComboTest, DropDownClosesOnEscapeAndAClickOutsideAtAnySize) {
    QWidget window;
    combo.setParent(&window);
    auto* outside = new QLineEdit(&window);
    outside->move(0, 200);
    window.resize(400, 400);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    db::Dataset empty(*database, db::Catalogue::local().require(QStringLiteral("m_TypHlas")));
    empty.setFilter(QStringLiteral("[Typ] = 'NIC'"));
    empty.setFiltered(true);
    combo.setEmptyListNote([] { return QStringLiteral("Nejdříve synchronizujte."); });
    for (db::Dataset* list : {dm.tblTypHlas, &empty}) {
        combo.setListSource(list);
        const bool isEmpty = list == &empty;
        SCOPED_TRACE(isEmpty ? "empty" : "listed");
        combo.showDropDown();
        ASSERT_TRUE(combo.dropDownVisible());
        auto* note = combo.dropDownView()->parentWidget()->findChild<QLabel*>();
        EXPECT_EQ(note->isVisible(), isEmpty);
        EXPECT_EQ(note->text(), isEmpty ? QStringLiteral("Nejdříve synchronizujte.") : QString());
        QTest::keyClick(QApplication::activePopupWidget() ? QApplication::activePopupWidget()->focusWidget()
                                                          : combo.dropDownView(),
                        Qt::Key_Escape);
        EXPECT_FALSE(combo.dropDownVisible()) << "Escape";
        combo.showDropDown();
        ASSERT_TRUE(combo.dropDownVisible());
        QTest::mouseClick(outside, Qt::LeftButton, {}, QPoint(5, 5));
        EXPECT_FALSE(combo.dropDownVisible()) << "a click outside";
    }
    combo.setParent(nullptr);
}

} // namespace
