/*
 * Checks an entry of maintenance work, asks the user where needed, and writes the record with its
 * worker, material and photo rows in one transaction. A short-lived object carries one save from
 * checks to result: the input stays untouched, while the ends being worked out and the result are
 * kept as shared state. The checks come first and may fill in a missing end, which the downtime
 * and the written durations then rely on. The master record is posted before its detail rows. A
 * failed check returns the inputs to mark and the page to show, and a database error returns its
 * text.
 */
#include "vtx/fieldclient/UlozeniPrace.h"

#include "vtx/db/Database.h"
#include "vtx/db/Dataset.h"
#include "vtx/db/SqlDialect.h"
#include "vtx/fieldclient/SynchronizacePrace.h"
#include "vtx/fieldclient/TDM.h"
#include "vtx/translations/MessageTable.h"

#include <QFileInfo>
#include <iterator>

namespace vtx::fieldclient {

namespace {

// These values of kodInstalace change the checks: 150819 ties repairs to a report, needs the
// second repair type and asks about long work; 200010 needs the first repair type and relaxes the
// description; 200046 relaxes it for prevention; 150907 proposes an end date.
constexpr int kKod150819 = 150819;
constexpr int kKod200010 = 200010;
constexpr int kKod200046 = 200046;
constexpr int kKod150907 = 150907;

const QString kRadky = QStringLiteral("\n\r");

QString ids(int id) {
    return translations::IDS(QStringLiteral("TfrmMain"), id);
}

QString pole(const char* name) {
    return QLatin1String(name);
}

// Hours with two decimals, as the text "0.00" gives them.
double naSetiny(double hodiny) {
    // Going through text makes later comparisons and stored values use the rounded number: 100
    // minutes are 1.666… hours and become 1.67.
    return QString::number(hodiny, 'f', 2).toDouble();
}

double hodinyMezi(const QDate& odDatum, const QTime& od, const QDate& doDatum, const QTime& do_) {
    // The time difference may be negative and the days make up for it: 22:00 to 06:00 the next day
    // is 24 - 16 = 8 hours.
    return odDatum.daysTo(doDatum) * 24.0 + od.secsTo(do_) / 3600.0;
}

QTime naMinuty(const QTime& t) {
    return QTime(t.hour(), t.minute());
}

bool jeOprava(const ZapisPrace& z) {
    return z.druh == DruhPrace::Oprava;
}

// The end the record is saved with, and the downtime end that a running downtime takes from it.
struct Konce {
    QDate konec;
    QTime konecCas;
    QDate konecProstoj;
    QTime konecCasProstoj;
};

bool prostojZadan(const ZapisPrace& z, const Konce& k) {
    // The start comes from the input but the end from k, so the answer can turn true once
    // ukoncitBeziciProstoj has filled the end.
    return z.startProstoj.isValid() && z.startCasProstoj.isValid() && k.konecProstoj.isValid() &&
           k.konecCasProstoj.isValid();
}

// A downtime that is still running (start and kind given, no end) ends with the work.
void ukoncitBeziciProstoj(const ZapisPrace& z, Konce& k) {
    // A time of 00:00 without a date counts as not given. With a date, midnight is a real end and
    // is left alone.
    const bool bezKonce =
        !z.konecProstoj.isValid() && (!z.konecCasProstoj.isValid() || z.konecCasProstoj == QTime(0, 0));
    if (bezKonce && z.startProstoj.isValid() && z.startCasProstoj.isValid() && !z.typProstoje.isEmpty()) {
        k.konecProstoj = k.konec;
        k.konecCasProstoj = k.konecCas;
    }
}

struct Pracovnik {
    qint64 OsobniCislo;
    QString KodProfs;
};

// The signed-in user comes first if he is a worker; extra slots with number 0 are empty and
// skipped. The list may be empty, and then no worker rows are written.
QList<Pracovnik> pracovnici(const ZapisPrace& z, const UzivatelPrace& u) {
    QList<Pracovnik> seznam;
    if (u.jePracovnik)
        seznam.append({u.OsCis, u.Domena});
    for (const DalsiPracovnik& dalsi : z.dalsiPracovnici)
        if (dalsi.OsobniCislo != 0)
            seznam.append({dalsi.OsobniCislo, dalsi.KodProfs});
    return seznam;
}

// Holds references to the input, the user and the dialogs, so it must not outlive the call that
// creates it. The time ted_ is a copy, which gives the default end and the entry's timestamp the
// same moment.
class Ulozeni {
public:
    Ulozeni(db::Database& local, TDM& dm, const ZapisPrace& z, const UzivatelPrace& u, bool preruseni,
            const QDateTime& ted, const DotazyPrace& dotazy)
        : local_(local), dm_(dm), z_(z), u_(u), preruseni_(preruseni), ted_(ted), dotazy_(dotazy) {
        // The ends are copied because the checks change them while z_ stays as entered.
        k_ = {z.konec, z.konecCas, z.konecProstoj, z.konecCasProstoj};
    }

    VysledekPrace provest() {
        if (!vstupniKontroly())
            return vysledek();
        if (!(z_.pokracovani ? kontrolyPokracovani() : kontrolyNoveho()))
            return vysledek();
        // This must follow the checks: konecPoStartu may have just set the work's end, and before
        // that a running downtime would take over an invalid one.
        ukoncitBeziciProstoj(z_, k_);
        // A downtime of zero length is refused too. An incomplete one passes here, and
        // zapsatZaznam then leaves its fields alone.
        if (prostojZadan(z_, k_) && QDateTime(k_.konecProstoj, k_.konecCasProstoj) <=
                                        QDateTime(z_.startProstoj, z_.startCasProstoj)) {
            r_.oznacit << VstupPrace::KonecProstoje;
            r_.stranka = StrankaPrace::Prostoj;
            return vysledek();
        }
        zapsat();
        return vysledek();
    }

private:
    // The ends go back on failure as well, so the caller can show an end that was filled in or
    // proposed before a check stopped the save.
    VysledekPrace vysledek() {
        r_.konec = k_.konec;
        r_.konecCas = k_.konecCas;
        r_.konecProstoj = k_.konecProstoj;
        r_.konecCasProstoj = k_.konecCasProstoj;
        return r_;
    }

    bool vstupniKontroly() {
        // A visible report field left at 0 is enough to refuse the repair, even if the other one
        // is filled. This comes before the question, so the user does not confirm a save that
        // cannot happen.
        if (u_.kodInstalace == kKod150819 && jeOprava(z_) &&
            ((z_.porHlasUdr2Viditelny && z_.porHlasUdr2 == 0) || (z_.porHlasViditelny && z_.porHlas == 0))) {
            dotazy_.varovani(QStringLiteral("Oprava musí být navázána na hlášení. Nelze!"));
            return false;
        }
        if (!dotazy_.ano(ids(preruseni_ ? 512 : 508)))
            return false;
        // An interruption may be saved without a worker; otherwise the user or the first extra
        // slot must supply one.
        if (!preruseni_ && !u_.jePracovnik && z_.dalsiPracovnici[0].OsobniCislo == 0) {
            dotazy_.varovani(ids(510));
            return false;
        }
        return true;
    }

    // Kind, start and machine must be given; the description too, where the installation asks for it.
    bool povinneVstupy(bool popisPovinny) {
        if (z_.druh == DruhPrace::Zadny)
            r_.oznacit << VstupPrace::Druh;
        if (!z_.start.isValid())
            r_.oznacit << VstupPrace::Start;
        if (z_.EvidCislo.isEmpty())
            r_.oznacit << VstupPrace::Stroj;
        if (popisPovinny && z_.popis.isEmpty())
            r_.oznacit << VstupPrace::Popis;
        // Missing inputs are gathered and marked together, unlike the later checks, which stop at
        // the first through oznacit.
        if (r_.oznacit.isEmpty())
            return true;
        r_.stranka = StrankaPrace::Popis;
        return false;
    }

    bool kontrolyNoveho() {
        // The description is left out here because the next check has exceptions of its own for
        // it.
        if (!povinneVstupy(false))
            return false;
        const bool bezPopisu = u_.kodInstalace == kKod200010 ||
                               (u_.kodInstalace == kKod200046 && z_.druh == DruhPrace::Prevence);
        if (z_.popis.isEmpty() && !bezPopisu)
            return oznacit(VstupPrace::Popis, StrankaPrace::Popis);
        if (z_.druh == DruhPrace::Prevence && z_.plan.isEmpty())
            return oznacit(VstupPrace::Plan, StrankaPrace::Popis);
        // A repair without a plan is filed under the personal repair code, so with both empty
        // DruhUdrzby would have no value.
        if (jeOprava(z_) && u_.ImplOsOpr.isEmpty() && z_.plan.isEmpty()) {
            dotazy_.varovani(ids(518));
            return false;
        }
        if (!typyOpravy())
            return false;
        // Instead of silently using today, the start date is proposed as the end and the save
        // stops so the user can look at it. A repeated call with that date passes. It must run
        // before konecPoStartu, which would fill the empty end with the current time.
        if (u_.kodInstalace == kKod150907 && !k_.konec.isValid() &&
            (z_.druh == DruhPrace::Prevence || z_.start != ted_.date())) {
            k_.konec = z_.start;
            r_.oznacit << VstupPrace::Konec;
            r_.stranka = StrankaPrace::Popis;
            return false;
        }
        if (!konecPoStartu() || !potvrditDelku())
            return false;
        // Besides proving that the machine exists, this puts tblStroje on its row, from which
        // zapsat takes the name if the input has none.
        if (!najitStroj())
            return oznacit(VstupPrace::Stroj, StrankaPrace::Popis);
        return true;
    }

    bool kontrolyPokracovani() {
        // A continuation needs its description in every installation; 200010 only leaves it unmarked.
        if (!povinneVstupy(u_.kodInstalace != kKod200010) || z_.popis.isEmpty())
            return false;
        // The machine is not looked up again, since zapsat finds the existing record by its key.
        return konecPoStartu() && typyOpravy() && potvrditDelku();
    }

    bool oznacit(VstupPrace vstup, StrankaPrace stranka) {
        r_.oznacit << vstup;
        r_.stranka = stranka;
        return false;
    }

    bool typyOpravy() {
        if (!jeOprava(z_))
            return true;
        if (u_.kodInstalace == kKod200010 && z_.typOpr[0].isEmpty())
            return oznacit(VstupPrace::TypOpravy1, StrankaPrace::TypOpravy);
        if (u_.kodInstalace == kKod150819 && z_.typOpr[1].isEmpty())
            return oznacit(VstupPrace::TypOpravy2, StrankaPrace::TypOpravy);
        return true;
    }

    // No end is the current minute; an end must lie after the start.
    bool konecPoStartu() {
        // If either the date or the time is missing, both are replaced, so a date entered alone is
        // dropped too.
        if (!k_.konec.isValid() || !k_.konecCas.isValid()) {
            k_.konec = ted_.date();
            k_.konecCas = naMinuty(ted_.time());
        }
        // Equal times fail as well: work started at 10:15 and saved at 10:15:40 gets the end 10:15
        // and is refused.
        if (z_.start.isValid() && QDateTime(k_.konec, k_.konecCas) <= QDateTime(z_.start, z_.startCas)) {
            dotazy_.varovani(ids(524));
            return false;
        }
        return true;
    }

    bool potvrditDelku() {
        // The rounded hours are compared, so 8 hours 15 seconds count as 8.00 and pass, while 8
        // hours 1 minute become 8.02 and bring up the question.
        if (u_.kodInstalace != kKod150819 ||
            naSetiny(hodinyMezi(z_.start, z_.startCas, k_.konec, k_.konecCas)) <= 8)
            return true;
        return dotazy_.ano(QStringLiteral("Trvání je > 8h!") + kRadky + QStringLiteral("Opravdu uložit?"));
    }

    bool najitStroj() {
        db::Dataset& stroje = *dm_.tblStroje;
        if (!stroje.isActive())
            stroje.open();
        if (stroje.recNo() >= 0 && stroje.value(pole("EvidCislo")).toString() == z_.EvidCislo)
            return true;
        return stroje.locate({pole("EvidCislo")}, {z_.EvidCislo}, {.caseInsensitive = true});
    }

    // The continued record's key: the plan line it was saved with, or the personal repair code.
    std::pair<QString, qint64> klicPokracovani() const {
        // The original plan is used, not the one now chosen, because the stored row still has the
        // old key. A repair with an original plan is also found by that plan.
        if (z_.druh == DruhPrace::Prevence || !z_.planPuv.isEmpty())
            return {z_.planPuv, z_.planPCPuv};
        return {u_.ImplOsOpr, z_.opravaPC};
    }

    void zapsat() {
        db::Dataset& udrzby = *dm_.tblUdrzby;
        // The master stands first for opening; the error path walks the same array backwards.
        db::Dataset* tabulky[] = {dm_.tblUdrzby, dm_.tblUdrzbyPrac, dm_.tblUdrzbyMat, dm_.tblDokProvUdr};
        try {
            db::TransactionGuard transakce(local_);
            for (db::Dataset* t : tabulky)
                if (!t->isActive())
                    t->open();
            if (z_.pokracovani) {
                const auto [druh, pc] = klicPokracovani();
                if (!udrzby.locate({pole("EvidCisloStroje"), pole("DruhUdrzby"), pole("ProfPC")},
                                   {z_.EvidCislo, druh, pc}, {.caseInsensitive = true})) {
                    dotazy_.varovani(ids(557) + kRadky + z_.EvidCislo + QLatin1Char(' ') + druh +
                                     QLatin1Char(' ') + QString::number(pc));
                    // Leaving here skips the commit and keeps ulozeno unset; the user has already
                    // seen the key that was not found.
                    return;
                }
                udrzby.edit();
            } else {
                // Machine and start are set on new records alone, so a continued record keeps its
                // first start.
                udrzby.append();
                udrzby.setValue(pole("EvidCisloStroje"), z_.EvidCislo);
                udrzby.setValue(pole("NazevStroje"), z_.Nazev.isEmpty()
                                                         ? dm_.tblStroje->value(pole("Nazev")).toString()
                                                         : z_.Nazev);
                udrzby.setValue(pole("Datum"), QDateTime(z_.start, QTime(0, 0)));
                udrzby.setValue(pole("Zacatek"), z_.startCas);
            }
            zapsatZaznam();
            // The master is posted by now and presunoutDetaily may have changed rows by direct
            // SQL, so the details are read again before rows are searched or added.
            for (db::Dataset* detail : {dm_.tblUdrzbyPrac, dm_.tblUdrzbyMat, dm_.tblDokProvUdr})
                detail->refresh();
            zapsatPracovniky();
            zapsatMaterial();
            zapsatFotky();
            transakce.commit();
            r_.ulozeno = true;
            // The key is read from the saved record, not the input, because a changed kind alters
            // it and a new entry brings no ProfPC.
            r_.pushKey = klicPrace(local_, udrzby.value(pole("EvidCisloStroje")).toString(),
                                   udrzby.value(pole("DruhUdrzby")).toString(),
                                   udrzby.value(pole("ProfPC")).toLongLong());
        } catch (const std::exception& e) {
            // The cached rows of the undone transaction must not be seen again. The details go first: a
            // master that moves would post their pending row.
            for (auto t = std::rbegin(tabulky); t != std::rend(tabulky); ++t) {
                if ((*t)->isActive() && (*t)->state() != db::DatasetState::Browse)
                    (*t)->cancel();
                (*t)->close();
            }
            r_.chyba = QString::fromUtf8(e.what());
        }
    }

    void zapsatZaznam() {
        db::Dataset& udrzby = *dm_.tblUdrzby;
        // The start comes from the record, so a continuation counts from the first start: begun
        // Monday at 08:00 and ended Tuesday at 10:00, it lasts 26 hours, whenever this entry
        // began.
        const QDate datum = udrzby.value(pole("Datum")).toDate();
        const QTime zacatek = udrzby.value(pole("Zacatek")).toTime();
        udrzby.setValue(pole("DatKonec"), QDateTime(k_.konec, QTime(0, 0)));
        udrzby.setValue(pole("Konec"), k_.konecCas);
        const double trvani = naSetiny(hodinyMezi(datum, zacatek, k_.konec, k_.konecCas));
        udrzby.setValue(pole("Trvani"), trvani);
        // Rounding to hundredths shifts the length by at most 0.3 minutes, so whole minutes
        // survive: 20 minutes are stored as 0.33 hours, and 19.8 rounds back to 20.
        udrzby.setValue(pole("TrvaniMin"), qRound64(trvani * 60));
        if (!z_.typProstoje.isEmpty())
            udrzby.setValue(pole("TypProstoje"), z_.typProstoje);
        if (prostojZadan(z_, k_)) {
            udrzby.setValue(pole("DatZacatekP"), QDateTime(z_.startProstoj, QTime(0, 0)));
            udrzby.setValue(pole("ZacatekP"), z_.startCasProstoj);
            udrzby.setValue(pole("DatKonecP"), QDateTime(k_.konecProstoj, QTime(0, 0)));
            udrzby.setValue(pole("KonecP"), k_.konecCasProstoj);
            udrzby.setValue(pole("Prostoj"), naSetiny(hodinyMezi(z_.startProstoj, z_.startCasProstoj,
                                                                 k_.konecProstoj, k_.konecCasProstoj)));
        }
        // The first report field wins when both are usable. The second also fills the paired
        // number and the short text; with neither, the record's report fields stay as they are.
        if (z_.porHlasUdr2Viditelny && z_.porHlasUdr2 > 0) {
            udrzby.setValue(pole("PorHlas"), z_.porHlasUdr2);
        } else if (z_.porHlasViditelny && z_.porHlas > 0) {
            udrzby.setValue(pole("PorHlas"), z_.porHlas);
            udrzby.setValue(pole("SprazenoSpc"), z_.porHlas);
            udrzby.setValue(pole("Popis40"), z_.porHlasZkratka);
        }
        // The kind must be set before the post, as it is part of the key by which the record is
        // found again.
        zapsatDruh();
        udrzby.setValue(pole("Poznamka"), z_.popis);
        udrzby.setValue(pole("JeNP"), preruseni_);
        udrzby.setValue(pole("Zapsal"), u_.JmenoUIS);
        udrzby.setValue(pole("DatumZapisu"), ted_);
        // The fields are numbered from 1, so index 0 goes to TypOpr1 and index 5 to TypOpr6; empty
        // entries are written too.
        for (int i = 0; i < 6; ++i)
            udrzby.setValue(QStringLiteral("TypOpr%1").arg(i + 1), z_.typOpr[i]);
        udrzby.post();
    }

    // The kind and plan fields. A continuation that changes the kind takes all its detail rows along to the
    // new key, so none stays under a key that no record has.
    void zapsatDruh() {
        db::Dataset& udrzby = *dm_.tblUdrzby;
        // A repair linked to a plan is stored under the plan's code and keeps its plan fields, yet
        // its TypUdr is still "Oprava" and its level 0.
        const bool splan = z_.druh == DruhPrace::Prevence || !z_.plan.isEmpty();
        const QString druh = splan ? z_.plan : u_.ImplOsOpr;
        if (z_.pokracovani) {
            const QString puvodni = udrzby.value(pole("DruhUdrzby")).toString();
            // The details move before DruhUdrzby is overwritten, while the old value is still at
            // hand to find them.
            if (puvodni != druh)
                presunoutDetaily(puvodni, druh);
        }
        udrzby.setValue(pole("DruhUdrzby"), druh);
        if (z_.druh == DruhPrace::Prevence) {
            udrzby.setValue(pole("TypUdr"), z_.planTypUdr);
            udrzby.setValue(pole("Stupen"), z_.planStupen);
            udrzby.setValue(pole("RadaStup"), z_.planRadaStup);
        } else {
            udrzby.setValue(pole("TypUdr"), QStringLiteral("Oprava"));
            udrzby.setValue(pole("Stupen"), 0);
        }
        if (splan) {
            udrzby.setValue(pole("MotoHodiny"), z_.planPC);
            udrzby.setValue(pole("DatumPlan"), z_.planDatumP);
        }
    }

    void presunoutDetaily(const QString& puvodni, const QString& novy) {
        const db::Dataset& udrzby = *dm_.tblUdrzby;
        // The order follows the placeholders: the new kind for SET, then machine, old kind and
        // ProfPC for WHERE. The updates run in the transaction of zapsat, so they are undone with
        // it.
        const QVariantList parametry = {novy, udrzby.value(pole("EvidCisloStroje")), puvodni,
                                        udrzby.value(pole("ProfPC"))};
        for (const char* tabulka : {"m_UdrzbyPrac", "m_UdrzbyMat", "m_DokProvUdr"})
            local_.exec(QStringLiteral("UPDATE %1 SET %2 = ? WHERE %3 = ? AND %2 = ? AND %4 = ?")
                            .arg(db::SqlDialect::quote(pole(tabulka)), db::SqlDialect::quote(pole("IDprof")),
                                 db::SqlDialect::quote(pole("IDstroje")),
                                 db::SqlDialect::quote(pole("ProfPC"))),
                        parametry);
    }

    void pridatPracovnika(const Pracovnik& p, const QDate& den, const QTime& od, const QTime& do_,
                          bool viceDni) {
        db::Dataset& prac = *dm_.tblUdrzbyPrac;
        const db::Dataset& udrzby = *dm_.tblUdrzby;
        prac.append();
        prac.setValue(pole("OsobniCislo"), p.OsobniCislo);
        prac.setValue(pole("KodProfs"), p.KodProfs);
        prac.setValue(pole("Datum"), QDateTime(den, QTime(0, 0)));
        prac.setValue(pole("CasOd"), od);
        prac.setValue(pole("CasDo"), do_);
        // Rows of work split over days copy the cost centre and department from the record; a
        // single row leaves both fields unset here.
        if (viceDni) {
            prac.setValue(pole("NaklStredisko"), udrzby.value(pole("NaklStredisko")));
            prac.setValue(pole("Utvar"), udrzby.value(pole("Utvar")));
        }
        prac.post();
    }

    // One row per worker and calendar day from the start of this entry to the record's end.
    void zapsatPracovniky() {
        const QList<Pracovnik> lide = pracovnici(z_, u_);
        const QDate start = z_.start;
        const QTime pulnoc(0, 0);
        // Days count from this entry's start, not the record's, so a continuation adds rows for
        // its own time alone.
        const qint64 dni = start.daysTo(k_.konec);
        const bool konciOPulnoci = k_.konecCas == pulnoc;
        if (dni > 1 || (dni == 1 && !konciOPulnoci)) {
            // An end at midnight belongs to the day before. Monday 14:00 to Wednesday 10:00 gives
            // 14:00–00:00, 00:00–00:00 and 00:00–10:00; an end at Wednesday 00:00 gives just the
            // first two, without an empty Wednesday row.
            const qint64 posledni = konciOPulnoci ? dni - 1 : dni;
            for (qint64 den = 0; den <= posledni; ++den)
                for (const Pracovnik& p : lide)
                    pridatPracovnika(p, start.addDays(den), den == 0 ? z_.startCas : pulnoc,
                                     den == posledni ? k_.konecCas : pulnoc, true);
            return;
        }
        for (const Pracovnik& p : lide)
            pridatPracovnika(p, start, z_.startCas, k_.konecCas, false);
    }

    // The list's quantity replaces a listed material's; rows no longer in the list stay.
    void zapsatMaterial() {
        db::Dataset& mat = *dm_.tblUdrzbyMat;
        for (const auto& [kodMat, mnozstvi] : z_.material) {
            // A code listed twice finds the row its first entry posted, so the last quantity
            // stands: 3 and then 5 leave 5, not 8.
            if (mat.locate({pole("KodMat")}, {kodMat}, {.caseInsensitive = true})) {
                mat.edit();
            } else {
                mat.append();
                mat.setValue(pole("KodMat"), kodMat);
            }
            mat.setValue(pole("Mnozstvi"), mnozstvi);
            mat.post();
        }
    }

    void zapsatFotky() {
        db::Dataset& dok = *dm_.tblDokProvUdr;
        // Photos are added without a search for existing rows, so a path passed again in a
        // continuation gets another row.
        for (const QString& cesta : z_.fotky) {
            if (cesta.isEmpty())
                continue;
            dok.append();
            dok.setValue(pole("FileName"), QFileInfo(cesta).fileName());
            dok.setValue(pole("FilePath"), cesta);
            dok.setValue(pole("FilePopis"), QStringLiteral("KivoVTX"));
            dok.post();
        }
    }

    db::Database& local_;
    TDM& dm_;
    const ZapisPrace& z_;
    const UzivatelPrace& u_;
    const bool preruseni_;
    const QDateTime ted_;
    const DotazyPrace& dotazy_;
    Konce k_;
    VysledekPrace r_;
};

} // namespace

VysledekPrace UlozitPraci(db::Database& local, TDM& dm, const ZapisPrace& zapis,
                          const UzivatelPrace& uzivatel, bool preruseni, const QDateTime& ted,
                          const DotazyPrace& dotazy) {
    return Ulozeni(local, dm, zapis, uzivatel, preruseni, ted, dotazy).provest();
}

} // namespace vtx::fieldclient
