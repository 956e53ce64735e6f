#pragma once

#include "vtx/platform/DataFolders.h"
#include "vtx/platform/FolderMon.h"

#include <QObject>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <functional>

class QProcess;

namespace vtx::fieldclient {

class TabNevyrizeneHlas;
class TabNoveHlas;
class TabZapisPrace;
class TfrmMain;

// The photos of the report entry, the work entry and a postponement of a pending report, taken with the
// terminal's camera: the camera program "Fotoaparát" in the folder `CameraAppPath`, started in that folder,
// saves its pictures into `CameraFileDir`, which the main form's folder monitor watches meanwhile. The first
// finished picture there goes at once into the terminal's own photo folder under a name no other photo has,
// and onto the screen in front; then the monitor stops and the camera program ends. Owned by the form.
class Fotoaparat : public QObject {
    Q_OBJECT
public:
    // slozkaFotek: where the pictures wait for their push.
    Fotoaparat(TfrmMain& form, TabNoveHlas& noveHlaseni, TabZapisPrace& zapisPrace,
               TabNevyrizeneHlas& nevyrizenaHlaseni, QString slozkaFotek = photoFolder());

    // The monitor's OnFolderEvent. A picture counts once it is closed after writing or moved in; a camera
    // that renames its file right after writing it is followed to the final name.
    void NovaFotografie(TFolderMon& monitor, const TFolderItemInfo& zmena);
    // The camera program runs.
    bool kameraBezi() const;

private:
    // A screen that takes photos.
    struct Cil {
        std::function<bool()> prijima; // it is in front and takes photos now
        std::function<bool()> plno;
        std::function<bool(const QString&)> vlozit;
    };

    // The camera button of a screen: "Max 3 foto!" when its slots are full, else the monitor on the camera's
    // folder (raises for a folder missing or changed while monitoring; the camera then stays off) and the
    // camera started unless it runs.
    void vyfotit(const Cil& cil);
    void prevzit(); // the first finished picture, once no rename followed
    // The picture into the photo folder as date-time, sequence and its own extension; raises when it is gone.
    QString presunout(const QString& cesta);
    void ukoncit(); // monitor stopped, camera ended

    TfrmMain& form_;
    QString slozkaFotek_;
    QList<Cil> cile_;
    QProcess* kamera_;
    QTimer usazeni_;       // a finished picture is taken when the folder has been quiet this long
    QStringList cekajici_; // the finished pictures, in the order they came
};

} // namespace vtx::fieldclient
