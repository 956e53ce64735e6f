/*
 * Copies the first row of a parameter dataset into a plain value, field by field by name, and
 * leaves the dataset open or closed as it found it.
 */
#include "vtx/fieldclient/ParamFields.h"

#include <QScopeGuard>

namespace vtx::fieldclient {

ParamFields ParamFields::read(db::Dataset& param) {
    const bool wasOpen = param.isActive();
    param.open();
    // Runs on the normal return and also when a later read throws, so a dataset opened here is not
    // left open. One that was open before stays open, but now stands on its first row.
    const auto restore = qScopeGuard([&] {
        if (!wasOpen)
            param.close();
    });
    param.first();
    // The three readers rely on QVariant's conversions: a null field gives an empty string, false
    // or 0.
    const auto text = [&](const char* field) { return param.value(QString::fromLatin1(field)).toString(); };
    const auto flag = [&](const char* field) { return param.value(QString::fromLatin1(field)).toBool(); };
    const auto number = [&](const char* field) { return param.value(QString::fromLatin1(field)).toInt(); };
    ParamFields p;
    p.AdrKod = text("AdrKod");
    p.JeFiltrPrac = flag("JeFiltrPrac");
    p.DocPath = text("DocPath");
    p.CisSkladDokl = number("CisSkladDokl");
    p.JeInventura = flag("JeInventura");
    p.JeInventuraSK = flag("JeInventuraSK");
    p.JeUzaverka = flag("JeUzaverka");
    p.PovolMinusStav = flag("PovolMinusStav");
    p.SledSkladLokace = flag("SledSkladLokace");
    p.JeFIFO = flag("JeFIFO");
    p.AktUcoSklDokl = text("AktUcoSklDokl");
    p.JeUcoSkl = flag("JeUcoSkl");
    p.AutoVydej = flag("AutoVydej");
    p.JePlanDleCIP = flag("JePlanDleCIP");
    p.AutoMimoProvoz = flag("AutoMimoProvoz");
    p.ColHlaNevF = number("ColHlaNevF");
    p.ColHlaOdsF = number("ColHlaOdsF");
    p.ColHlaVyrF = number("ColHlaVyrF");
    p.JeColDleKontrolaDne = flag("JeColDleKontrolaDne");
    return p;
}

} // namespace vtx::fieldclient
