/*
 * Carries work recorded on a terminal into the central database, as a repair (SynchOprava) or as
 * performed preventive maintenance (SynchProvedenaPrevence). Both give odeslatPraci a callback
 * that settles the kind and number of the work and then writes through CentralniZapis. That class
 * inserts the record and its details, has SoucetHodinProfesi compute hours and costs from the
 * stored rows, and closes the fault report the work answers. A positive MotoHodiny in a repair is
 * the number of the plan line it fulfils. Reasons for refusing a repair are left in ZpravaSynch,
 * which both entry points clear first.
 */
#include "vtx/fieldclient/RepairPush.h"

#include "vtx/db/Currency.h"
#include "vtx/db/Database.h"
#include "vtx/db/RowInserter.h"
#include "vtx/fieldclient/DatabaseConnections.h"
#include "vtx/fieldclient/MachineLock.h"
#include "vtx/fieldclient/MaintenanceBookkeeping.h"
#include "vtx/fieldclient/MtbfLog.h"
#include "vtx/fieldclient/PlanLines.h"
#include "vtx/fieldclient/PreventivePush.h"
#include "vtx/fieldclient/Prihlaseni.h"
#include "vtx/fieldclient/PushRows.h"
#include "vtx/fieldclient/WorkNumbering.h"
#include "vtx/platform/Error.h"
#include "vtx/translations/MessageTable.h"

#include <QLocale>
#include <algorithm>

namespace vtx::fieldclient {

namespace {

// The TypUdr value by which removePlanLine recognises a repair kind.
const QString kOprava = QStringLiteral("Oprava");

QString f(const char* name) {
    return QString::fromLatin1(name);
}

QString ids(int id) {
    return translations::IDS(f("TfrmMain"), id);
}

QString q(const char* name) {
    return db::SqlDialect::quote(f(name));
}

// Adds no parentheses, so an operand containing OR must bring its own, as notSet does.
QString both(const QString& a, const QString& b) {
    return a + QStringLiteral(" AND ") + b;
}

// Key of the detail tables (UdrzbyProfs, UdrzbyPrac, UdrzbyMat), which name the machine and kind
// columns differently from Udrzby.
QString detailKey() {
    return both(both(equals(f("IDstroje")), equals(f("IDprof"))), equals(f("ProfPC")));
}

// A mark never set reads as false.
QString notSet(const char* flag) {
    return QStringLiteral("(%1 = ? OR %1 IS NULL)").arg(q(flag));
}

// The order machine, kind, number must match the placeholders of both detailKey and recordKey,
// since the same list is bound to either.
QVariantList detailValues(const KlicUdrzby& klic) {
    return {klic.EvidCisloStroje, klic.DruhUdrzby, klic.ProfPC};
}

// Fractional hours: 90 minutes are 5,400,000 ms and give 1.5. The result is negative when the
// second time is the earlier one.
double hoursBetween(const QDateTime& from, const QDateTime& to) {
    return double(from.msecsTo(to)) / 3'600'000.0;
}

// A missing or invalid time counts as midnight of the date.
QDateTime at(const QVariant& date, const QVariant& time) {
    return QDateTime(date.toDate(), time.toTime().isValid() ? time.toTime() : QTime(0, 0));
}

// Amounts may arrive as db::Currency or as a plain number; a null value comes out as 0.
double money(const QVariant& value) {
    return value.metaType() == QMetaType::fromType<db::Currency>() ? value.value<db::Currency>().toDouble()
                                                                   : value.toDouble();
}

// Key of the Udrzby record itself, bound with detailValues.
QString recordKey() {
    return both(both(equals(f("EvidCisloStroje")), equals(f("DruhUdrzby"))), equals(f("ProfPC")));
}

// Reads the first row of Param; an empty table gives an invalid QVariant, which callers turn into
// an empty string.
QVariant centralParam(db::Database& central, const char* field) {
    return readFields(central, centralTable("Param"), {f(field)}).value(0).value(f(field));
}

// The fields the central record takes from the local one as they stand.
const char* const kFromLocal[] = {
    "Datum",         "Zacatek",     "DatKonec",    "Konec",   "EvidCisloStroje", "Stupen",    "NazevStroje",
    "NaklStredisko", "BodOdstavky", "Umisteni",    "Utvar",   "Trvani",          "TrvaniMin", "TypProstoje",
    "DatZacatekP",   "DatKonecP",   "ZacatekP",    "KonecP",  "Prostoj",         "PorHlas",   "JeNastroj",
    "RizikoS",       "Typ1S",       "Typ2S",       "Typ3S",   "Typ4S",           "Zapsal",    "ZodOsobaStroj",
    "SkMod",         "TypOpr1",     "TypOpr2",     "TypOpr3", "TypOpr4",         "TypOpr5",   "TypOpr6",
    "JeNP",          "Poznamka",    "CenaProstoje"};

// The central writes every work push shares: the record under the given kind and number, its material,
// professions and workers, photos, totals, and the closing of the fault report it answers.
class CentralniZapis {
public:
    CentralniZapis(db::Database& central, const TPrihlaseni& uzivatel, const ZaznamPrace& zaznam,
                   PushFiles& files)
        : central_(central), uzivatel_(uzivatel), zaznam_(zaznam), files_(files) {}

    // Writes the work under the given kind and number and returns the central record. The record
    // goes in before its details, and the totals and the report follow once those are stored.
    QVariantMap zapsat(const QVariantMap& stupen, qint64 profPC) {
        const QVariantMap& u = zaznam_.udrzba;
        stroj_ = u.value(f("EvidCisloStroje")).toString();
        // The kind's name is taken from the central kind row, not from the local record, so the
        // key carries the central spelling.
        klic_ = {stroj_, stupen.value(f("Nazev")).toString(), profPC};
        // A number already in use is an exception here, raised before anything is written. Oprava
        // checks planned numbers beforehand to turn the same case into a plain refusal.
        if (jeZaznamPrace(central_, klic_))
            throw Error(ErrorCode::InvalidState, pouzityPrikaz(klic_));
        writeRecord(u, stupen);
        writeMaterial();
        writeWorkers();
        if (!zaznam_.dokumenty.isEmpty())
            zapsatDokumentyPrace(central_, files_, zaznam_, klic_,
                                 centralParam(central_, "DocPath").toString());
        // Has to follow writeMaterial and writeWorkers, because it reads their rows back from the
        // database.
        SoucetHodinProfesi(central_, klic_);
        closeReport(u);
        // Read again at the end so that the returned row includes the costs and hours just
        // computed.
        return readRows(central_, centralTable("Udrzby"), recordKey(), detailValues(klic_)).value(0);
    }

private:
    void writeRecord(const QVariantMap& u, const QVariantMap& stupen) {
        const db::TableDef& udrzby = centralTable("Udrzby");
        QVariantMap row;
        // Null local fields are left out of the row altogether instead of being passed on as
        // nulls.
        for (const char* field : kFromLocal)
            if (!u.value(f(field)).isNull())
                row.insert(f(field), u.value(f(field)));
        row.insert(f("DruhUdrzby"), klic_.DruhUdrzby);
        // These come from the kind, and only where both the kind row and the central Udrzby table
        // have the field.
        for (const char* field : {"TypUdr", "Interval", "Te", "To", "ZodOsoba", "ZodProfese", "RidU"})
            if (stupen.contains(f(field)) && udrzby.field(f(field)))
                row.insert(f(field), stupen.value(f(field)));
        row.insert(f("ProfPC"), klic_.ProfPC);
        // Downtime is kept in hours and also in whole minutes: 1.25 h gives 75, and 0.33 h gives
        // 19.8, rounded to 20.
        if (!u.value(f("Prostoj")).isNull())
            row.insert(f("ProstojMin"), qRound64(u.value(f("Prostoj")).toDouble() * 60));
        const qint64 porHlas = u.value(f("PorHlas")).toLongLong();
        if (porHlas > 0) {
            const QList<QVariantMap> report =
                readRows(central_, centralTable("Hlaseni"), equals(f("PorHlas")), {porHlas});
            const QDateTime kdy = report.value(0).value(f("Kdy")).toDateTime();
            // A report time in 1899 or earlier counts as not filled in. ReDoba of the record runs
            // from the report to the start of the work: reported at 08:00 and begun at 09:30 gives
            // 1.5.
            if (kdy.isValid() && kdy.date().year() > 1899)
                row.insert(f("ReDoba"), hoursBetween(kdy, at(u.value(f("Datum")), u.value(f("Zacatek")))));
        }
        row.insert(f("CisPracPri"), klic_.CisPracPri());
        row.insert(f("DatumZapisu"), QDateTime::currentDateTime());
        // A short form of the note, cut to its first 40 characters; the whole note goes into
        // Poznamka.
        row.insert(f("Popis40"), u.value(f("Poznamka")).toString().left(40));
        db::insertRecord(central_, udrzby, row);
    }

    // Takes the row by value and adds the key fields, so detail rows built in different places get
    // the same key.
    QVariantMap keyed(QVariantMap row) const {
        row.insert(f("IDstroje"), klic_.EvidCisloStroje);
        row.insert(f("IDprof"), klic_.DruhUdrzby);
        row.insert(f("ProfPC"), klic_.ProfPC);
        return row;
    }

    // The terminal's rows supply code and quantity; the date is that of the work record.
    void writeMaterial() {
        const ZaznamPrace& zaznam = zaznam_;
        for (const QVariantMap& mat : zaznam.material)
            db::insertRecord(central_, centralTable("UdrzbyMat"),
                             keyed({{f("KodMat"), mat.value(f("KodMat"))},
                                    {f("Mnozstvi"), mat.value(f("Mnozstvi"))},
                                    {f("Datum"), zaznam.udrzba.value(f("Datum"))}}));
    }

    // The rate is looked up in the central Pracovnici table. An unknown worker gives an invalid
    // value, which money() later counts as 0.
    QVariant hourlyRate(const QVariant& osobniCislo) {
        const QList<QVariantMap> worker = readFields(central_, centralTable("Pracovnici"), {f("HodSazba")},
                                                     equals(f("OsobniCislo")), {osobniCislo});
        return worker.value(0).value(f("HodSazba"));
    }

    // Each worker row goes under its profession; a row without one goes under the record's first profession,
    // or under "BEZ" while the record has none.
    void writeWorkers() {
        const ZaznamPrace& zaznam = zaznam_;
        const QVariant datum = zaznam.udrzba.value(f("Datum"));
        QStringList professions;
        // PocPrac starts at 1 only for the moment; SoucetHodinProfesi replaces it with the real
        // number of worker rows.
        const auto addProfession = [&](const QString& kod) {
            professions << kod;
            db::insertRecord(central_, centralTable("UdrzbyProfs"),
                             keyed({{f("KodProfs"), kod}, {f("PocPrac"), 1}, {f("Datum"), datum}}));
        };
        for (const QVariantMap& prac : zaznam.pracovnici) {
            QString kod = prac.value(f("KodProfs")).toString();
            if (!kod.isEmpty()) {
                // Codes are matched without regard to case and the worker row takes the spelling
                // stored first: "EL" followed by "el" gives one profession "EL" with two workers.
                // SoucetHodinProfesi compares exactly and would miss the second row otherwise.
                const auto known =
                    std::find_if(professions.begin(), professions.end(),
                                 [&](const QString& p) { return p.compare(kod, Qt::CaseInsensitive) == 0; });
                if (known == professions.end())
                    addProfession(kod);
                else
                    kod = *known;
            } else if (professions.isEmpty()) {
                // Reached only while the list is empty. For rows without code, with "EL", and
                // without code again, the first creates "BEZ", the second adds "EL" and the third
                // goes to "BEZ" as the first profession.
                kod = QStringLiteral("BEZ");
                addProfession(kod);
            } else {
                kod = professions.first();
            }
            QVariantMap row{{f("KodProfs"), kod}};
            for (const char* field : {"OsobniCislo", "Datum", "CasOd", "CasDo", "Hodiny", "Minuty"})
                row.insert(f(field), prac.value(f(field)));
            // The rate is stored with the worker row, and the internal cost is computed from this
            // stored value.
            row.insert(f("HodSazba"), hourlyRate(prac.value(f("OsobniCislo"))));
            row.insert(f("NaklStredisko"), zaznam.udrzba.value(f("NaklStredisko")));
            db::insertRecord(central_, centralTable("UdrzbyPrac"), keyed(row));
        }
    }

    // Tells whether the machine still has an unresolved report with the given flag. The values are
    // bound in the order machine, flag set, Vyrizeno false.
    bool openReports(const char* flag) {
        const db::KeptQuery left =
            central_.execKept(QStringLiteral("SELECT count(*) FROM %1 WHERE ").arg(q("Hlaseni")) +
                                  both(both(equals(f("EvidCislo")), equals(f(flag))), notSet("Vyrizeno")),
                              {stroj_, true, false});
        return left->next() && left->value(0).toLongLong() > 0;
    }

    // Resolves the report named by PorHlas and, if it had stopped the machine or put it on
    // warning, clears those marks unless something else still holds them.
    void closeReport(const QVariantMap& u) {
        const qint64 porHlas = u.value(f("PorHlas")).toLongLong();
        if (porHlas <= 0)
            return;
        // The lock is taken before the report is read, so the check of Vyrizeno and the update
        // that follows stand on the same state.
        lockReport(central_, porHlas);
        const QList<QVariantMap> found =
            readRows(central_, centralTable("Hlaseni"), equals(f("PorHlas")), {porHlas});
        // A report that is gone or already resolved is left alone, which keeps the time, person
        // and text of its first closing.
        if (found.isEmpty() || found.first().value(f("Vyrizeno")).toBool())
            return;
        const QVariantMap& report = found.first();
        const QDateTime ted = QDateTime::currentDateTime();
        // The closing text is appended to Popis, so the earlier description stays.
        QVariantMap values{
            {f("Vyrizeno"), true},
            {f("Odsunuto"), false},
            {f("KdyVyr"), ted},
            {f("KdoVyr"), uzivatel_.JmenoUIS},
            {f("Dat1Reakce"), ted},
            {f("Popis"), report.value(f("Popis")).toString() +
                             radekVyrizeniPraci(uzivatel_, ted, u.value(f("Poznamka")).toString())}};
        const QDateTime kdy = report.value(f("Kdy")).toDateTime();
        // Without a valid report time both durations are left out of the update. Here they run to
        // the moment of closing, unlike ReDoba in the work record, which ends at the start of the
        // work.
        if (kdy.isValid()) {
            values.insert(f("ReDoba"), hoursBetween(kdy, ted));
            values.insert(f("DobaStart"), hoursBetween(kdy, ted));
        }
        updateRows(central_, centralTable("Hlaseni"), values, equals(f("PorHlas")), {porHlas});
        const bool stop = report.value(f("JeStop")).toBool();
        const bool vystraha = report.value(f("JeVystraha")).toBool();
        // A report with neither mark had no part in the machine's state, so the machine is not
        // touched.
        if (!stop && !vystraha)
            return;
        const QVariantMap stroj =
            readRows(central_, centralTable("Stroje"), equals(f("EvidCislo")), {stroj_}).value(0);
        // The report was marked resolved above, so openReports no longer counts it. The warning
        // has a second condition: it stays while the machine has a DatumOdstaveni, even with no
        // open report left.
        QVariantMap flags;
        if (!openReports("JeStop"))
            flags.insert(f("JeStop"), false);
        if (!openReports("JeVystraha") && stroj.value(f("DatumOdstaveni")).isNull())
            flags.insert(f("JeVystraha"), false);
        if (!flags.isEmpty())
            updateRows(central_, centralTable("Stroje"), flags, equals(f("EvidCislo")), {stroj_});
    }

    // The references are only borrowed, so the object must not outlive the arguments it was built
    // with.
    db::Database& central_;
    const TPrihlaseni& uzivatel_;
    const ZaznamPrace& zaznam_;
    PushFiles& files_;
    // Both are set at the start of zapsat, and the private steps rely on them.
    QString stroj_;
    KlicUdrzby klic_;
};

// Settles the kind and number of a repair, refuses it where they do not fit the central data, and
// has CentralniZapis write it.
class Oprava {
public:
    Oprava(db::Database& central, const TPrihlaseni& uzivatel) : central_(central), uzivatel_(uzivatel) {}

    // An empty result is a refusal with its reason in ZpravaSynch, decided before the record is
    // written. Database failures come out as exceptions instead.
    std::optional<KlicUdrzby> zapsat(const ZaznamPrace& zaznam, PushFiles& files) {
        const QVariantMap& u = zaznam.udrzba;
        const QString stroj = u.value(f("EvidCisloStroje")).toString();
        const qint64 planPC = u.value(f("MotoHodiny")).toLongLong();
        // Work on a plan line keeps the kind of that line. Other repairs take the user's
        // ImplOsOpr, whatever kind the local record names.
        const QString druh = planPC > 0 ? u.value(f("DruhUdrzby")).toString() : uzivatel_.ImplOsOpr;
        if (druh.isEmpty()) {
            ZpravaSynch = ids(760);
            return std::nullopt;
        }
        // Read under the machine's lock: another terminal may have fulfilled the line a moment ago.
        if (planPC > 0 && !jeRadekPlanu(central_, stroj, druh, planPC)) {
            ZpravaSynch = ids(1002);
            return std::nullopt;
        }
        const QList<QVariantMap> stupne =
            readRows(central_, centralTable("StupneUdrzby"), equals(f("Nazev")), {druh});
        if (stupne.isEmpty()) {
            ZpravaSynch = zpravaChybiDruhUdrzby(druh);
            return std::nullopt;
        }
        // From here on the kind has the spelling of StupneUdrzby, which the next number and the
        // removal of the plan line use too.
        KlicUdrzby klic{stroj, stupne.first().value(f("Nazev")).toString(), planPC};
        if (planPC > 0 && jeZaznamPrace(central_, klic)) {
            ZpravaSynch = pouzityPrikaz(klic);
            return std::nullopt;
        }
        // Only work outside the plan gets a new number; planned work keeps the number of its line.
        if (planPC <= 0)
            klic = dalsiKlicPrace(central_, stroj, klic.DruhUdrzby);
        const QVariantMap udrzba =
            CentralniZapis(central_, uzivatel_, zaznam, files).zapsat(stupne.first(), klic.ProfPC);
        QString error;
        // A failed MTBF entry only adds a message, and the work record still counts as written.
        if (!ZapisMTBF(central_, udrzba, &error))
            pridatZpravu(ids(1122));
        // The plan line goes last, when the work that fulfils it has been written.
        if (planPC > 0)
            removePlanLine(klic);
        return klic;
    }

private:
    // The fulfilled line goes with its details; a one-off or repair kind's assignment to the machine with it.
    void removePlanLine(const KlicUdrzby& klic) {
        smazatRadekPlanu(central_, klic.EvidCisloStroje, klic.DruhUdrzby, klic.ProfPC);
        const QString machineKind = both(equals(f("EvidCislostroje")), equals(f("IDstupneU")));
        const QList<QVariantMap> assigned = readRows(central_, centralTable("StrojeProf"), machineKind,
                                                     {klic.EvidCisloStroje, klic.DruhUdrzby});
        if (assigned.isEmpty())
            return;
        const QVariantMap& kind = assigned.first();
        if (kind.value(f("Interval")).toInt() == 0 || kind.value(f("TypUdr")).toString() == kOprava)
            deleteRows(central_, centralTable("StrojeProf"), both(machineKind, equals(f("PoslPC"))),
                       {klic.EvidCisloStroje, klic.DruhUdrzby, klic.ProfPC - 1});
    }

    db::Database& central_;
    const TPrihlaseni& uzivatel_;
};

} // namespace

// Begins with a line break because it is appended to an existing description. The time is written
// in the short format of the system's locale, so its look depends on the computer.
QString radekVyrizeniPraci(const TPrihlaseni& uzivatel, const QDateTime& kdy, const QString& poznamka) {
    return QStringLiteral("\n------------------- ") + QLocale::system().toString(kdy, QLocale::ShortFormat) +
           QStringLiteral(", ") + uzivatel.JmenoUIS + QLatin1Char('(') + uzivatel.CeleJmeno +
           QStringLiteral(") -------------------\n") + poznamka + QLatin1Char('\n') + ids(782);
}

// Computes the totals from the stored rows and overwrites the old ones, so a second run over the
// same rows gives the same result. The Udrzby record must exist already, as the last step only
// updates it.
void SoucetHodinProfesi(db::Database& central, const KlicUdrzby& klic) {
    const QVariantList key = detailValues(klic);
    const db::TableDef& profs = centralTable("UdrzbyProfs");
    // Read once and used twice, for the sums by profession and for the cost of the whole work.
    const QList<QVariantMap> workers =
        readFields(central, centralTable("UdrzbyPrac"),
                   {f("KodProfs"), f("Hodiny"), f("Minuty"), f("HodSazba")}, detailKey(), key);
    double internal = 0;
    double manHours = 0;
    for (const QVariantMap& profession : readFields(central, profs, {f("KodProfs")}, detailKey(), key)) {
        const QString kod = profession.value(f("KodProfs")).toString();
        double hodiny = 0;
        qint64 minuty = 0;
        int pocet = 0;
        for (const QVariantMap& w : workers) {
            if (w.value(f("KodProfs")).toString() != kod)
                continue;
            hodiny += w.value(f("Hodiny")).toDouble();
            minuty += w.value(f("Minuty")).toLongLong();
            ++pocet;
        }
        // Hours and minutes are summed separately with no carry: two rows of 40 minutes give 80. A
        // profession without workers gets zeros, also in PocPrac.
        updateRows(central, profs, {{f("Hodiny"), hodiny}, {f("Minuty"), minuty}, {f("PocPrac"), pocet}},
                   both(detailKey(), equals(f("KodProfs"))), key + QVariantList{kod});
    }
    // Cost is rate times Hodiny, with Minuty left out: 1.5 h at 300 and 2 h at 200 give 450 + 400
    // = 850, and 3.5 man-hours.
    for (const QVariantMap& w : workers) {
        internal += money(w.value(f("HodSazba"))) * w.value(f("Hodiny")).toDouble();
        manHours += w.value(f("Hodiny")).toDouble();
    }
    const QVariantMap param =
        readFields(central, centralTable("Param"), {f("AutoVydej"), f("UdrzbyMatJenCenaMJ")}).value(0);
    // Catalogue prices apply only with AutoVydej on and UdrzbyMatJenCenaMJ off. With no Param row
    // both read as false and the price in the material row is used.
    const bool catalogue =
        param.value(f("AutoVydej")).toBool() && !param.value(f("UdrzbyMatJenCenaMJ")).toBool();
    double material = 0;
    for (const QVariantMap& mat : readFields(central, centralTable("UdrzbyMat"),
                                             {f("KodMat"), f("Mnozstvi"), f("CenaMJ")}, detailKey(), key)) {
        double price = money(mat.value(f("CenaMJ")));
        // The catalogue price replaces the row's own even when the code is not in MatCis; the
        // price is then 0.
        if (catalogue)
            price = money(readFields(central, centralTable("MatCis"), {f("Cena")}, equals(f("KodMat")),
                                     {mat.value(f("KodMat"))})
                              .value(0)
                              .value(f("Cena")));
        material += mat.value(f("Mnozstvi")).toDouble() * price;
    }
    const QVariantMap udrzba =
        readFields(central, centralTable("Udrzby"), {f("Prostoj"), f("CenaProstoje")}, recordKey(), key)
            .value(0);
    // Downtime hours times the hourly price: 2.5 h at 400 gives 1000. If either is empty the cost
    // is 0.
    const double downtime = udrzba.value(f("Prostoj")).toDouble() * money(udrzba.value(f("CenaProstoje")));
    updateRows(central, centralTable("Udrzby"),
               {{f("IntNaklady"), QVariant::fromValue(db::Currency::fromDouble(internal))},
                {f("MatNaklady"), QVariant::fromValue(db::Currency::fromDouble(material))},
                {f("ProstojNaklady"), QVariant::fromValue(db::Currency::fromDouble(downtime))},
                {f("SumaClovHod"), manHours}},
               recordKey(), key);
}

// Sends one local repair, named by key. An empty result leaves the explanation in ZpravaSynch,
// whether the repair was refused or failed.
std::optional<OdeslanaPrace> SynchOprava(db::Database& local, db::Database& central,
                                         const TPrihlaseni& uzivatel, const QString& key) {
    ZpravaSynch.clear();
    try {
        Oprava oprava(central, uzivatel);
        return odeslatPraci(local, central, uzivatel, key, [&](const ZaznamPrace& zaznam, PushFiles& files) {
            return oprava.zapsat(zaznam, files);
        });
    } catch (const std::exception& e) {
        // A lost link ends the run; any other failure leaves the record for the next try.
        if (JeChyba11276(e))
            throw;
        // The assignment drops messages collected before the failure, so only this error is
        // reported.
        ZpravaSynch = ids(792) + QStringLiteral("\n\r") + errorText(e);
        return std::nullopt;
    }
}

} // namespace vtx::fieldclient

namespace vtx::fieldclient {

// Lets code outside the unnamed namespace use the shared central write; a number already taken
// comes out as an exception.
QVariantMap zapsatPraciCentralne(db::Database& central, const TPrihlaseni& uzivatel,
                                 const ZaznamPrace& zaznam, PushFiles& files, const QVariantMap& stupen,
                                 qint64 profPC) {
    return CentralniZapis(central, uzivatel, zaznam, files).zapsat(stupen, profPC);
}

// Catches nothing itself, so in contrast to SynchOprava a failure of any kind reaches the caller.
std::optional<OdeslanaPrace> SynchProvedenaPrevence(db::Database& local, db::Database& central,
                                                    const TPrihlaseni& uzivatel, const QString& key) {
    ZpravaSynch.clear();
    return odeslatPraci(local, central, uzivatel, key,
                        [&](const ZaznamPrace& zaznam, PushFiles& files) -> std::optional<KlicUdrzby> {
                            const qint64 planPC = zaznam.udrzba.value(f("MotoHodiny")).toLongLong();
                            QVariantMap udrzba;
                            if (!zapsatProvedenouPrevenci(
                                    central, zaznam.udrzba,
                                    [&](const QVariantMap& stupen) {
                                        // zapsatProvedenouPrevenci supplies the kind; the number
                                        // is the planned one from MotoHodiny.
                                        return zapsatPraciCentralne(central, uzivatel, zaznam, files, stupen,
                                                                    planPC);
                                    },
                                    &udrzba))
                                return std::nullopt;
                            // The key is taken from the row handed back through udrzba, not from
                            // the local record, whose kind and number may differ.
                            return KlicUdrzby{udrzba.value(f("EvidCisloStroje")).toString(),
                                              udrzba.value(f("DruhUdrzby")).toString(),
                                              udrzba.value(f("ProfPC")).toLongLong()};
                        });
}

} // namespace vtx::fieldclient
