#pragma once

#include "vtx/fieldclient/CentralPush.h"

#include <QVariantMap>

namespace vtx::fieldclient {

struct TPrihlaseni;

// A finished work record of the terminal as a push reads it: the m_Udrzby row and its detail rows (by
// IDstroje;IDprof;ProfPC).
struct ZaznamPrace {
    QString pushKey;
    QVariantMap udrzba;
    QList<QVariantMap> material;   // m_UdrzbyMat
    QList<QVariantMap> pracovnici; // m_UdrzbyPrac, in the order they were saved
    QList<QVariantMap> dokumenty;  // m_DokProvUdr, in the order they were saved
};

// The key of a central work record; CisPracPri is its work order number.
struct KlicUdrzby {
    QString EvidCisloStroje;
    QString DruhUdrzby;
    qint64 ProfPC = 0;
    QString CisPracPri() const;
};

// What a work push left: the central record and whether it has material (the automatic issue slip follows).
struct OdeslanaPrace {
    PushResult push;
    KlicUdrzby klic;
    bool maMaterial = false;
    bool autoVydej = false; // the central Param.AutoVydej: the record's issue slip is posted at once
};

// The central writes of one kind of work push (repair, preventive work). They run in the central
// transaction after the machine's lock (lockMachine) is taken, and return the key of the central Udrzby row
// they wrote, or nullopt with ZpravaSynch saying why the record cannot go (it stays local).
using CentralniZapisyPrace = std::function<std::optional<KlicUdrzby>(const ZaznamPrace&, PushFiles&)>;

// The frame of every work push, over pushRow: the m_Udrzby row with the push key `key` is read with its
// details; in the central transaction the machine is locked first and `zapisy` writes; the push key records
// the central record, and the central side commits first. Then the local finish in the local transaction:
// the record and its detail rows deleted, the plan line it fulfilled (MotoHodiny) removed from m_Plan, its
// fault report marked resolved in m_HlaseniVTX and, under Param.AutoVydej, the local issue slip of its
// material written under the central key. A key already central writes nothing central and runs only that
// local finish. nullopt when the record did not go (ZpravaSynch says why); raises what a step raised, both
// sides rolled back.
std::optional<OdeslanaPrace> odeslatPraci(db::Database& local, db::Database& central,
                                          const TPrihlaseni& uzivatel, const QString& key,
                                          const CentralniZapisyPrace& zapisy);

// The work record's document folder under the central document folder: "UDR/STROJ_" + machine + "/" + kind +
// "_" + ProfPC. Empty when the names would lead out of the document folder.
QString slozkaDokumentuPrace(const QString& docPath, const KlicUdrzby& klic);

// Copies the record's photos into its document folder and appends a central DokProvUdr row for each copy.
// A folder that cannot be made (IDS_233) or a photo that cannot be copied (its source gone included) is named
// in ZpravaSynch and gets no row; its terminal file stays. The push goes on.
void zapsatDokumentyPrace(db::Database& central, PushFiles& files, const ZaznamPrace& zaznam,
                          const KlicUdrzby& klic, const QString& docPath);

} // namespace vtx::fieldclient
