/*
 * Works out the font colour, weight, underline and background of a row in a list of fault reports.
 * nacistBarvyHlaseni reads the configured colours, stavHlaseni collects the state of one row, and
 * vzhledRadku combines both with the current time. It works in layers, where a later match
 * overwrites an earlier one, so the order of its steps decides the result.
 */
#include "vtx/fieldclient/BarvyHlaseni.h"

#include "vtx/db/Dataset.h"

namespace vtx::fieldclient {

namespace {

// Windows colour numbers ($00BBGGRR).
constexpr int kCerna = 0x000000;
constexpr int kBila = 0xFFFFFF;
// Red is the low byte, so 0x0000FF is red and 0xFF0000 blue; read as RRGGBB the two would be
// swapped.
constexpr int kCervena = 0x0000FF;
constexpr int kZluta = 0x00FFFF;
constexpr int kModra = 0xFF0000;

// Leaves `podtrzene` alone, so a layer set through here neither adds nor removes an underline.
void nastavit(VzhledRadku& v, int pismo, bool tucne, int pozadi) {
    v.pismo = pismo;
    v.tucne = tucne;
    v.pozadi = pozadi;
}

} // namespace

// Gives nothing when the table has no row, which makes vzhledRadku fall back to its fixed colours.
std::optional<BarvyHlaseni> nacistBarvyHlaseni(db::Dataset& param) {
    if (!param.isActive())
        param.open();
    param.first();
    if (param.eof())
        return std::nullopt;
    const auto barva = [&](const char* pole) { return param.value(QLatin1String(pole)).toInt(); };
    BarvyHlaseni b;
    b.ColHlaNev = barva("ColHlaNev");
    b.ColHlaNevF = barva("ColHlaNevF");
    b.ColHlaOds = barva("ColHlaOds");
    b.ColHlaOdsF = barva("ColHlaOdsF");
    b.ColHlaVyr = barva("ColHlaVyr");
    b.ColHlaVyrF = barva("ColHlaVyrF");
    b.JeColDleKontrolaDne = param.value(QStringLiteral("JeColDleKontrolaDne")).toBool();
    b.ColNovePoKontrolaDne = barva("ColNovePoKontrolaDne");
    b.ColOdsunPoKontrolaDne = barva("ColOdsunPoKontrolaDne");
    return b;
}

StavHlaseni stavHlaseni(const db::Dataset& seznam, int recNo, int chybi) {
    const auto hodnota = [&](const char* pole) {
        return seznam.valueAt(recNo, seznam.fieldIndex(QLatin1String(pole)));
    };
    // Null and the number `chybi` both mean no colour; with chybi = -1, a stored -1 gives nothing,
    // while 0 stays a real black.
    const auto barva = [&](const char* pole) -> std::optional<int> {
        const QVariant v = hodnota(pole);
        if (v.isNull() || v.toInt() == chybi)
            return std::nullopt;
        return v.toInt();
    };
    StavHlaseni s;
    s.Vyrizeno = hodnota("Vyrizeno").toBool();
    s.Odsunuto = hodnota("Odsunuto").toBool();
    s.Prevzato = hodnota("Prevzato").toBool();
    s.JeVraceno = hodnota("JeVraceno").toBool();
    s.TypRes = hodnota("TypRes").toString();
    s.KontrolaDne = hodnota("KontrolaDne").toDateTime();
    s.barvaTypu = barva("ColorTypHlasCalc");
    s.barvaTypuRes = barva("ColorTypResCalc");
    s.barvaPoKontrole = barva("Color2TypResCalc");
    return s;
}

VzhledRadku vzhledRadku(const std::optional<BarvyHlaseni>& barvy, const StavHlaseni& s,
                        const QDateTime& ted) {
    VzhledRadku v;
    const bool odsunute = s.Odsunuto && !s.Prevzato && !s.Vyrizeno;
    if (!barvy) {
        if (!s.Vyrizeno && !s.Odsunuto)
            nastavit(v, kBila, true, kCervena);
        else if (odsunute)
            nastavit(v, kCerna, false, kZluta);
        return v;
    }
    const BarvyHlaseni& b = *barvy;
    // The check time itself counts as reached: a check due at 8:00 is past at 8:00. A report
    // without a valid KontrolaDne never gets there.
    const bool poKontrole = s.KontrolaDne.isValid() && ted >= s.KontrolaDne;
    if (s.Vyrizeno) {
        nastavit(v, b.ColHlaVyrF, false, b.ColHlaVyr);
    } else {
        if (s.barvaTypu)
            nastavit(v, kCerna, true, *s.barvaTypu);
        else
            nastavit(v, b.ColHlaNevF, true, b.ColHlaNev);
        if (b.JeColDleKontrolaDne && poKontrole) {
            if (s.barvaPoKontrole)
                nastavit(v, kCerna, false, *s.barvaPoKontrole);
            else
                nastavit(v, b.ColHlaNevF, true, b.ColNovePoKontrolaDne);
        }
    }
    // A postponed row has been through the colours for new reports above; each branch here sets
    // font, weight and background again, so nothing of them remains.
    if (odsunute) {
        if (!s.TypRes.isEmpty()) {
            if (s.barvaTypuRes)
                nastavit(v, kCerna, false, *s.barvaTypuRes);
            else
                nastavit(v, b.ColHlaOdsF, false, b.ColHlaOds);
            if (poKontrole && s.barvaPoKontrole)
                nastavit(v, kCerna, false, *s.barvaPoKontrole);
        } else if (b.JeColDleKontrolaDne && poKontrole) {
            nastavit(v, kCerna, false, b.ColOdsunPoKontrolaDne);
        } else {
            nastavit(v, b.ColHlaOdsF, false, b.ColHlaOds);
        }
    }
    // Sets the fields one by one because the background chosen above has to stay; nastavit would
    // replace it.
    if (s.Odsunuto && !s.Prevzato && s.JeVraceno) {
        v.pismo = kModra;
        v.tucne = true;
        v.podtrzene = true;
    }
    return v;
}

} // namespace vtx::fieldclient
