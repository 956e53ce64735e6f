#pragma once

#include "vtx/fieldclient/FotoSloty.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <array>
#include <functional>

namespace vtx::db {
class Database;
}

namespace vtx::fieldclient {

class TDM;

// The kinds of work of the entry's radio group, by item index.
enum class DruhPrace { Zadny = -1, Oprava = 0, Prevence = 1 };

// A further worker picked on the entry; a number of 0 is no worker.
struct DalsiPracovnik {
    qint64 OsobniCislo = 0;
    QString KodProfs;
};

// The entries of the work screen when it is saved. A date that is not valid is an empty date edit; a time
// that is not valid an empty time edit.
struct ZapisPrace {
    bool pokracovani = false; // an interrupted record is being continued
    DruhPrace druh = DruhPrace::Oprava;
    QString EvidCislo;
    QString Nazev;
    QDate start;
    QTime startCas;
    QDate konec;
    QTime konecCas;
    // The chosen plan line (dbPlanJekZapisu and the hidden plan edits).
    QString plan;
    QString planTypUdr;
    int planStupen = 0;
    qint64 planPC = 0;
    int planRadaStup = 0;
    QDateTime planDatumP;
    // The key of the continued record (dbPlanJekZapisuPuv, dbPlanPCPuv, dbOpravaPC).
    QString planPuv;
    qint64 planPCPuv = 0;
    qint64 opravaPC = 0;
    // The fault report: from the pending-report lookup, or written on this screen (dbPorHlas).
    bool porHlasUdr2Viditelny = true;
    qint64 porHlasUdr2 = 0;
    bool porHlasViditelny = false;
    qint64 porHlas = 0;
    QString porHlasZkratka;
    QString popis;
    std::array<DalsiPracovnik, 4> dalsiPracovnici;
    std::array<QString, 6> typOpr;
    QString typProstoje;
    QDate startProstoj;
    QTime startCasProstoj;
    QDate konecProstoj;
    QTime konecCasProstoj;
    QList<std::pair<QString, double>> material; // KodMat, Mnozstvi
    FotoSloty fotky;
};

// Who saves, and how the terminal is set up.
struct UzivatelPrace {
    QString JmenoUIS;
    qint64 OsCis = 0;
    QString Domena;           // the user's profession
    QString ImplOsOpr;        // personal repair code
    bool jePracovnik = false; // ParamUisJePracovnik
    int kodInstalace = 0;
};

// The inputs a save marks when they are missing or wrong.
enum class VstupPrace {
    Druh,
    Start,
    Stroj,
    Popis,
    Plan,
    TypOpravy1,
    TypOpravy2,
    Konec,
    KonecProstoje,
};

// Where the screen turns to show what is marked.
enum class StrankaPrace { Zadna, Popis, TypOpravy, Prostoj };

struct VysledekPrace {
    bool ulozeno = false;
    QList<VstupPrace> oznacit;
    StrankaPrace stranka = StrankaPrace::Zadna;
    // The end the screen shows now: defaulted to the current minute, or proposed as the start date (150907).
    QDate konec;
    QTime konecCas;
    QDate konecProstoj;
    QTime konecCasProstoj;
    QString chyba;   // a database error that undid the save
    QString pushKey; // the saved record's push key, by which the offer to push finds it
};

// The questions and warnings of a save, answered by the screen (or a test).
struct DotazyPrace {
    std::function<bool(const QString& text)> ano;      // Yes/No
    std::function<void(const QString& text)> varovani; // warning
};

// Saves the work entry as finished or interrupted into m_Udrzby with its worker, material and photo rows,
// through the data module's work tables, all in one local transaction: on any error nothing is written
// and the result says why. The checks mark, warn or ask as they go; `ted` is the terminal's clock.
VysledekPrace UlozitPraci(db::Database& local, TDM& dm, const ZapisPrace& zapis,
                          const UzivatelPrace& uzivatel, bool preruseni, const QDateTime& ted,
                          const DotazyPrace& dotazy);

} // namespace vtx::fieldclient
