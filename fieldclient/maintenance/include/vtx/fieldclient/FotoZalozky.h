#pragma once

#include "vtx/fieldclient/FotoSloty.h"

#include <QString>

class QMenu;
class QTabWidget;
class QWidget;

namespace vtx::fieldclient {

class FotoProhlizec;

// The three photo tabs of an entry screen over the shared photo slots, each with its viewer: a slot counts as
// used while its tab is shown.
class FotoZalozky {
public:
    // Adds the tabs `zalozka`1..3 ("Foto 1".."Foto 3", hidden) with the viewers `prohlizec`1..3 to `stranky`;
    // `popis` is the screen's description tab, `menu` the viewers' popup menu (none: no menu).
    FotoZalozky(QTabWidget& stranky, QWidget& popis, FotoSloty& sloty, const QString& zalozka,
                const QString& prohlizec, QMenu* menu);

    QWidget* zalozky[3];
    FotoProhlizec* prohlizece[3];

    bool plno() const;
    // The picture on the first hidden tab, shown and made active; false when all three hold one.
    bool vlozit(const QString& cesta);
    // "Odstranit": the photo on the active tab leaves its slot (its file stays); the description tab becomes
    // active.
    void odstranitAktivni();
    // Every tab hidden and its slot emptied.
    void vyprazdnit();

private:
    void skryt(int i);

    QTabWidget& stranky_;
    QWidget& popis_;
    FotoSloty& sloty_;
};

} // namespace vtx::fieldclient
