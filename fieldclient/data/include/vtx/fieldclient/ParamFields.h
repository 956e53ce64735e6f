#pragma once

#include "vtx/db/Dataset.h"

#include <QString>

namespace vtx::fieldclient {

// The Param fields the field client reads, from the local copy (tblParam) or the central row (tblParam2).
// An empty field reads as false, 0 or empty text.
struct ParamFields {
    QString AdrKod;
    bool JeFiltrPrac = false;
    QString DocPath;
    // stock posting and new stock documents
    int CisSkladDokl = 0;
    bool JeInventura = false;
    bool JeInventuraSK = false;
    bool JeUzaverka = false;
    bool PovolMinusStav = false;
    bool SledSkladLokace = false;
    bool JeFIFO = false;
    QString AktUcoSklDokl;
    bool JeUcoSkl = false;
    // pushes of work records
    bool AutoVydej = false;
    bool JePlanDleCIP = false;
    // machine filter by rights
    bool AutoMimoProvoz = false;
    // fonts of the pending-report list
    int ColHlaNevF = 0;
    int ColHlaOdsF = 0;
    int ColHlaVyrF = 0;
    bool JeColDleKontrolaDne = false;

    // The first row of the Param dataset, which is opened for it when closed and then closed again.
    static ParamFields read(db::Dataset& param);
};

} // namespace vtx::fieldclient
