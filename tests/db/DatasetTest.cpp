/*
 * Puts Dataset through navigation, key search, editing, filtering and calculated fields on real
 * tables. The TEST_P cases run for each engine that the instantiation near the end provides; the
 * dropped-connection case uses Postgres alone. A case usually creates a table from the catalogue,
 * fills it with insertRecord, chooses an index or handlers, opens the dataset and reads it through
 * walk, which moves the shared cursor. Where storage itself is in question, a second Dataset or a
 * refresh reads the rows again, so that an edit buffer cannot pass for the stored row. Row numbers
 * count from 0 in the current order.
 */
#include "vtx/db/Dataset.h"

#include "vtx/db/RowInserter.h"
#include "vtx/db/Structure.h"
#include "vtx/platform/Error.h"
#include "vtx/testsupport/ScratchDatabase.h"

#include <QDateTime>
#include <cmath>

using namespace vtx;
using namespace vtx::db;

namespace {

class DatasetTest : public test::EngineTest {
protected:
    // The table has to exist before a dataset opens on it. The catalogue's reference is passed on,
    // not a copy.
    const TableDef& create(const QString& name) {
        const TableDef& t = Catalogue::local().require(name);
        createTable(db(), t);
        return t;
    }
    // The field's values of all visible rows, walked as data modules walk them.
    static QStringList walk(Dataset& ds, const QString& field) {
        QStringList out;
        // The loop moves the dataset's own cursor: the caller's place is lost and eof holds
        // afterwards. A null value comes out as an empty string.
        for (ds.first(); !ds.eof(); ds.next())
            out << ds.value(field).toString();
        return out;
    }
};

std::string message(const Error& e) {
    return e.message().toStdString();
}

// Two rows share 10.0 and one has no Cena, so the expected order also shows the tie broken by
// KodMat and the null put last: 25.5 B, 10 A, 10 C, 3 E, null D.
TEST_P(DatasetTest, NavigatesAnIndexWithADescendingKey) {
    const TableDef& t = create(QStringLiteral("m_MatCis"));
    const QList<std::pair<const char*, QVariant>> rows = {
        {"A", 10.0}, {"B", 25.5}, {"C", 10.0}, {"D", QVariant()}, {"E", 3.0}};
    for (const auto& [kod, cena] : rows)
        insertRecord(db(), t, {{"KodMat", kod}, {"NazevMat", "x"}, {"Cena", cena}});

    Dataset ds(db(), t);
    ds.setIndexName(QStringLiteral("byCenaDes")); // Cena desc, KodMat
    ds.open();
    EXPECT_EQ(ds.recordCount(), 5);
    EXPECT_TRUE(ds.bof());
    EXPECT_EQ(walk(ds, QStringLiteral("KodMat")), QStringList({"B", "A", "C", "E", "D"})); // null lowest
    EXPECT_TRUE(ds.eof());
    // The next that ends the walk sets eof but keeps the cursor on the last row, so recNo is 4,
    // and prior then steps to row 3, E, rather than to D again.
    EXPECT_EQ(ds.recNo(), 4);

    ds.prior();
    EXPECT_EQ(ds.value(QStringLiteral("kodmat")).toString(), "E");
    EXPECT_FALSE(ds.eof());
    ds.first();
    ds.prior();
    EXPECT_TRUE(ds.bof());
    EXPECT_EQ(ds.value(QStringLiteral("KodMat")).toString(), "B");
    ds.last();
    EXPECT_TRUE(ds.eof());
    EXPECT_TRUE(ds.isNull(QStringLiteral("Cena")));
    EXPECT_TRUE(ds.moveTo(2));
    EXPECT_EQ(ds.value(QStringLiteral("KodMat")).toString(), "C");
    EXPECT_FALSE(ds.moveTo(5));

    ds.setIndexName({});
    EXPECT_EQ(walk(ds, QStringLiteral("KodMat")), QStringList({"A", "B", "C", "D", "E"}));
    EXPECT_THROW(ds.setIndexName(QStringLiteral("noSuchIndex")), Error);
}

// Czech order puts č after c, ch after h and ř after r, hence Cena Čep Hrad Chata Ryba řeka. A
// plain byte comparison would put Chata before Hrad and Čep behind Ryba.
TEST_P(DatasetTest, FindsKeysAndLocatesCzechWithoutCaseAndByPrefix) {
    const TableDef& t = create(QStringLiteral("m_CisSklad"));
    const QList<std::pair<QString, QString>> rows = {{"Chata", "Sklad ch"}, {"Hrad", "Velký sklad"},
                                                     {"Čep", "sklad č"},    {"Cena", "Sklad c"},
                                                     {"řeka", "sklad ř"},   {"Ryba", "Ryba"}};
    for (const auto& [cislo, nazev] : rows)
        insertRecord(db(), t, {{"Cislo", cislo}, {"Nazev", nazev}});

    Dataset ds(db(), t);
    ds.setIndexName(QStringLiteral("byCislo"));
    ds.open();
    EXPECT_EQ(walk(ds, QStringLiteral("Cislo")).join(' '), QStringLiteral("Cena Čep Hrad Chata Ryba řeka"));

    // findKey compares whole key values without case but keeps accents apart: ŘEKA finds řeka,
    // while rek fails both as a mere part of the key and for its plain r.
    EXPECT_TRUE(ds.findKey({QStringLiteral("ŘEKA")}));
    EXPECT_EQ(ds.value(QStringLiteral("Cislo")).toString(), QStringLiteral("řeka"));
    EXPECT_FALSE(ds.findKey({QStringLiteral("rek")}));
    EXPECT_EQ(ds.value(QStringLiteral("Cislo")).toString(), QStringLiteral("řeka"))
        << "a miss leaves the cursor";
    EXPECT_THROW(ds.findKey({"a", "b"}), Error);

    struct Case {
        QString field, value;
        LocateOptions options;
        QString expected; // Cislo of the row found; empty: none
    };
    const LocateOptions exact, noCase{true, false}, prefix{false, true}, noCasePrefix{true, true};
    // With prefix alone case still counts, so c misses both Cena and Chata. SKLAD without case
    // fits several Nazev values, and the answer is Cena, the earliest by Cislo, although Chata was
    // inserted first.
    const QList<Case> cases = {
        {"Cislo", "ČEP", noCase, "Čep"},
        {"Cislo", "ČEP", exact, ""},
        {"Cislo", "Čep", exact, "Čep"},
        {"Cislo", "ch", noCasePrefix, "Chata"},
        {"Cislo", "h", noCasePrefix, "Hrad"},
        {"Cislo", "Ř", noCasePrefix, "řeka"},
        {"Cislo", "c", prefix, ""},
        {"Nazev", "VELKÝ SKLAD", noCase, "Hrad"},
        {"Nazev", "VELKÝ SKLAD", exact, ""},
        {"Nazev", "SKLAD", noCasePrefix, "Cena"}, // the first in the current order
    };
    for (const Case& c : cases) {
        ds.first();
        const bool found = ds.locate({c.field}, {c.value}, c.options);
        EXPECT_EQ(found, !c.expected.isEmpty()) << c.field.toStdString() << " " << c.value.toStdString();
        if (found) {
            EXPECT_EQ(ds.value(QStringLiteral("Cislo")).toString(), c.expected) << c.value.toStdString();
        }
    }
    EXPECT_TRUE(ds.locate({"Nazev", "Cislo"}, {"sklad ř", "ŘEKA"}, noCase));
    EXPECT_EQ(ds.recNo(), 5);

    ds.setIndexName({}); // the order rows were added
    EXPECT_TRUE(ds.locate({"Nazev"}, {"sklad"}, noCasePrefix));
    EXPECT_EQ(ds.value(QStringLiteral("Cislo")).toString(), QStringLiteral("Chata"));
}

// The link pairs fields by position: EvidCisloStroje with IDstroje, DruhUdrzby with IDprof, ProfPC
// with ProfPC. The master inserts leave ProfPC out, and the expected details need the stored rows
// to hold 1 and 2 there.
TEST_P(DatasetTest, DetailFollowsItsMasterThroughDifferentlyNamedFields) {
    const TableDef& udrzby = create(QStringLiteral("m_Udrzby"));
    const TableDef& prace = create(QStringLiteral("m_UdrzbyPrac"));
    for (const char* druh : {"Mazání", "Revize"})
        insertRecord(db(), udrzby,
                     {{"EvidCisloStroje", "LIS-1"}, {"NazevStroje", "Lis"}, {"DruhUdrzby", druh}});
    // Row 103 differs from the second master in ProfPC alone and 104 in IDstroje alone, so one
    // unequal field must be enough to hide a detail.
    const QList<QVariantList> workers = {{"lis-1", "MAZÁNÍ", 1, 100}, // keys compare without case
                                         {"LIS-1", "Mazání", 1, 101},
                                         {"LIS-1", "Revize", 2, 102},
                                         {"LIS-1", "Revize", 1, 103},
                                         {"LIS-2", "Revize", 2, 104}};
    for (const QVariantList& w : workers)
        insertRecord(db(), prace,
                     {{"IDstroje", w[0]},
                      {"IDprof", w[1]},
                      {"ProfPC", w[2]},
                      {"OsobniCislo", w[3]},
                      {"KodProfs", "EL"}});

    Dataset master(db(), udrzby);
    master.setIndexName(QStringLiteral("byMDplan"));
    Dataset detail(db(), prace);
    detail.setIndexFieldNames({"IDstroje", "IDprof", "ProfPC"});
    detail.setMaster(&master, {"EvidCisloStroje", "DruhUdrzby", "ProfPC"}, {"IDstroje", "IDprof", "ProfPC"});
    master.open();
    detail.open();
    EXPECT_EQ(walk(detail, QStringLiteral("OsobniCislo")), QStringList({"100", "101"}));

    master.next();
    EXPECT_EQ(walk(detail, QStringLiteral("OsobniCislo")), QStringList({"102"}));

    // append copies the three linked values from the master's current row, so the posted row
    // belongs to the visible details without setting them by hand.
    detail.append();
    EXPECT_EQ(detail.value(QStringLiteral("IDstroje")).toString(), "LIS-1");
    EXPECT_EQ(detail.value(QStringLiteral("IDprof")).toString(), "Revize");
    EXPECT_EQ(detail.value(QStringLiteral("ProfPC")).toLongLong(), 2);
    detail.setValue(QStringLiteral("OsobniCislo"), 105);
    detail.setValue(QStringLiteral("KodProfs"), "ME");
    detail.post();
    EXPECT_EQ(walk(detail, QStringLiteral("OsobniCislo")), QStringList({"102", "105"}));

    // A closed master leaves the open detail empty, and reopening fills it again. Both master rows
    // have two details by now, so 2 is the count on either.
    master.close();
    EXPECT_EQ(detail.recordCount(), 0);
    master.open();
    EXPECT_EQ(detail.recordCount(), 2);
}

// The posted B must land between A and C as row 1, with the cursor on it. PorHlas 3 continues
// after the two inserted rows, and Vyrizeno becomes false; neither is set here, so both come from
// the engine.
TEST_P(DatasetTest, PostedRowShowsEngineDefaultsAndKeepsTheCursor) {
    const TableDef& t = create(QStringLiteral("m_Hlaseni"));
    for (const char* evid : {"A", "C"})
        insertRecord(db(), t, {{"EvidCislo", evid}});
    Dataset ds(db(), t);
    ds.setIndexName(QStringLiteral("byDefault")); // EvidCislo, PorHlas
    ds.open();

    ds.append();
    EXPECT_EQ(ds.state(), DatasetState::Insert);
    ds.setValue(QStringLiteral("EvidCislo"), "B");
    // Defaults do not show while the row is being typed: both fields are null until post has
    // written the row and taken over what the engine filled in.
    EXPECT_TRUE(ds.isNull(QStringLiteral("PorHlas")));
    EXPECT_TRUE(ds.isNull(QStringLiteral("Vyrizeno")));
    ds.post();

    EXPECT_EQ(ds.state(), DatasetState::Browse);
    EXPECT_EQ(ds.recordCount(), 3);
    EXPECT_EQ(ds.recNo(), 1);
    EXPECT_EQ(ds.value(QStringLiteral("EvidCislo")).toString(), "B");
    EXPECT_EQ(ds.value(QStringLiteral("PorHlas")).toLongLong(), 3);
    EXPECT_EQ(ds.value(QStringLiteral("Vyrizeno")), QVariant(false));
    EXPECT_TRUE(ds.isNull(QStringLiteral("Kdo")));
}

TEST_P(DatasetTest, EditsCancelsAndRemoves) {
    const TableDef& t = create(QStringLiteral("m_CisSklad"));
    for (const char* cislo : {"A", "B", "C", "D"})
        insertRecord(db(), t, {{"Cislo", cislo}, {"Nazev", QStringLiteral("sklad %1").arg(cislo)}});
    Dataset ds(db(), t);
    ds.setIndexName(QStringLiteral("byCislo"));
    ds.open();

    ds.moveTo(1);
    ds.edit();
    ds.setValue(QStringLiteral("Cislo"), "E");
    ds.post();
    EXPECT_EQ(ds.value(QStringLiteral("Cislo")).toString(), "E");
    EXPECT_EQ(ds.recNo(), 3) << "the cursor follows the row to its new place";

    ds.first();
    ds.edit();
    ds.setValue(QStringLiteral("Nazev"), "changed");
    ds.cancel();
    EXPECT_EQ(ds.value(QStringLiteral("Nazev")).toString(), "sklad A");
    // refresh reads the table again, which shows that cancel kept the change out of the store and
    // not just out of the buffer.
    ds.refresh();
    EXPECT_EQ(ds.value(QStringLiteral("Nazev")).toString(), "sklad A");

    ds.moveTo(1); // C of A C D E
    // After a remove the cursor takes the row that moved into the gap, here D after C. When the
    // last row goes, as E does next, nothing follows it and the cursor falls back to the new last
    // row.
    ds.remove();
    EXPECT_EQ(ds.value(QStringLiteral("Cislo")).toString(), "D");
    ds.last();
    ds.remove();
    EXPECT_EQ(ds.value(QStringLiteral("Cislo")).toString(), "D") << "the new last row";
    EXPECT_EQ(walk(ds, QStringLiteral("Cislo")), QStringList({"A", "D"}));
    ds.remove();
    ds.remove();
    EXPECT_TRUE(ds.isEmpty());
    EXPECT_THROW(ds.remove(), Error);
}

TEST_P(DatasetTest, EditOfARowDeletedMeanwhileIsNotReportedAsSaved) {
    const TableDef& t = create(QStringLiteral("m_CisSklad"));
    insertRecord(db(), t, {{"Cislo", "A"}, {"Nazev", "sklad A"}});
    Dataset ds(db(), t);
    ds.open();
    ds.edit();
    ds.setValue(QStringLiteral("Nazev"), "changed");
    // Plain SQL bypasses the dataset, whose edit buffer knows nothing of the deletion. finish
    // releases the statement before post writes through the same connection.
    db().exec(QStringLiteral("DELETE FROM \"m_CisSklad\"")).finish(); // another terminal's work
    try {
        // post has to notice that its update touched no row. FAIL returns from the test instead of
        // throwing, so the catch below sees the error raised by post.
        ds.post();
        FAIL() << "the edit of a vanished row counted as saved";
    } catch (const Error& e) {
        EXPECT_EQ(e.code(), ErrorCode::NotFound) << message(e);
    }
    EXPECT_EQ(ds.state(), DatasetState::Edit) << "the typed values stay for the user";
}

TEST_P(DatasetTest, RequiredFieldWithoutValueRaisesNamingIt) {
    Dataset ds(db(), create(QStringLiteral("m_CisDrPnastr")));
    ds.open();
    try {
        ds.setValue(QStringLiteral("Stav"), "x");
        FAIL() << "setValue outside edit";
    } catch (const Error& e) {
        EXPECT_EQ(e.code(), ErrorCode::InvalidState);
    }
    ds.append();
    ds.setValue(QStringLiteral("KodStav"), "OP");
    try {
        ds.post();
        FAIL() << "post without Stav";
    } catch (const Error& e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("Stav "))) << message(e);
    }
    // The refused post leaves the dataset in Insert with KodStav kept, so adding the missing value
    // and posting again is enough.
    EXPECT_EQ(ds.state(), DatasetState::Insert);
    ds.setValue(QStringLiteral("Stav"), "Oprava");
    ds.post(); // JeExt is required nowhere but has a default; Partner may stay empty
    EXPECT_EQ(ds.recordCount(), 1);
}

TEST_P(DatasetTest, NullStaysApartFromFalseAndZeroAndTextIsCut) {
    const TableDef& t = create(QStringLiteral("m_CisDrPnastr"));
    Dataset ds(db(), t);
    ds.setIndexName(QStringLiteral("byDefault")); // KodStav
    ds.open();
    struct Row {
        QString kodStav;
        QVariant jeExt, partner;
    };
    // N sets JeExt to null outright, and that must be stored as null although the field has a
    // default; the default is for a field that was not set.
    const QList<Row> rows = {{"N", QVariant(), QVariant()}, {"F", false, 0}, {"T", true, 5}};
    for (const Row& r : rows) {
        ds.append();
        ds.setValue(QStringLiteral("Stav"), "s");
        ds.setValue(QStringLiteral("KodStav"), r.kodStav);
        ds.setValue(QStringLiteral("JeExt"), r.jeExt);
        ds.setValue(QStringLiteral("Partner"), r.partner);
        ds.post();
    }
    // KodStav takes four characters, so ABCDEFG becomes ABCD, and the search for abcd at the end
    // finds the row by its cut key, again without case.
    ds.append();
    ds.setValue(QStringLiteral("Stav"), "s");
    ds.setValue(QStringLiteral("KodStav"), "ABCDEFG");
    EXPECT_EQ(ds.value(QStringLiteral("KodStav")).toString(), "ABCD") << "cut in the buffer already";
    ds.post();

    Dataset fresh(db(), t);
    fresh.setIndexName(QStringLiteral("byDefault"));
    fresh.open();
    for (const Row& r : rows) {
        ASSERT_TRUE(fresh.findKey({r.kodStav}));
        EXPECT_EQ(fresh.value(QStringLiteral("JeExt")),
                  r.jeExt.isNull() ? QVariant() : QVariant(r.jeExt.toBool()))
            << r.kodStav.toStdString();
        EXPECT_EQ(fresh.value(QStringLiteral("Partner")),
                  r.partner.isNull() ? QVariant() : QVariant(r.partner.toLongLong()))
            << r.kodStav.toStdString();
    }
    EXPECT_TRUE(fresh.findKey({"abcd"}));
}

// Work-hour rules of a worker line: times give hours, hours give minutes.
void bindWorkHourRules(Dataset& ds, int& hourHandlerRuns) {
    // A CasDo that is missing or midnight means work until the end of the day. QTime has no 24:00,
    // so the sum runs to 23:59:59 and adds the last second: from 22:00 that is 7199 + 1 = 7200 s,
    // or 2 hours. From 8:00 to 12:30 it is 16200 s, or 4.5 hours.
    const auto hoursFromTimes = [](Dataset& d) {
        const QTime from = d.value(QStringLiteral("CasOd")).toTime();
        const QTime to = d.value(QStringLiteral("CasDo")).toTime();
        const int seconds =
            to.isValid() && to > QTime(0, 0) ? from.secsTo(to) : from.secsTo(QTime(23, 59, 59)) + 1;
        // A CasDo earlier than CasOd gives negative hours here. This set runs the Hodiny handler,
        // which raises them to 0.
        d.setValue(QStringLiteral("Hodiny"), seconds / 3600.0);
    };
    ds.setFieldChangeHandler(QStringLiteral("CasOd"), hoursFromTimes);
    ds.setFieldChangeHandler(QStringLiteral("CasDo"), hoursFromTimes);
    // The counter is held by reference and must live as long as ds may run this handler.
    ds.setFieldChangeHandler(QStringLiteral("Hodiny"), [&hourHandlerRuns](Dataset& d) {
        ++hourHandlerRuns;
        const double hours = std::max(0.0, d.value(QStringLiteral("Hodiny")).toDouble());
        d.setValue(QStringLiteral("Hodiny"), hours); // a self-set does not run the handler again
        // Minutes come from the hours already raised to at least 0 and are rounded to the nearest:
        // 0.333 h is 19.98 min and becomes 20.
        d.setValue(QStringLiteral("Minuty"), std::llround(hours * 60));
    });
    ds.addCalculatedField(QStringLiteral("PopisCalc"), QMetaType::QString);
    // PopisCalc may be set in here even while the dataset is in browse. The handler reads the
    // row's current values, so a KodProfs not yet posted already counts.
    ds.setCalcFieldsHandler([](Dataset& d) {
        d.setValue(QStringLiteral("PopisCalc"),
                   QStringLiteral("[%1] %2").arg(d.value(QStringLiteral("IDstroje")).toString(),
                                                 d.value(QStringLiteral("KodProfs")).toString()));
    });
}

TEST_P(DatasetTest, FieldChangeHandlersAndCalculatedFields) {
    const TableDef& t = create(QStringLiteral("m_UdrzbyPrac"));
    insertRecord(
        db(), t,
        {{"IDstroje", "LIS-1"}, {"IDprof", "Revize"}, {"ProfPC", 1}, {"OsobniCislo", 7}, {"KodProfs", "EL"}});
    Dataset ds(db(), t);
    int hourHandlerRuns = 0;
    bindWorkHourRules(ds, hourHandlerRuns);
    ds.open();
    EXPECT_EQ(ds.value(QStringLiteral("PopisCalc")).toString(), "[LIS-1] EL");

    struct Case {
        QTime from;
        QVariant to;
        double hours;
        qint64 minutes;
    };
    // In the second case CasDo 12:30 first meets the old CasOd 22:00, which makes minus 9.5 hours,
    // raised to 0. Setting CasOd to 8:00 then gives 4.5, so the result does not depend on the
    // passing state.
    const QList<Case> cases = {{QTime(22, 0), QVariant(), 2.0, 120}, {QTime(8, 0), QTime(12, 30), 4.5, 270}};
    for (const Case& c : cases) {
        ds.edit();
        hourHandlerRuns = 0;
        ds.setValue(QStringLiteral("CasDo"), c.to);
        ds.setValue(QStringLiteral("CasOd"), c.from);
        EXPECT_DOUBLE_EQ(ds.value(QStringLiteral("Hodiny")).toDouble(), c.hours);
        EXPECT_EQ(ds.value(QStringLiteral("Minuty")).toLongLong(), c.minutes);
        EXPECT_EQ(hourHandlerRuns, 2); // once per time set
        ds.post();
        EXPECT_EQ(ds.value(QStringLiteral("Minuty")).toLongLong(), c.minutes);
    }
    ds.edit();
    ds.setValue(QStringLiteral("Hodiny"), 0.333);
    EXPECT_EQ(ds.value(QStringLiteral("Minuty")).toLongLong(), 20);
    ds.setValue(QStringLiteral("KodProfs"), "ME");
    EXPECT_EQ(ds.value(QStringLiteral("PopisCalc")).toString(), "[LIS-1] ME");
    ds.post();
    EXPECT_EQ(ds.value(QStringLiteral("PopisCalc")).toString(), "[LIS-1] ME");
    EXPECT_THROW(ds.setValue(QStringLiteral("PopisCalc"), "x"), Error)
        << "calculated fields are not set in browse";
}

// Fields are read as they are first asked for, and a long walk keeps only the rows around it: every value
// must still be the stored one, whichever field is asked first and wherever the cursor has been.
TEST_P(DatasetTest, FieldsAskedLateAndRowsPassedLongAgoReadTheirStoredValues) {
    const TableDef& t = create(QStringLiteral("m_MatCis"));
    RowInserter inserter(db(), t, {"KodMat", "NazevMat", "KdeMat", "ObjDoba"});
    constexpr int kRows = 6000;
    // Keys are padded to five digits so that byKodMat order equals number order and row i holds
    // key i: 42 becomes K00042. KdeMat is null where i divides by 3.
    for (int i = 0; i < kRows; ++i)
        inserter.insert({QStringLiteral("K%1").arg(i, 5, 10, QLatin1Char('0')),
                         QStringLiteral("Název %1").arg(i),
                         i % 3 ? QVariant(QStringLiteral("Regál %1").arg(i % 7)) : QVariant(), i % 100});
    inserter.finish();

    Dataset ds(db(), t);
    ds.setIndexName(QStringLiteral("byKodMat"));
    ds.open();
    const int kod = ds.fieldIndex(QStringLiteral("KodMat"));
    const int nazev = ds.fieldIndex(QStringLiteral("NazevMat"));
    const int kde = ds.fieldIndex(QStringLiteral("KdeMat"));
    for (int i = 0; i < kRows; ++i)
        ASSERT_EQ(ds.valueAt(i, kod).toString(), QStringLiteral("K%1").arg(i, 5, 10, QLatin1Char('0')));
    // A field first asked for at the end, then rows from the start again.
    EXPECT_EQ(ds.valueAt(kRows - 1, nazev).toString().toStdString(), "Název 5999");
    // The sample holds both kinds of KdeMat: 0 and 300 divide by 3 and are null, while 4097 leaves
    // 2 when divided by 3 and by 7, so it has Regál 2.
    for (int i : {0, 1, 300, 4097, kRows - 2}) {
        EXPECT_EQ(ds.valueAt(i, nazev).toString(), QStringLiteral("Název %1").arg(i));
        EXPECT_EQ(ds.valueAt(i, kde), i % 3 ? QVariant(QStringLiteral("Regál %1").arg(i % 7)) : QVariant());
    }

    // An edit of a row of which one field was read keeps the others.
    ASSERT_TRUE(ds.moveTo(5));
    ds.edit();
    EXPECT_EQ(ds.value(QStringLiteral("ObjDoba")).toInt(), 5);
    ds.setValue(QStringLiteral("KdeMat"), QStringLiteral("Sklad B"));
    ds.post();
    Dataset again(db(), t);
    again.setIndexName(QStringLiteral("byKodMat"));
    again.open();
    again.moveTo(5);
    EXPECT_EQ(again.value(QStringLiteral("NazevMat")).toString().toStdString(), "Název 5");
    EXPECT_EQ(again.value(QStringLiteral("KdeMat")).toString().toStdString(), "Sklad B");
    EXPECT_EQ(again.value(QStringLiteral("ObjDoba")).toInt(), 5);
}

TEST_P(DatasetTest, RecordFilterHidesRowsWhileFiltered) {
    const TableDef& t = create(QStringLiteral("m_CisDrPnastr"));
    for (const auto& [kod, ext] : QList<std::pair<const char*, bool>>{{"A", true}, {"B", false}, {"C", true}})
        insertRecord(db(), t, {{"Stav", "s"}, {"KodStav", kod}, {"JeExt", ext}});
    Dataset ds(db(), t);
    ds.setIndexName(QStringLiteral("byDefault"));
    ds.setRecordFilter([](const Dataset& d) { return d.value(QStringLiteral("JeExt")).toBool(); });
    ds.open();
    EXPECT_EQ(ds.recordCount(), 3) << "a record filter applies only while filtered";
    ds.setFiltered(true);
    EXPECT_EQ(walk(ds, QStringLiteral("KodStav")), QStringList({"A", "C"}));
    EXPECT_FALSE(ds.findKey({"B"}));

    ds.first();
    ds.append();
    ds.setValue(QStringLiteral("Stav"), "s");
    ds.setValue(QStringLiteral("KodStav"), "AA");
    ds.post(); // JeExt defaults to false: the new row is hidden
    // The hidden row cannot hold the cursor, which ends on the visible A. Turning the filter off
    // shows AA in its index place.
    EXPECT_EQ(ds.recordCount(), 2);
    EXPECT_EQ(ds.value(QStringLiteral("KodStav")).toString(), "A");

    ds.setFiltered(false);
    EXPECT_EQ(walk(ds, QStringLiteral("KodStav")), QStringList({"A", "AA", "B", "C"}));
}

TEST_P(DatasetTest, TextFilterSelectsTheSameRowsFromATableAndFromMemory) {
    const TableDef& t = create(QStringLiteral("m_Hlaseni"));
    const QDateTime now = QDateTime::currentDateTime();
    // The dates keep clear of the seven-day border: 3 days ago is inside, 10 and 30 are outside,
    // so a run over midnight gives the same answer. E has neither Kdo nor Kdy and stands for the
    // nulls.
    const QList<QVariantMap> rows = {
        {{"EvidCislo", "A"}, {"Vyrizeno", false}, {"Kdo", "Novak"}, {"Kdy", now.addDays(-30)}},
        {{"EvidCislo", "B"}, {"Vyrizeno", false}, {"Kdo", "Svoboda"}, {"Kdy", now.addDays(-3)}},
        {{"EvidCislo", "C"}, {"Vyrizeno", true}, {"Kdo", "NOVAK"}, {"Kdy", now}},
        {{"EvidCislo", "D"}, {"Vyrizeno", false}, {"Kdo", "novak"}, {"Kdy", now.addDays(-10)}},
        {{"EvidCislo", "E"}, {"Vyrizeno", false}},
    };
    Dataset table(db(), t);
    Dataset memory(t.fields);
    memory.open();
    for (const QVariantMap& row : rows) {
        insertRecord(db(), t, row);
        memory.append();
        for (auto it = row.begin(); it != row.end(); ++it)
            memory.setValue(it.key(), it.value());
        memory.post();
    }
    table.open();

    struct Case {
        QString text;
        FilterOptions options;
        QStringList expected;
    };
    const QString recent = QStringLiteral("[Vyrizeno] = false AND ([Kdo] = 'NOVAK' or [Kdy] >= '(Today-7)')");
    // The first flag ignores case, the second compares whole values. Without case, recent takes A
    // and D by Kdo and B by Kdy; C fails on Vyrizeno and E on its nulls. With whole values, Nov*
    // is an ordinary text that no Kdo equals, so nothing is selected.
    const QList<Case> cases = {
        {recent, {}, {"B"}},
        {recent, {true, false}, {"A", "B", "D"}},
        {QStringLiteral("[Kdo] = 'Nov*'"), {}, {"A"}},
        {QStringLiteral("[Kdo] = 'Nov*'"), {true, true}, {}},
        {QStringLiteral("[Kdo] = null"), {}, {"E"}},
    };
    for (Dataset* ds : {&table, &memory}) {
        ds->setFiltered(true);
        for (const Case& c : cases) {
            ds->setFilter(c.text, c.options);
            EXPECT_EQ(walk(*ds, QStringLiteral("EvidCislo")), c.expected)
                << c.text.toStdString() << (ds == &memory ? " in memory" : " in the table");
        }
        // Both filters apply together: the text leaves A, B and D, and the predicate drops B.
        // setFiltered(false) suspends both.
        ds->setFilter(recent, {true, false});
        ds->setRecordFilter(
            [](const Dataset& d) { return d.value(QStringLiteral("EvidCislo")).toString() != "B"; });
        EXPECT_EQ(walk(*ds, QStringLiteral("EvidCislo")), QStringList({"A", "D"}));
        ds->setFiltered(false);
        EXPECT_EQ(ds->recordCount(), 5);
    }
    try {
        // The text is parsed when it is set, so the error comes even though the table is not
        // filtered at this moment.
        table.setFilter(QStringLiteral("[Kdo] = "));
        FAIL() << "a broken filter";
    } catch (const Error& e) {
        EXPECT_EQ(e.code(), ErrorCode::Filter);
    }
}

VTX_INSTANTIATE_FOR_ENGINES(DatasetTest);

TEST(DatasetOnPostgres, LostLinkStaysLinkLost) {
    test::ScratchDatabase scratch(Engine::Postgres);
    auto db = scratch.connect();
    const TableDef& t = Catalogue::local().require(QStringLiteral("m_CisSklad"));
    createTable(*db, t);
    Dataset ds(*db, t);
    ds.open();
    // The server process behind db is known by its pid, so that a second connection can end
    // exactly that one. The loss comes to light in db with its next statement, the one refresh
    // sends.
    QSqlQuery pid = db->exec(QStringLiteral("SELECT pg_backend_pid()"));
    ASSERT_TRUE(pid.next());
    auto other = scratch.connect();
    other->exec(QStringLiteral("SELECT pg_terminate_backend(?)"), {pid.value(0)}).finish();
    try {
        ds.refresh();
        FAIL() << "refresh on a terminated connection";
    } catch (const Error& e) {
        EXPECT_EQ(e.code(), ErrorCode::LinkLost) << message(e);
    }
}

} // namespace
