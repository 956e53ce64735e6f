/*
 * Tests a combo box that looks up its text in a table of the data module and moves that table to
 * the matching row. The fixture inserts two rows, makes the table the list source and records each
 * reported change. Choosing from the drop-down and setting the text are both checked through the
 * box's text, its found state and the table's current row. The last part swaps the database
 * connection under a living box.
 */
#include "vtx/fieldclient/LookupCombo.h"

#include "TdmFixture.h"

#include <QHeaderView>
#include <QLineEdit>
#include <QTableView>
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
        // Connected after the list source is set, so the recorded changes start with what the test
        // itself does.
        QObject::connect(&combo, &LookupCombo::changed,
                         [this](const QString& text) { changes.append(text); });
    }

    // Typ is the key column that the text is matched against; the pairs give each drop-down column
    // and its title.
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
    // Hidden model columns are skipped, as only the titles a user can see are compared.
    for (int column = 0; column < dropDown->model()->columnCount(); ++column)
        if (!dropDown->isColumnHidden(column))
            titles << dropDown->model()->headerData(column, Qt::Horizontal).toString();
    EXPECT_EQ(titles, (QStringList{QStringLiteral("Typ"), QStringLiteral("Název")}));

    // Emitting the signal stands in for a mouse click; row 1 is the STOP record.
    emit dropDown->clicked(dropDown->model()->index(1, 0));
    EXPECT_FALSE(dropDown->isVisible());
    EXPECT_EQ(combo.text(), QStringLiteral("STOP"));
    EXPECT_TRUE(combo.found());
    EXPECT_EQ(dm.tblTypHlas->value(QStringLiteral("Nazev")).toString(), QStringLiteral("Stroj stojí"));
    EXPECT_EQ(changes, QStringList{QStringLiteral("STOP")});
}

TEST_F(LookupComboTest, TypedKeyFindsItsRowInAnyCaseAndAnUnknownOneFindsNone) {
    // A match replaces the typed text with the stored key, so "por" becomes "POR" and is reported
    // once, in that spelling.
    combo.setText(QStringLiteral("por"));
    EXPECT_TRUE(combo.found());
    EXPECT_EQ(combo.text(), QStringLiteral("POR"));
    EXPECT_EQ(dm.tblTypHlas->value(QStringLiteral("Color")).toInt(), 255);
    // The start of a key is not enough: "PO" does not select POR and stays as typed.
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
    // Binds the fixture's own connection again before the local one is destroyed at the end of the
    // test, since dm lives longer than it.
    dm.bind(database.get(), database.get());
}

} // namespace
