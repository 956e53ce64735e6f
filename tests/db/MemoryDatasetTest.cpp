/*
 * Exercises a dataset that lives in memory, built from field definitions without a database. The
 * fixture adds a calculated field, its handler and the sort field before opening, then each test
 * enters rows through append, setValue and post. Posting puts a row in its sorted place, checks
 * required fields and first lets bound controls write into the buffer. The tests then move through
 * the rows or search them to see order, conversions and calculated names, and what remains after a
 * failed post or a close.
 */
#include "vtx/db/Dataset.h"
#include "vtx/platform/Error.h"

#include <gtest/gtest.h>

using namespace vtx;
using namespace vtx::db;

namespace {

// The lines of a material list being entered, with the material's name looked up.
class MemoryDataset : public ::testing::Test {
protected:
    void SetUp() override {
        mem.addCalculatedField(QStringLiteral("NazevMatCalc"), QMetaType::QString);
        // The handler sets a name only when the code is found, so an unknown code leaves the
        // calculated field null. The hash lookup is exact in case, unlike the dataset's own key
        // comparison.
        mem.setCalcFieldsHandler([this](Dataset& d) {
            const QString kod = d.value(QStringLiteral("KodMat")).toString();
            if (names.contains(kod))
                d.setValue(QStringLiteral("NazevMatCalc"), names.value(kod));
        });
        mem.setIndexFieldNames({"KodMat"});
        mem.open();
    }
    void add(const QString& kod, const QVariant& mnozstvi) {
        mem.append();
        mem.setValue(QStringLiteral("KodMat"), kod);
        mem.setValue(QStringLiteral("Mnozstvi"), mnozstvi);
        mem.post();
    }
    QStringList codes() {
        QStringList out;
        for (mem.first(); !mem.eof(); mem.next())
            out << mem.value(QStringLiteral("KodMat")).toString();
        return out;
    }

    // Declared before mem because the handler reads it: members are destroyed in reverse order, so
    // the names outlive the dataset that uses them.
    QHash<QString, QString> names{{"chata", QStringLiteral("Šroub")}, {"Hrad", "Matice"}};
    Dataset mem{
        QList<FieldDef>{{QStringLiteral("KodMat"), FieldType::ShortString, 40, 0, true, {}, {}, false},
                        {QStringLiteral("Mnozstvi"), FieldType::Double, 0, 0, false, {}, {}, false}}};
};

TEST_F(MemoryDataset, KeepsRowsInCzechOrderWithCalculatedNames) {
    add(QStringLiteral("chata"), QStringLiteral("2,5"));
    add(QStringLiteral("Hrad"), 1);
    add(QStringLiteral("čep"), QVariant());
    add(QStringLiteral("Cena"), 4.0);
    // Czech sorts č after c and the pair ch after h, which is why chata comes last.
    EXPECT_EQ(codes().join(' '), QStringLiteral("Cena čep Hrad chata"));

    mem.last();
    EXPECT_EQ(mem.value(QStringLiteral("NazevMatCalc")).toString(), QStringLiteral("Šroub"));
    EXPECT_EQ(mem.value(QStringLiteral("Mnozstvi")), QVariant(2.5));
    mem.first();
    EXPECT_TRUE(mem.isNull(QStringLiteral("NazevMatCalc")));
    mem.moveTo(1);
    EXPECT_TRUE(mem.isNull(QStringLiteral("Mnozstvi")));

    // findKey ignores case by itself, whereas locate does so only when its first option is set, as
    // the two ČEP searches show. The second option lets CH match the beginning of chata. Record
    // numbers count from 0, so chata in the fourth place is 3.
    EXPECT_TRUE(mem.findKey({QStringLiteral("HRAD")}));
    EXPECT_EQ(mem.value(QStringLiteral("NazevMatCalc")).toString(), "Matice");
    EXPECT_TRUE(mem.locate({"KodMat"}, {"CH"}, {true, true}));
    EXPECT_EQ(mem.recNo(), 3);
    EXPECT_FALSE(mem.locate({"KodMat"}, {"ČEP"}, {}));
    EXPECT_TRUE(mem.locate({"KodMat"}, {"ČEP"}, {true, false}));
    EXPECT_EQ(mem.recNo(), 1);

    mem.edit();
    // The row being edited is čep at position 1. The names hold Hrad but not hrad, so the lookup
    // fails, and after the post the row stands behind its equal, Hrad.
    mem.setValue(QStringLiteral("KodMat"), QStringLiteral("hrad")); // same key, case aside
    EXPECT_EQ(mem.value(QStringLiteral("NazevMatCalc")).toString(), QString())
        << "recalculated in the buffer";
    mem.post();
    EXPECT_EQ(codes().join(' '), QStringLiteral("Cena Hrad hrad chata"));
}

TEST_F(MemoryDataset, ChecksRequiredFieldsCutsTextAndForgetsRowsOnClose) {
    mem.append();
    mem.setValue(QStringLiteral("Mnozstvi"), 1);
    EXPECT_THROW(mem.post(), Error);
    // A failed post leaves the new record open, so the missing code can still be filled in. Its 45
    // characters are cut to the field's 40 without an error, while text that is no number is
    // refused.
    mem.setValue(QStringLiteral("KodMat"), QString(45, QLatin1Char('x')));
    EXPECT_THROW(mem.setValue(QStringLiteral("Mnozstvi"), "many"), Error);
    mem.post();
    EXPECT_EQ(mem.value(QStringLiteral("KodMat")).toString().size(), 40);

    mem.close();
    mem.open();
    EXPECT_TRUE(mem.isEmpty());
}

} // namespace

TEST_F(MemoryDataset, BoundControlsWriteTheirChangeBeforeAPostAndCanStopIt) {
    add(QStringLiteral("chata"), 1.0);
    // Held by pointer so that the test can end the control's life while the dataset is still open.
    auto control = std::make_unique<QObject>();
    QObject refusing;
    bool refuse = true;
    mem.addRecordUpdater(control.get(), [](Dataset& d) { d.setValue(QStringLiteral("Mnozstvi"), 5.0); });
    mem.addRecordUpdater(&refusing, [&refuse](Dataset&) {
        if (refuse)
            throw Error(ErrorCode::Io, QStringLiteral("cannot encode"));
    });
    mem.edit();
    EXPECT_THROW(mem.post(), Error);
    EXPECT_EQ(mem.state(), DatasetState::Edit) << "the buffer is kept";
    refuse = false;
    mem.post();
    EXPECT_EQ(mem.value(QStringLiteral("Mnozstvi")).toDouble(), 5.0);

    control.reset(); // its updater goes with it
    mem.removeRecordUpdaters(&refusing);
    mem.edit();
    mem.setValue(QStringLiteral("Mnozstvi"), 2.0);
    // If either updater were still registered, this post would throw or put 5.0 back over 2.0.
    refuse = true;
    mem.post();
    EXPECT_EQ(mem.value(QStringLiteral("Mnozstvi")).toDouble(), 2.0);
}
