/*
 * Runs the switch between keyboard layouts against a fake that steps through a fixed list in a
 * circle and counts the steps, so both the result and the number of switches can be checked.
 */
#include "vtx/platform/KeyboardLayouts.h"

#include <QStringList>
#include <gtest/gtest.h>

using namespace vtx;

namespace {

class CyclingLayouts final : public KeyboardLayouts {
public:
    explicit CyclingLayouts(QStringList languages) : languages_(std::move(languages)) {}
    QString activeLanguage() const override { return languages_.value(active_); }
    void activateNext() override {
        // Wraps from the last layout to the first, so the list must not be empty.
        active_ = (active_ + 1) % languages_.size();
        ++switches;
    }
    int switches = 0;

private:
    QStringList languages_;
    int active_ = 0;
};

TEST(KeyboardLayouts, SwitchesFromCzechToEnglishOnlyThroughCzechLayouts) {
    struct Case {
        QStringList languages; // the first is active
        bool switched;
        int switches;
    };
    // The search ends at the first layout that is neither Czech nor English: from Czech one step
    // reaches German, and the result is false. With Czech alone it gives up after five steps.
    for (const Case& c :
         {Case{{"Czech", "English (US)"}, true, 1},
          Case{{"Czech", "Czech (QWERTY)", "English (UK)"}, true, 2},
          Case{{"English (US)", "Czech"}, true, 0}, Case{{"Czech", "German", "English (US)"}, false, 1},
          Case{{"Czech"}, false, 5}, Case{{""}, false, 0}}) {
        CyclingLayouts layouts(c.languages);
        EXPECT_EQ(switchKeyboardLayout(layouts, QStringLiteral("Cz"), QStringLiteral("En")), c.switched)
            << c.languages.join(QLatin1Char(',')).toStdString();
        EXPECT_EQ(layouts.switches, c.switches) << c.languages.join(QLatin1Char(',')).toStdString();
    }
}

} // namespace
