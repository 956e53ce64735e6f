/*
 * Prepares a small central maintenance database for tests and gives them short helpers to add rows
 * and read them back. SetUp runs the base set-up, creates the tables and only then seeds the
 * parameters and machine L1, on which the work records rest. The row helpers build a map of
 * defaults, lay the caller's own columns over it and insert the result, so a test names only what
 * matters to it.
 */
#pragma once

#include "SynchFixture.h"
#include "vtx/fieldclient/PushRows.h"

#include <QDateTime>

namespace vtx::test {

// A central database with the tables of a machine's maintenance bookkeeping and plan, the machine L1 and
// empty parameters, and the SQLite working copy of SynchTest.
class BookkeepingTest : public SynchTest {
protected:
    static QString S(const char* text) { return QString::fromUtf8(text); }

    void SetUp() override {
        SynchTest::SetUp();
        createCentral({S("Stroje"), S("StrojeProf"), S("StrojeRadyStup"), S("StupneUdrzby"), S("Param"),
                       S("Udrzby"), S("Plan"), S("PlanProfs"), S("PlanPrac"), S("PlanMat"), S("StrSledPro"),
                       S("CisProstoj")});
        centralRow(S("Param"), {{S("DocPath"), S("/srv/doc")}});
        centralRow(S("Stroje"), {{S("EvidCislo"), S("L1")}, {S("Nazev"), S("Lis")}});
    }

    // Names are plain UTF-8 literals. A name given twice keeps its last value, as QMap::insert
    // replaces.
    static QVariantMap values(std::initializer_list<std::pair<const char*, QVariant>> list) {
        QVariantMap map;
        for (const auto& [name, value] : list)
            map.insert(QString::fromUtf8(name), value);
        return map;
    }
    static const db::TableDef& table(const char* name) {
        return db::Catalogue::central().require(QString::fromLatin1(name));
    }
    // The year is fixed at 2026 and the time is local: at(5, 3) is midnight at the start of 3 May
    // 2026.
    static QDateTime at(int month, int day, int hour = 0, int minute = 0) {
        return QDateTime(QDate(2026, month, day), QTime(hour, minute));
    }

    void insert(const char* name, const QVariantMap& row) { centralRow(QString::fromLatin1(name), row); }
    void update(const char* name, const QVariantMap& row, const QString& where = {},
                const QVariantList& params = {}) {
        fieldclient::updateRows(central(), table(name), row, where, params);
    }
    QList<QVariantMap> rows(const char* name, const QString& where = {}, const QVariantList& params = {},
                            const QStringList& orderBy = {}) {
        return fieldclient::readRows(central(), table(name), where, params, orderBy);
    }
    // When the row is missing, value(0) gives an empty map instead of failing, so a test then sees
    // invalid values.
    QVariantMap stroj() { return rows("Stroje", fieldclient::equals(S("EvidCislo")), {S("L1")}).value(0); }

    // A maintenance kind of the central code list.
    void druh(const char* nazev, const char* ridU, const char* typUdr, int interval,
              const QVariantMap& more = {}) {
        QVariantMap row = values({{"Nazev", QString::fromUtf8(nazev)},
                                  {"RidU", QString::fromUtf8(ridU)},
                                  {"TypUdr", QString::fromUtf8(typUdr)},
                                  {"Interval", interval}});
        // Inserted last, so that a column in more replaces the default: interval 10 with
        // {"Interval", 30} in more stores 30.
        row.insert(more);
        insert("StupneUdrzby", row);
    }

    // A central work record of L1 as the push writes it (kind, number, date 3 May 2026 unless given),
    // read back.
    QVariantMap udrzba(const char* druh, int profPC, const QVariantMap& more = {}) {
        QVariantMap row = values({{"EvidCisloStroje", S("L1")},
                                  {"NazevStroje", S("Lis")},
                                  {"DruhUdrzby", QString::fromUtf8(druh)},
                                  {"ProfPC", profPC},
                                  {"RidU", S("KAL")},
                                  {"Stupen", 0},
                                  {"Datum", at(5, 3)}});
        row.insert(more);
        insert("Udrzby", row);
        // The kind is taken from the finished row, so more may replace it, but the number comes
        // from the argument. A ProfPC in more would make this look for another record. Kind and
        // number together should be new in the table, since the first match is returned.
        return rows("Udrzby",
                    fieldclient::equals(S("DruhUdrzby")) + S(" AND ") + fieldclient::equals(S("ProfPC")),
                    {row.value(S("DruhUdrzby")), profPC})
            .value(0);
    }
    // Reads the record afresh, so it shows what the code under test has written since udrzba
    // returned its copy. Without such a record the result is an invalid QVariant, which toInt()
    // would turn into 0.
    QVariant intervalReal(const char* druh, int profPC) {
        return rows("Udrzby",
                    fieldclient::equals(S("DruhUdrzby")) + S(" AND ") + fieldclient::equals(S("ProfPC")),
                    {QString::fromUtf8(druh), profPC})
            .value(0)
            .value(S("IntervalReal"));
    }

    // A plan line of a machine with a planned profession, a worker under it and a material.
    void radekPlanu(const char* stroj, const char* druh, int pc, const QDate& datum,
                    const QVariantMap& more = {}) {
        const QString s = QString::fromUtf8(stroj);
        const QString d = QString::fromUtf8(druh);
        QVariantMap row = values({{"EvidCisloStroje", s},
                                  {"Nazev", S("Lis")},
                                  {"DruhUdrzby", d},
                                  {"PC", pc},
                                  {"DatumP", QDateTime(datum, QTime(0, 0))},
                                  {"TypUdr", S("Nestupnovita")}});
        // These columns reach the Plan row alone. Replacing EvidCisloStroje, DruhUdrzby or PC here
        // would part the line from the three rows below, which use the arguments.
        row.insert(more);
        insert("Plan", row);
        // The same three values link the child tables under other column names: machine L1, kind X
        // and number 2 are EvidCisloStroje, DruhUdrzby and PC in Plan, but IDstroje, IDprof and
        // ProfPC here.
        const QVariantMap key = values({{"IDstroje", s}, {"IDprof", d}, {"ProfPC", pc}});
        QVariantMap profese = key;
        profese.insert(S("KodProfs"), S("ELE"));
        insert("PlanProfs", profese);
        // The worker's row copies the profession's row and so keeps its KodProfs, while the
        // material starts again from the bare key.
        QVariantMap prace = profese;
        prace.insert(S("OsobniCislo"), 7);
        insert("PlanPrac", prace);
        QVariantMap material = key;
        material.insert(S("KodMat"), S("M-01"));
        insert("PlanMat", material);
    }
};

} // namespace vtx::test
