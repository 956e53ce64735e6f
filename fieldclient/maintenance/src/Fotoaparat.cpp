#include "vtx/fieldclient/Fotoaparat.h"

#include "vtx/core/MessageBoxes.h"
#include "vtx/fieldclient/ParametryPage.h"
#include "vtx/fieldclient/TabNevyrizeneHlas.h"
#include "vtx/fieldclient/TabNoveHlas.h"
#include "vtx/fieldclient/TabZapisPrace.h"
#include "vtx/fieldclient/TfrmMain.h"
#include "vtx/platform/Error.h"
#include "vtx/platform/FileMove.h"
#include "vtx/platform/PrivateFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <algorithm>
#include <utility>

namespace vtx::fieldclient {

namespace {

const QString kFotoaparat = QStringLiteral("Fotoaparát");

// A camera renames its file, when at all, right after it closed it; the folder is quiet this long before a
// picture is taken.
constexpr int kUsazeniMs = 1000;

// A camera program that ignores the request to end is ended hard after this.
constexpr int kUkonceniMs = 3000;

} // namespace

Fotoaparat::Fotoaparat(TfrmMain& form, TabNoveHlas& noveHlaseni, TabZapisPrace& zapisPrace,
                       TabNevyrizeneHlas& nevyrizenaHlaseni, QString slozkaFotek)
    : QObject(&form), form_(form), slozkaFotek_(std::move(slozkaFotek)), kamera_(new QProcess(this)) {
    const auto vPredu = [&form](QWidget* zalozka) {
        return [&form, zalozka] { return form.PageControl1->currentWidget() == zalozka; };
    };
    cile_ = {
        {vPredu(&noveHlaseni), [&noveHlaseni] { return noveHlaseni.plnoFotek(); },
         [&noveHlaseni](const QString& cesta) { return noveHlaseni.vlozitFoto(cesta); }},
        {vPredu(&zapisPrace), [&zapisPrace] { return zapisPrace.plnoFotek(); },
         [&zapisPrace](const QString& cesta) { return zapisPrace.vlozitFoto(cesta); }},
        {[naStrance = vPredu(&nevyrizenaHlaseni), &nevyrizenaHlaseni] {
             return naStrance() && nevyrizenaHlaseni.prijimaFoto();
         },
         [&nevyrizenaHlaseni] { return nevyrizenaHlaseni.plnoFotek(); },
         [&nevyrizenaHlaseni](const QString& cesta) { return nevyrizenaHlaseni.vlozitFoto(cesta); }},
    };
    noveHlaseni.SpustitFotoaparat = [this] { vyfotit(cile_[0]); };
    zapisPrace.SpustitFotoaparat = [this] { vyfotit(cile_[1]); };
    nevyrizenaHlaseni.SpustitFotoaparat = [this] { vyfotit(cile_[2]); };

    form.FolderMon->OnFolderEvent = [this](TFolderMon& monitor, const TFolderItemInfo& zmena) {
        NovaFotografie(monitor, zmena);
    };
    usazeni_.setSingleShot(true);
    usazeni_.setInterval(kUsazeniMs);
    connect(&usazeni_, &QTimer::timeout, this, &Fotoaparat::prevzit);
}

bool Fotoaparat::kameraBezi() const {
    return kamera_->state() != QProcess::NotRunning;
}

void Fotoaparat::vyfotit(const Cil& cil) {
    if (cil.plno()) {
        core::showWarning(TfrmMain::NazevProgramu(), QStringLiteral("Max 3 foto!"));
        return;
    }
    const TerminalOptions nastaveni = form_.TabParametry->options();
    TFolderMon& monitor = *form_.FolderMon;
    monitor.SetMonitoredFolder(nastaveni.CameraFileDir);
    monitor.SetMonitoredEvents(TMonitoredEvent::FileName);
    monitor.StartMonitoring();
    if (kameraBezi())
        return; // the camera is open already
    // A camera that cannot be started is reported by nothing: the monitor stays, a picture saved by hand
    // counts.
    kamera_->setWorkingDirectory(nastaveni.CameraAppPath);
    kamera_->start(QDir(nastaveni.CameraAppPath).filePath(kFotoaparat), {});
}

void Fotoaparat::NovaFotografie(TFolderMon& monitor, const TFolderItemInfo& zmena) {
    const QString cesta = QDir(monitor.MonitoredFolder()).filePath(zmena.Name);
    switch (zmena.Action) {
    case TFolderChange::OldName:
        cekajici_.removeAll(cesta); // its new name follows
        break;
    case TFolderChange::New:
    case TFolderChange::NewName:
        if (!cekajici_.contains(cesta))
            cekajici_.append(cesta);
        break;
    case TFolderChange::Removed:
    case TFolderChange::Modified:
        break;
    }
    if (!cekajici_.isEmpty())
        usazeni_.start(); // the camera is still at work in the folder
}

void Fotoaparat::prevzit() {
    const QStringList cekajici = std::exchange(cekajici_, QStringList());
    if (!form_.FolderMon->IsMonitoring())
        return;
    // The first picture that is still there and readable; one gone meanwhile is skipped.
    const auto cesta = std::find_if(cekajici.cbegin(), cekajici.cend(), [](const QString& c) {
        QFile soubor(c);
        return soubor.open(QIODevice::ReadOnly);
    });
    if (cesta == cekajici.cend())
        return; // the next picture counts
    const auto cil = std::find_if(cile_.cbegin(), cile_.cend(), [](const Cil& c) { return c.prijima(); });
    if (cil == cile_.cend() || cil->plno()) {
        ukoncit(); // no screen takes it: it stays in the camera's folder
        return;
    }
    QString foto;
    try {
        foto = presunout(*cesta);
    } catch (const Error&) {
        return; // gone meanwhile: the next picture counts
    }
    ukoncit();
    cil->vlozit(foto);
}

QString Fotoaparat::presunout(const QString& cesta) {
    if (!makePrivateFolder(slozkaFotek_))
        throw Error(ErrorCode::Io, QStringLiteral("cannot make %1").arg(slozkaFotek_));
    const QString pripona = QFileInfo(cesta).suffix();
    const QString zaklad = form_.clock().now().toString(QStringLiteral("yyyyMMdd_HHmmss_"));
    for (int poradi = 1;; ++poradi) {
        const QString cil = QDir(slozkaFotek_)
                                .filePath(zaklad + QStringLiteral("%1").arg(poradi, 3, 10, QLatin1Char('0')) +
                                          (pripona.isEmpty() ? QString() : QLatin1Char('.') + pripona));
        if (moveFileNoReplace(cesta, cil))
            return cil;
    }
}

void Fotoaparat::ukoncit() {
    form_.FolderMon->StopMonitoring();
    if (!kameraBezi())
        return;
    kamera_->terminate();
    QTimer::singleShot(kUkonceniMs, kamera_, [kamera = kamera_] {
        if (kamera->state() != QProcess::NotRunning)
            kamera->kill();
    });
}

} // namespace vtx::fieldclient
