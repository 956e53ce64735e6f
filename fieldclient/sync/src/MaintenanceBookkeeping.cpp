/*
 * Updates the central bookkeeping after one maintenance record: the last dates and counters kept
 * on the machine, on its grade series or on its row for the kind. zapsatEvidenciUdrzby looks up
 * the kind, fills an Evidence and calls its zapsat, which chooses the diagnostic or the calendar
 * path and then the graded or the ungraded one. The calendar paths may leave a day count in
 * intervalReal on the way, and the entry point writes it to the maintenance record at the end
 * unless the result is Chyba. No transaction is opened here, so the writes belong to whatever the
 * caller has open.
 */
#include "vtx/fieldclient/MaintenanceBookkeeping.h"

#include "vtx/db/Catalogue.h"
#include "vtx/db/Database.h"
#include "vtx/fieldclient/PlanLines.h"
#include "vtx/fieldclient/PushRows.h"
#include "vtx/translations/MessageTable.h"

#include <QDateTime>
#include <cmath>
#include <optional>

namespace vtx::fieldclient {

namespace {

QString f(const char* name) {
    return QString::fromLatin1(name);
}

// n("DatDg", 2) gives DatDg2, which lets a loop walk the numbered columns of one row.
QString n(const char* name, int number) {
    return f(name) + QString::number(number);
}

// A null or missing field reads as empty text, so it also equals an empty name.
bool sameText(const QVariant& a, const QString& b) {
    return QString::compare(a.toString(), b, Qt::CaseInsensitive) == 0;
}

// Only the date part of the first value is used; a missing or invalid time counts as midnight.
QDateTime at(const QVariant& date, const QVariant& time) {
    const QTime t = time.toTime();
    return QDateTime(date.toDateTime().date(), t.isValid() ? t : QTime(0, 0));
}

// The value lowered by one; a planned count does not go below 0.
qint64 lowered(const QVariant& count) {
    // Null reads as 0, and max turns the resulting -1 back into 0.
    return std::max<qint64>(0, count.toLongLong() - 1);
}

// Holds references to the database and the record, so it must not outlive the call that built it.
// druh and planDleCIP have to be filled before zapsat runs, because the paths below read them.
struct Evidence {
    db::Database& central;
    const QVariantMap& udrzba;
    QVariantMap druh; // the kind's row of StupneUdrzby
    bool planDleCIP = false;
    // Empty until intervalOd finds a usable previous date; while it is empty the record's
    // IntervalReal is left alone.
    std::optional<qint64> intervalReal;

    QString stroj() const { return udrzba.value(f("EvidCisloStroje")).toString(); }
    QString k() const { return udrzba.value(f("DruhUdrzby")).toString(); }
    qint64 profPC() const { return udrzba.value(f("ProfPC")).toLongLong(); }
    QDateTime datum() const { return udrzba.value(f("Datum")).toDateTime(); }

    // The date the maintenance counts as performed on.
    QDateTime provedeno(bool stupnovita) const {
        // With planDleCIP the first usable end wins. DatKonecP counts only together with a valid
        // KonecP, whereas DatKonec is enough alone and falls to midnight when Konec is not a valid
        // time.
        if (planDleCIP) {
            if (udrzba.value(f("DatKonecP")).toDateTime().isValid() &&
                udrzba.value(f("KonecP")).toTime().isValid())
                return at(udrzba.value(f("DatKonecP")), udrzba.value(f("KonecP")));
            if (udrzba.value(f("DatKonec")).toDateTime().isValid())
                return at(udrzba.value(f("DatKonec")), udrzba.value(f("Konec")));
            return datum();
        }
        // The planned date replaces the real one only for a graded maintenance whose kind has
        // JeFixDatum, so performing it late still stores the planned day.
        const QDateTime planovano = udrzba.value(f("DatumPlan")).toDateTime();
        if (stupnovita && druh.value(f("JeFixDatum")).toBool() && planovano.isValid())
            return planovano;
        return datum();
    }

    // Whole days since the previous time, rounded as the original rounds (halves to even); none without a
    // previous date or when the record lies before it.
    void intervalOd(const QVariant& predchozi) {
        const QDateTime from = predchozi.toDateTime();
        if (!from.isValid() || !datum().isValid())
            return;
        // Dividing as double keeps the part days for the rounding: 36 hours are 1.5 and give 2, 60
        // hours are 2.5 and give 2 as well.
        const qint64 days = std::llrint(double(from.msecsTo(datum())) / 86'400'000.0);
        if (days >= 0)
            intervalReal = days;
    }

    // The kind's row of StrojeProf; nullopt when the machine does not have the kind.
    std::optional<std::pair<qint64, QVariantMap>> strojeProf() {
        const db::TableDef& table = centralTable("StrojeProf");
        const QList<qint64> ids = rowIds(
            central, table, equals(f("EvidCislostroje")) + QStringLiteral(" AND ") + equals(f("IDstupneU")),
            {stroj(), k()}, {central.dialect().rowIdColumn()});
        if (ids.isEmpty())
            return std::nullopt;
        // The row id travels with the row, so a later update touches exactly this row even if
        // others share the machine and kind.
        return std::pair{
            ids.first(),
            readRows(central, table, equals(central.dialect().rowIdColumn()), {ids.first()}).first()};
    }

    void updateStrojeProf(qint64 id, const QVariantMap& values) {
        updateRows(central, centralTable("StrojeProf"), values, equals(central.dialect().rowIdColumn()),
                   {id});
    }

    // A repair or one-off kind keeps one row per record: the row of the previous record goes.
    void smazatPredchoziZaznam() {
        const db::TableDef& table = centralTable("StrojeProf");
        // The previous record is found by its number: a record with ProfPC 7 removes the row whose
        // PoslPC is 6. Without such a row nothing happens.
        const QList<qint64> ids =
            rowIds(central, table,
                   equals(f("EvidCislostroje")) + QStringLiteral(" AND ") + equals(f("IDstupneU")) +
                       QStringLiteral(" AND ") + equals(f("PoslPC")),
                   {stroj(), k(), profPC() - 1}, {central.dialect().rowIdColumn()});
        if (!ids.isEmpty())
            deleteRows(central, table, equals(central.dialect().rowIdColumn()), {ids.first()});
    }

    // value(0) turns an unknown machine into an empty map instead of failing on an empty list.
    QVariantMap strojRow() {
        return readRows(central, centralTable("Stroje"), equals(f("EvidCislo")), {stroj()}).value(0);
    }

    // The map is empty when no slot or grade carries the kind, and then there is nothing to set.
    void updateStroje(const QVariantMap& values) {
        if (!values.isEmpty())
            updateRows(central, centralTable("Stroje"), values, equals(f("EvidCislo")), {stroj()});
    }

    // Diagnostic control, graded 1 to 3: a higher grade counts as performing the lower ones too.
    void diagnostickeSloty() {
        const QVariantMap row = strojRow();
        QVariantMap values;
        // Reads a value changed earlier in this pass before the stored one. A kind standing in
        // slots 1 and 3 with PoslPCdg1 at 4 therefore raises it to 5 and then to 6, instead of
        // writing 5 twice.
        const auto current = [&](const QString& field) { return values.value(field, row.value(field)); };
        for (int slot = 1; slot <= 3; ++slot) {
            if (!sameText(row.value(n("UdrDg", slot)), k()))
                continue;
            for (int lower = 1; lower <= slot; ++lower) {
                values.insert(n("DatDg", lower), datum());
                values.insert(n("PoslPCdg", lower), current(n("PoslPCdg", lower)).toLongLong() + 1);
                values.insert(n("PoslDg", lower), udrzba.value(f("StavDg")));
            }
            // Only the matched slot's planned count goes down. The lower slots get the date, state
            // and counter but keep their own planned counts.
            values.insert(n("PocPla", slot), lowered(current(n("PocPla", slot))));
        }
        updateStroje(values);
    }

    // Diagnostic control, ungraded.
    void diagnostickyDruh() {
        const auto found = strojeProf();
        if (!found)
            return;
        const auto& [id, row] = *found;
        if (sameText(row.value(f("TypUdr")), f("Oprava"))) {
            smazatPredchoziZaznam();
            return;
        }
        QVariantMap values{{f("PoslUdrzba"), datum()},
                           {f("PoslPC"), row.value(f("PoslPC")).toLongLong() + 1},
                           {f("PocPlan"), lowered(row.value(f("PocPlan")))}};
        // For a kind with JeLimit the state is not carried over, and PoslStavDg keeps its earlier
        // value.
        if (!druh.value(f("JeLimit")).toBool())
            values.insert(f("PoslStavDg"), udrzba.value(f("StavDg")));
        updateStrojeProf(id, values);
    }

    // Calendar control, ungraded.
    EvidenceUdrzby::Stav kalendarniDruh() {
        const auto found = strojeProf();
        if (!found) {
            // The plan line is deleted here, and PlanSmazan tells the preventive push not to
            // delete it a second time.
            smazatRadekPlanu(central, stroj(), k(), profPC());
            return EvidenceUdrzby::PlanSmazan;
        }
        const auto& [id, row] = *found;
        const bool oprava = sameText(row.value(f("TypUdr")), f("Oprava"));
        // A null Interval reads as 0 and so takes the one-off path too.
        if (row.value(f("Interval")).toLongLong() == 0 || oprava) {
            smazatPredchoziZaznam();
            return EvidenceUdrzby::Zapsana;
        }
        // A kind of another type leaves its row unchanged, yet the record still counts as written.
        if (!sameText(row.value(f("TypUdr")), f("Nestupnovita")))
            return EvidenceUdrzby::Zapsana;
        // row still holds the values read before the update, so the interval runs from the
        // previous performance to this one.
        intervalOd(row.value(f("PoslUdrzba")));
        updateStrojeProf(id, {{f("PoslUdrzba"), provedeno(false)},
                              {f("PoslPC"), row.value(f("PoslPC")).toLongLong() + 1}});
        return EvidenceUdrzby::Zapsana;
    }

    // The five grades of a series or of the machine row: performing grade N counts as performing grades 1
    // to N. The changed fields.
    QVariantMap stupne(const QVariantMap& row) {
        QVariantMap values;
        const auto current = [&](const QString& field) { return values.value(field, row.value(field)); };
        for (int grade = 1; grade <= 5; ++grade) {
            if (!sameText(row.value(n("NazevUdrzba", grade)), k()))
                continue;
            // Measured from the matched grade's own date, so it has to come before the loop that
            // overwrites that date. Grade 3 then stamps DatumUdrzba1 to 3 and raises PCUdrzba1 to
            // 3, while grades 4 and 5 stay as they are.
            intervalOd(current(n("DatumUdrzba", grade)));
            for (int lower = 1; lower <= grade; ++lower) {
                values.insert(n("DatumUdrzba", lower), provedeno(true));
                values.insert(n("PCUdrzba", lower), current(n("PCUdrzba", lower)).toLongLong() + 1);
            }
        }
        return values;
    }

    // Calendar control, graded 1 to 5: in the record's series, or in the machine row outside any series.
    EvidenceUdrzby kalendarniStupen() {
        // A missing RadaStup reads as 0, which means outside any series.
        const qint64 rada = udrzba.value(f("RadaStup")).toLongLong();
        if (rada == 0) {
            updateStroje(stupne(strojRow()));
            return {};
        }
        const db::TableDef& table = centralTable("StrojeRadyStup");
        const QString where = equals(f("EvidCislo")) + QStringLiteral(" AND ") + equals(f("Rada"));
        const QList<QVariantMap> rady = readRows(central, table, where, {stroj(), rada});
        // A series the machine does not have ends the record with an error before anything is
        // written here.
        if (rady.isEmpty())
            return {EvidenceUdrzby::Chyba, translations::IDS(QStringLiteral("TfrmMain"), 1040)};
        const QVariantMap values = stupne(rady.first());
        if (!values.isEmpty())
            updateRows(central, table, values, where, {stroj(), rada});
        return {};
    }

    // Whatever is not KAL counts as diagnostic. A Stupen outside 1 to 3 there, or outside 1 to 5
    // for KAL, goes the ungraded way, and so does a null, which reads as 0.
    EvidenceUdrzby zapsat() {
        const qint64 stupen = udrzba.value(f("Stupen")).toLongLong();
        if (!sameText(udrzba.value(f("RidU")), f("KAL"))) {
            if (stupen >= 1 && stupen <= 3)
                diagnostickeSloty();
            else
                diagnostickyDruh();
            return {};
        }
        if (stupen >= 1 && stupen <= 5)
            return kalendarniStupen();
        return {kalendarniDruh(), {}};
    }
};

} // namespace

// Shared with the preventive push, which makes the same lookup before it writes the work, so both
// report the same text.
QString zpravaChybiDruhUdrzby(const QString& druh) {
    return QStringLiteral("Druh údržby \"%1\" není v číselníku stupňů údržby!").arg(druh);
}

EvidenceUdrzby zapsatEvidenciUdrzby(db::Database& central, const QVariantMap& udrzba) {
    Evidence evidence{central, udrzba, {}, false, std::nullopt};
    const QList<QVariantMap> druhy =
        readRows(central, centralTable("StupneUdrzby"), equals(f("Nazev")), {evidence.k()});
    // Checked before the first write, so an unknown kind leaves the bookkeeping untouched.
    if (druhy.isEmpty())
        return {EvidenceUdrzby::Chyba, zpravaChybiDruhUdrzby(evidence.k())};
    evidence.druh = druhy.first();
    // An empty Param table gives an empty map and with it false.
    evidence.planDleCIP = readRows(central, centralTable("Param")).value(0).value(f("JePlanDleCIP")).toBool();

    const EvidenceUdrzby result = evidence.zapsat();
    // The interval is known only after zapsat has read the old dates. The update finds the record
    // by machine, kind and ProfPC, so it must already be in Udrzby for the interval to land.
    if (result.stav != EvidenceUdrzby::Chyba && evidence.intervalReal)
        updateRows(central, centralTable("Udrzby"), {{f("IntervalReal"), *evidence.intervalReal}},
                   equals(f("EvidCisloStroje")) + QStringLiteral(" AND ") + equals(f("DruhUdrzby")) +
                       QStringLiteral(" AND ") + equals(f("ProfPC")),
                   {evidence.stroj(), evidence.k(), evidence.profPC()});
    return result;
}

} // namespace vtx::fieldclient
