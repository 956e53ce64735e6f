/*
 * Checks how the data module dm reacts to opened datasets, typed values and stored rows: computed
 * fields, row filters, copied fields and one signal. A test writes rows with insert(), sets the
 * shared prihlaseni, instalace or paramHierStroje where the outcome depends on them, then opens a
 * dataset of dm and reads the result back. visible() gives one field over the rows as comma-joined
 * text, so an expected string fixes values, row count and order at once, and a null shows as an
 * empty piece. Where cases change a setting that steers a filter, the dataset is closed and opened
 * again so that the new value counts.
 */
#include "TdmFixture.h"
#include "vtx/db/Currency.h"

#include <QGuiApplication>
#include <QPalette>

using namespace vtx;
using namespace vtx::fieldclient;

namespace {

using Tdm = test::TdmFixture;

// The literals hold Czech text, so they are decoded as UTF-8; a Latin-1 conversion would garble
// names such as Mazání.
QString s(const char* text) {
    return QString::fromUtf8(text);
}

// With Napocet the increment DavkaDg is the input and the state follows; with Stav it is the
// reverse. Centrally 100 + 5 gives StavDg 105, and 130 - 100 gives DavkaDg 30. Typing the field
// that is not the input of the chosen type leaves the other one alone, so the 7 or the 3 from the
// setup is still there.
TEST_F(Tdm, DiagnosticReadingsByStateAndByIncrement) {
    createCentral("DenikDg");
    createCentral("DGoOdecty");
    struct Case {
        const char* dataset;
        const char* typOdectu;
        const char* typed; // DavkaDg or StavDg, typed after the row holds MinStavDg 100, StavDg 7, DavkaDg 3
        double value;
        double stavDg;
        double davkaDg;
    };
    const Case cases[] = {
        // The working copy does not know the previous state: the other field is cleared.
        {"tblDenikDg", "Napocet", "DavkaDg", 5, 0, 5},
        {"tblDenikDg", "Stav", "StavDg", 130, 130, 0},
        {"tblDenikDg", "Stav", "DavkaDg", 5, 7, 5},
        {"tblDGoOdecty", "Napocet", "DavkaDg", 5, 0, 5},
        {"tblDGoOdecty", "Stav", "StavDg", 130, 130, 0},
        // Centrally the previous state gives the other field.
        {"tblDenikDg2", "Napocet", "DavkaDg", 5, 105, 5},
        {"tblDenikDg2", "Stav", "StavDg", 130, 130, 30},
        {"tblDenikDg2", "Napocet", "StavDg", 130, 130, 3},
        {"tblDGoOdecty2", "Napocet", "DavkaDg", 5, 105, 5},
        {"tblDGoOdecty2", "Stav", "StavDg", 130, 130, 30},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.dataset) + " " + c.typOdectu + " " + c.typed);
        // findChild() searches by object name, so a dataset name in the cases has to equal the
        // objectName; a name without a match would give a null pointer here.
        db::Dataset& reading = *dm.findChild<db::Dataset*>(QString::fromLatin1(c.dataset));
        reading.open();
        reading.append();
        // Both readings go in before TypOdectu, so the last setValue() is the one whose effect is
        // measured, on a row that already holds 7 and 3.
        reading.setValue(s("MinStavDg"), 100.0);
        reading.setValue(s("StavDg"), 7.0);
        reading.setValue(s("DavkaDg"), 3.0);
        reading.setValue(s("TypOdectu"), s(c.typOdectu));
        reading.setValue(s(c.typed), c.value);
        EXPECT_DOUBLE_EQ(reading.value(s("StavDg")).toDouble(), c.stavDg);
        EXPECT_DOUBLE_EQ(reading.value(s("DavkaDg")).toDouble(), c.davkaDg);
        reading.cancel();
    }
}

// Hodiny is the span from CasOd to CasDo in hours, and Minuty is that span in whole minutes. An
// end earlier than the start belongs to the next day: 22:00 to 2:00 is 4 hours. Equal times mean 0
// hours, not 24. For rounding, 8:00:00 to 8:01:40 is 100 seconds or 1.67 minutes, which becomes 2.
TEST_F(Tdm, WorkerHoursFromTimesAndMinutesFromHours) {
    struct Case {
        QTime casOd;
        QTime casDo; // null: not entered
        double hodiny;
        int minuty;
    };
    const Case cases[] = {
        {QTime(22, 0), QTime(), 2.0, 120}, // without an end the work ran to midnight
        {QTime(8, 0), QTime(12, 30), 4.5, 270},
        {QTime(23, 40), QTime(0, 0), 1.0 / 3, 20},       // ending at midnight
        {QTime(8, 0), QTime(8, 1, 40), 100.0 / 3600, 2}, // minutes are rounded, not cut
        {QTime(22, 0), QTime(2, 0), 4.0, 240},           // across midnight
        {QTime(23, 59), QTime(0, 1), 2.0 / 60, 2},
        {QTime(9, 15), QTime(9, 15), 0.0, 0},
    };
    dm.tblUdrzby->open();
    dm.tblUdrzbyPrac->open();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.casOd.toString().toStdString() + "-" + c.casDo.toString().toStdString());
        dm.tblUdrzbyPrac->append();
        dm.tblUdrzbyPrac->setValue(s("CasOd"), c.casOd);
        // A null QTime differs from QTime(0, 0), which is a valid midnight. The first case must
        // leave CasDo unwritten, so that its 2 hours come from CasOd alone.
        if (!c.casDo.isNull())
            dm.tblUdrzbyPrac->setValue(s("CasDo"), c.casDo);
        EXPECT_NEAR(dm.tblUdrzbyPrac->value(s("Hodiny")).toDouble(), c.hodiny, 1e-9);
        EXPECT_EQ(dm.tblUdrzbyPrac->value(s("Minuty")).toInt(), c.minuty);
        dm.tblUdrzbyPrac->cancel();
    }
}

// Rights narrow the list only when JeFiltrPrac is on and TypUIS is 2; with TypUIS 1 or the filter
// off, the active workers all show. Worker 3 has a right for user 7 and still stays hidden, so
// being inactive outweighs the right. Worker 4 is there to show that a right of user 8 does not
// count for user 7.
TEST_F(Tdm, WorkerListFollowsTheUsersWorkerRights) {
    const auto pracovnik = [&](int osobniCislo, bool jeNeaktivni) {
        insert("m_Pracovnici", {{s("OsobniCislo"), osobniCislo},
                                {s("Prijmeni"), s("Novák")},
                                {s("Jmeno"), s("Jan")},
                                {s("JeNeaktivni"), jeNeaktivni}});
    };
    pracovnik(1, false);
    pracovnik(2, false);
    pracovnik(3, true);
    pracovnik(4, false);
    insert("m_PracRights", {{s("KODUIS"), 7}, {s("OsobniCislo"), 2}});
    insert("m_PracRights", {{s("KODUIS"), 7}, {s("OsobniCislo"), 3}});
    insert("m_PracRights", {{s("KODUIS"), 8}, {s("OsobniCislo"), 4}});
    struct Case {
        bool jeFiltrPrac;
        int typUIS;
        const char* visible;
    };
    const Case cases[] = {
        {false, 2, "1,2,4"}, {true, 1, "1,2,4"}, {true, 2, "2"}, // rights of user 7; worker 3 is inactive
    };
    prihlaseni.KodUIS = 7;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.visible);
        instalace.JeFiltrPrac = c.jeFiltrPrac;
        prihlaseni.TypUIS = c.typUIS;
        // The dataset is reopened because the changed settings have to take part in choosing the
        // rows.
        dm.m_Pracovnici->close();
        dm.m_Pracovnici->open();
        EXPECT_EQ(visible(*dm.m_Pracovnici, "OsobniCislo"), s(c.visible));
    }
}

// The code in AdrKod picks one of two conditions. For the first three codes a report is pending
// while Prevzato is false; otherwise it is pending while Vyrizeno is false or Odsunuto is true.
// Report 2 separates the two one way, report 4 the other way, and report 5 is pending under
// neither.
TEST_F(Tdm, PendingReportsByInstallationCode) {
    struct Report {
        int porHlas;
        bool prevzato, vyrizeno, odsunuto;
    };
    const Report reports[] = {
        {1, false, false, false}, {2, false, true, false}, {3, false, true, true},
        {4, true, false, false},  {5, true, true, false},
    };
    for (const Report& r : reports)
        insert("m_HlaseniVTX", {{s("EvidCislo"), s("S1")},
                                {s("PorHlas"), r.porHlas},
                                {s("Prevzato"), r.prevzato},
                                {s("Vyrizeno"), r.vyrizeno},
                                {s("Odsunuto"), r.odsunuto}});
    struct Case {
        const char* adrKod;
        const char* visible;
    };
    const Case cases[] = {
        {"150884", "1,2,3"}, // not taken over, whatever Vyrizeno and Odsunuto say
        {"200010", "1,2,3"},
        {"150814", "1,2,3"},
        {"100200", "1,3,4"}, // not resolved, or postponed
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.adrKod);
        instalace.AdrKod = s(c.adrKod);
        dm.tblNevyrHlas->close();
        dm.tblNevyrHlas->open();
        EXPECT_EQ(visible(*dm.tblNevyrHlas, "PorHlas"), s(c.visible));
    }
}

// A type's own colour wins, and the tooltip background stands in when the type has no colour, is
// unknown or is not entered. Report 1 writes its type as porucha while the list has PORUCHA, so
// the lookup ignores case.
TEST_F(Tdm, PendingReportColoursAndAttachments) {
    // The palette belongs to the whole application, so it is kept here and put back at the end;
    // otherwise later tests in the same process would see the changed tooltip colour.
    const QPalette before = QGuiApplication::palette();
    QPalette palette = before;
    palette.setColor(QPalette::ToolTipBase, QColor(0x12, 0x34, 0x56));
    QGuiApplication::setPalette(palette);
    // The colour fields are integers with red in the lowest byte, so red 0x12, green 0x34 and blue
    // 0x56 become 0x563412, the reverse of the order QColor takes them in.
    const int toolTip = 0x563412;
    insert("m_TypHlas", {{s("Typ"), s("PORUCHA")}, {s("Color"), 255}});
    insert("m_TypHlas", {{s("Typ"), s("DOTAZ")}});
    insert("m_CisTypRes", {{s("Typ"), s("DIL")}, {s("Color"), 100}, {s("ColorPoKontrolaDne"), 200}});
    insert("m_DokumentyVTXHla", {{s("PorHlas"), 1}, {s("FileName"), s("foto.jpg")}});
    insert("m_HlaseniVTX", {{s("EvidCislo"), s("S1")},
                            {s("PorHlas"), 1},
                            {s("TypHlas"), s("porucha")},
                            {s("TypRes"), s("DIL")}});
    insert("m_HlaseniVTX", {{s("EvidCislo"), s("S1")}, {s("PorHlas"), 2}, {s("TypHlas"), s("DOTAZ")}});
    insert("m_HlaseniVTX", {{s("EvidCislo"), s("S1")}, {s("PorHlas"), 3}, {s("TypHlas"), s("JINY")}});
    dm.tblNevyrHlas->open();
    EXPECT_EQ(visible(*dm.tblNevyrHlas, "ColorTypHlasCalc"),
              QStringLiteral("255,%1,%1").arg(toolTip)); // known type without colour, unknown type
    EXPECT_EQ(visible(*dm.tblNevyrHlas, "ColorTypResCalc"), QStringLiteral("100,%1,%1").arg(toolTip));
    EXPECT_EQ(visible(*dm.tblNevyrHlas, "Color2TypResCalc"), QStringLiteral("200,%1,%1").arg(toolTip));
    EXPECT_EQ(visible(*dm.tblNevyrHlas, "JeDokCalc"), s("true,false,false"));
    QGuiApplication::setPalette(before);
}

// Writing EvidCisloStroje looks the machine up and fills the record at once, before any post().
// Some targets have other names than their sources: Riziko goes to RizikoS, and Typ1 to Typ4 go to
// Typ1S to Typ4S.
TEST_F(Tdm, MachineNumberCopiesTheMachinesFieldsIntoTheWorkRecord) {
    insert("m_Stroje", {{s("EvidCislo"), s("S1")},
                        {s("Nazev"), s("Lis")},
                        {s("NaklStredisko"), s("NS1")},
                        {s("BodOdstavky"), s("B1")},
                        {s("Umisteni"), s("Hala 1")},
                        {s("Utvar"), s("U1")},
                        {s("Riziko"), s("R1")},
                        {s("Typ1"), s("T1")},
                        {s("Typ2"), s("T2")},
                        {s("Typ3"), s("T3")},
                        {s("Typ4"), s("T4")},
                        {s("ZodOsobaStroj"), 42},
                        {s("CenaProstoje"), QVariant::fromValue(db::Currency::fromDouble(1000))}});
    // The order here must match the order of the values in expected, since both are compared as
    // one joined string.
    const QStringList copied = {s("NaklStredisko"), s("BodOdstavky"),  s("Umisteni"), s("Utvar"),
                                s("RizikoS"),       s("Typ1S"),        s("Typ2S"),    s("Typ3S"),
                                s("Typ4S"),         s("ZodOsobaStroj")};
    const QString expected = s("NS1|B1|Hala 1|U1|R1|T1|T2|T3|T4|42");
    const auto recordFields = [&] {
        QStringList values;
        for (const QString& field : copied)
            values << dm.tblUdrzby->value(field).toString();
        return values.join(QLatin1Char('|'));
    };
    dm.tblUdrzby->open();
    dm.tblUdrzby->append();
    dm.tblUdrzby->setValue(s("EvidCisloStroje"), s("S1"));
    EXPECT_EQ(recordFields(), expected);
    EXPECT_EQ(dm.tblUdrzby->value(s("CenaProstoje")).value<db::Currency>(), db::Currency::fromDouble(1000))
        << "the price of downtime the push costs the record's downtime by";
    // The lookup dataset has to be closed again after use, whether the machine was found, as here,
    // or not, as with X9 below.
    EXPECT_FALSE(dm.tblStrojeLU->isActive());
    dm.tblUdrzby->setValue(s("EvidCisloStroje"), s("X9"));
    EXPECT_EQ(recordFields(), expected) << "an unknown machine leaves the fields as they were";
    EXPECT_FALSE(dm.tblStrojeLU->isActive());
}

// calcDniDo counts days with their fraction from the midnight that begins today. 1 March 6:00 lies
// 1 day and 18 hours before 3 March 0:00, hence -1.75; 5 March 18:00 lies 2.75 days after it. The
// line without a date comes first, which is why the strings begin with an empty piece.
TEST_F(Tdm, PlanDaysToGoAndDayNames) {
    insert("m_StupneUdrzby", {{s("Nazev"), s("Mazání")},
                              {s("Interval"), 30},
                              {s("RidU"), s("KAL")},
                              {s("Popis40"), s("Mazání ložisek")}});
    const auto planLine = [&](int pc, const QVariant& datumP) {
        insert("m_Plan", {{s("EvidCisloStroje"), s("S1")},
                          {s("Nazev"), s("Lis")},
                          {s("PC"), pc},
                          {s("DruhUdrzby"), s("Mazání")},
                          {s("DatumP"), datumP}});
    };
    planLine(1, QDateTime(QDate(2026, 3, 1), QTime(6, 0)));
    planLine(2, QDateTime(QDate(2026, 3, 5), QTime(18, 0)));
    planLine(3, QVariant()); // no plan date: nothing to count
    dm.tblPlanVTX->open();
    EXPECT_EQ(visible(*dm.tblPlanVTX, "calcDniDo"), s(",-1.75,2.75")); // from today's start, 3 March
    EXPECT_EQ(visible(*dm.tblPlanVTX, "calcDen"), s(",ne,čt"));
    EXPECT_EQ(visible(*dm.tblPlanVTX, "Popis40calc"), s("Mazání ložisek,Mazání ložisek,Mazání ložisek"));

    // The day names follow the language of the environment. After setEnvironment() the open
    // dataset is refreshed, so that the calculated names are read anew.
    TDM::Environment english = environment();
    english.language = QLocale(QLocale::English, QLocale::UnitedKingdom);
    dm.setEnvironment(english);
    dm.tblPlanVTX->refresh();
    EXPECT_EQ(visible(*dm.tblPlanVTX, "calcDen"), s(",Sun,Thu"));
}

// A line is the user's when m_PlanPrac names its machine, maintenance kind and PC together with
// the user's number. S1/3 is assigned to 55 but skipped; S1/2 and S2/1 belong to 66 and each share
// one part of the key with S1/1, so a match on machine or PC alone would let them in.
TEST_F(Tdm, PersonalPlanShowsTheUsersLinesThatAreNotSkipped) {
    struct Line {
        const char* stroj;
        int pc;
        bool jeVynech;
    };
    const Line lines[] = {{"S1", 1, false}, {"S1", 2, false}, {"S1", 3, true}, {"S2", 1, false}};
    for (const Line& l : lines)
        insert("m_Plan", {{s("EvidCisloStroje"), s(l.stroj)},
                          {s("Nazev"), s("Lis")},
                          {s("DruhUdrzby"), s("Mazání")},
                          {s("PC"), l.pc},
                          {s("JeVynech"), l.jeVynech},
                          {s("DatumP"), QDateTime(QDate(2026, 3, 10 + l.pc), QTime(8, 0))}});
    const auto worker = [&](const char* stroj, int pc, int osobniCislo) {
        insert("m_PlanPrac", {{s("IDstroje"), s(stroj)},
                              {s("IDprof"), s("Mazání")},
                              {s("ProfPC"), pc},
                              {s("KodProfs"), s("MECH")},
                              {s("OsobniCislo"), osobniCislo}});
    };
    worker("S1", 1, 55);
    worker("S1", 3, 55);
    worker("S2", 1, 66);
    worker("S1", 2, 66);
    prihlaseni.OsCis = 55;
    dm.tblOsobniPlan->open();
    EXPECT_EQ(visible(*dm.tblOsobniPlan, "EvidCisloStroje") + s("/") + visible(*dm.tblOsobniPlan, "PC"),
              s("S1/1"));
}

// qInvRd() lists the machines still to be checked: S2 is already marked, and S3 belongs to
// inventory 2. Marking a row and posting it stamps the clock's time and the logged-in user's name,
// not the date and name from the inventory head.
TEST_F(Tdm, InventoryMarksWhoAndWhenAndKnowsWhatIsLeft) {
    prihlaseni.CeleJmeno = s("Jan Novák");
    insert("m_InvHl", {{s("PorInv"), 1},
                       {s("DatumInv"), QDateTime(QDate(2026, 3, 1), QTime(7, 0))},
                       {s("KdoInv"), s("Eva Malá")}});
    insert("m_InvRd",
           {{s("PorInv"), 1}, {s("EvidCislo"), s("S1")}, {s("Nazev"), s("Lis")}, {s("JeInv"), false}});
    insert("m_InvRd",
           {{s("PorInv"), 1}, {s("EvidCislo"), s("S2")}, {s("Nazev"), s("Lis")}, {s("JeInv"), true}});
    insert("m_InvRd",
           {{s("PorInv"), 2}, {s("EvidCislo"), s("S3")}, {s("Nazev"), s("Lis")}, {s("JeInv"), false}});
    dm.tblInvHl->open();
    dm.tblInvRd->open();
    EXPECT_EQ(dm.qInvRd(), QStringList{s("S1")});

    // The test stops if S1 is not found, because the edit below would otherwise mark whichever row
    // is current.
    ASSERT_TRUE(dm.tblInvRd->locate({s("EvidCislo")}, {s("S1")}));
    dm.tblInvRd->edit();
    dm.tblInvRd->setValue(s("JeInv"), true);
    dm.tblInvRd->post();
    EXPECT_EQ(dm.tblInvRd->value(s("DatumInv")).toDateTime(), clock.now());
    EXPECT_EQ(dm.tblInvRd->value(s("KdoInv")).toString(), s("Jan Novák"));
    EXPECT_EQ(dm.qInvRd(), QStringList());
}

// Either setting alone is enough for the offer: paramHierStroje, or JenInventura in the
// installation. With both off the signal stays silent.
TEST_F(Tdm, MachineTreeIsOfferedWhenItsDatasetOpensAndTheTreeIsInUse) {
    int offers = 0;
    QObject::connect(&dm, &TDM::strojeHierOpened, [&](db::Dataset* dataset) {
        EXPECT_EQ(dataset, dm.tblStrojeHier);
        ++offers;
    });
    insert("m_Stroje", {{s("EvidCislo"), s("S1")}, {s("Nazev"), s("Lis")}});
    // The edit and post are part of the check: a round adds exactly one offer, so changing a row
    // in the open dataset must not count as another opening. The edit needs the machine inserted
    // above.
    const auto openAndEdit = [&] {
        dm.tblStrojeHier->open();
        dm.tblStrojeHier->edit();
        dm.tblStrojeHier->post();
        dm.tblStrojeHier->close();
    };
    openAndEdit();
    EXPECT_EQ(offers, 0);
    paramHierStroje = true;
    openAndEdit();
    EXPECT_EQ(offers, 1);
    paramHierStroje = false;
    instalace.JenInventura = true;
    openAndEdit();
    EXPECT_EQ(offers, 2);
}

} // namespace
