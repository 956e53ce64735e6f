#pragma once

#include "vtx/fieldclient/TfrmMain.h"

#include <QObject>

namespace vtx::db {
class Dataset;
}

namespace vtx::fieldclient {

class LookupCombo;
class ObrazovkySklad;
class TabInventura;
class TabNoveHlas;
class TabStroje;
class TabZapisDiag;
class TabZapisPoh;
class TabZapisPrace;
class TDM;

// The codes of the barcode readers: where each goes by the tab in front and the scan target, and the reader
// buttons of the screens that take them. Owned by the form.
class RozeslaniKodu : public QObject {
    Q_OBJECT
public:
    struct Obrazovky {
        TabNoveHlas* noveHlaseni;
        TabZapisPrace* zapisPrace;
        TabZapisDiag* zapisDiag;
        TabZapisPoh* zapisPoh;
        TabStroje* stroje;
        ObrazovkySklad* sklad; // the stock documents, the catalogue and the stock-taking capture
        TabInventura* inventura;
    };
    RozeslaniKodu(TfrmMain& form, TDM& dm, const Obrazovky& obrazovky);

    // A code for the tab in front; nothing when that tab takes no codes. A code that names nothing is
    // reported; on the keyboard path MemoSnimac then takes the focus back for the next one.
    void rozeslat(const QString& kod, TfrmMain::CestaKodu cesta);

private:
    using Cesta = TfrmMain::CestaKodu;
    // The list's row of this key, any letter case (a closed list is opened first); false when none.
    static bool najit(db::Dataset& seznam, const QString& pole, const QString& kod);
    // "Stroj 'X' nenalezen!" and the like.
    void nenalezeno(int prvni, const QString& kod, int druhy, Cesta cesta);
    // The machine of an entry from the user's machine list; the camera empties the entry first.
    void strojDoZapisu(LookupCombo* stroj, const QString& kod, Cesta cesta, QWidget* dalsi = nullptr);
    void strojVProhlizeci(const QString& kod, Cesta cesta);
    void materialZapisu(const QString& kod, Cesta cesta);
    void materialKatalogu(const QString& kod, Cesta cesta);
    void materialDokladu(QWidget* doklad, const QString& kod, Cesta cesta);
    void pripojenK(const QString& kod, Cesta cesta);
    void typHlaseni(const QString& kod, Cesta cesta);
    void kodInventury(const QString& kod, Cesta cesta);
    void kodPorizeniInventury(const QString& kod, Cesta cesta);

    TfrmMain& form_;
    TDM& dm_;
    Obrazovky obrazovky_;
};

} // namespace vtx::fieldclient
