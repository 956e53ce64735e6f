#pragma once

#include <QDateTime>
#include <QString>
#include <optional>

namespace vtx::db {
class Dataset;
}

namespace vtx::fieldclient {

// The report colours of m_Param, Windows colour numbers.
struct BarvyHlaseni {
    int ColHlaNev = 0, ColHlaNevF = 0; // new: background, font
    int ColHlaOds = 0, ColHlaOdsF = 0; // postponed
    int ColHlaVyr = 0, ColHlaVyrF = 0; // resolved
    bool JeColDleKontrolaDne = false;
    int ColNovePoKontrolaDne = 0;
    int ColOdsunPoKontrolaDne = 0;
};
// The colours of the first row of m_Param; none when it has no row.
std::optional<BarvyHlaseni> nacistBarvyHlaseni(db::Dataset& param);

// What a pending report's row shows of its state; a colour is missing when its type has none.
struct StavHlaseni {
    bool Vyrizeno = false, Odsunuto = false, Prevzato = false, JeVraceno = false;
    QString TypRes;
    QDateTime KontrolaDne;
    std::optional<int> barvaTypu;       // ColorTypHlasCalc
    std::optional<int> barvaTypuRes;    // ColorTypResCalc
    std::optional<int> barvaPoKontrole; // Color2TypResCalc
};
// The state of the list's row `recNo`; `chybi` is the colour the calculated fields hold for a type without
// one.
StavHlaseni stavHlaseni(const db::Dataset& seznam, int recNo, int chybi);

// How a row is drawn; nothing set keeps the grid's own.
struct VzhledRadku {
    std::optional<int> pozadi;
    std::optional<int> pismo;
    std::optional<bool> tucne;
    bool podtrzene = false;
};

// The row's look by its state, its types' colours and the check date (passed at or after `ted`).
VzhledRadku vzhledRadku(const std::optional<BarvyHlaseni>& barvy, const StavHlaseni& stav,
                        const QDateTime& ted);

} // namespace vtx::fieldclient
