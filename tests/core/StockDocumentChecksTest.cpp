/*
 * Checks the rules that accept or refuse a change to a stock document: who wrote it, and whether
 * quantity and price of a row make sense. A check returns a verdict with an optional notice and
 * shows nothing itself; showStockCheck turns the notice into a message box and passes the verdict
 * on.
 */
#include "vtx/core/StockDocumentChecks.h"

#include "vtx/testsupport/ScriptedMessageBoxes.h"

#include <gtest/gtest.h>

using namespace vtx;
using namespace vtx::core;

namespace {

TEST(StockDocumentChecks, OnlyTheWriterChangesADocument) {
    EXPECT_TRUE(checkDocumentOwner("novak", "novak").accepted);
    EXPECT_FALSE(checkDocumentOwner("novak", "dvorak").accepted);

    test::ScriptedMessageBoxes boxes;
    // Names are compared with regard to case, so "novak" and "Novak" are two people.
    EXPECT_FALSE(showStockCheck(checkDocumentOwner("novak", "Novak")));
    // Two empty names are equal and accepted without a notice, which is why one box is expected
    // after two calls.
    EXPECT_TRUE(showStockCheck(checkDocumentOwner("", "")));
    ASSERT_EQ(boxes.shown().size(), 1);
    EXPECT_EQ(boxes.shown()[0].icon, MessageIcon::Warning);
    EXPECT_EQ(boxes.shown()[0].title, "KivoVTX");
    EXPECT_EQ(boxes.shown()[0].text, "Tento skladový doklad jste nevystavil. Nelze!");
}

TEST(StockDocumentChecks, RowValuesOfASavedDocument) {
    // The first flag lets a zero price through, the second adds a notice when it does.
    const ZeroPriceRights none;
    const ZeroPriceRights silent{true, false};
    const ZeroPriceRights told{true, true};
    // The document kind picks the quantity to test: the first for P, the second for V, the third
    // for M. So M with {1, 1, 0} is refused despite two positive numbers. A zero price matters for
    // P but not for V or M, and the unknown kind X passes with zeros throughout.
    const struct {
        const char* zn;
        StockRowQuantities quantities;
        const char* fakCena;
        ZeroPriceRights rights;
        bool accepted;
        const char* title; // of the box shown, empty: none
        const char* text;
    } cases[] = {
        {"P", {3, 0, 0}, "10.5", none, true, "", ""},
        {"P", {0, 0, 0}, "10.5", told, false, "KivoVTX", "<=0 !!!"},
        {"P", {3, 0, 0}, "-1", told, false, "KivoVTX", "<=0 !!!"},
        {"P", {3, 0, 0}, "0", none, false, "VORTANEX", "Nulová cena!"},
        {"P", {3, 0, 0}, "0", silent, true, "", ""},
        {"P", {3, 0, 0}, "0", told, true, "VORTANEX", "Nulová cena!"},
        {"V", {0, 2, 0}, "0", none, true, "", ""},
        {"V", {5, -1, 5}, "10", none, false, "KivoVTX", "<=0 !!!"},
        {"M", {0, 0, 1}, "0", none, true, "", ""},
        {"M", {1, 1, 0}, "10", none, false, "KivoVTX", "<=0 !!!"},
        {"X", {0, 0, 0}, "0", none, true, "", ""},
    };
    for (const auto& c : cases) {
        const StockCheck check = checkStockRowValues(stockDocumentKind(c.zn), c.quantities,
                                                     *db::Currency::fromString(c.fakCena), c.rights);
        SCOPED_TRACE(std::string(c.zn) + " " + c.fakCena);
        EXPECT_EQ(check.accepted, c.accepted);
        EXPECT_EQ(check.notice ? check.notice->title : QString(), QString::fromUtf8(c.title));
        EXPECT_EQ(check.notice ? check.notice->text : QString(), QString::fromUtf8(c.text));
        // An accepted row can carry a notice too; the icon then tells information from refusal.
        if (check.notice) {
            EXPECT_EQ(check.notice->icon, c.accepted ? MessageIcon::Information : MessageIcon::Warning);
        }
    }
}

} // namespace
