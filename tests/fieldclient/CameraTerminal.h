#pragma once

#include "EntryTerminal.h"
#include "vtx/core/FolderEdit.h"
#include "vtx/fieldclient/Fotoaparat.h"
#include "vtx/fieldclient/ObrazovkyHlaseni.h"
#include "vtx/fieldclient/ObrazovkyPrace.h"
#include "vtx/fieldclient/ParametryPage.h"
#include "vtx/fieldclient/RadioGroup.h"
#include "vtx/fieldclient/TabNevyrizeneHlas.h"
#include "vtx/fieldclient/TabNoveHlas.h"
#include "vtx/fieldclient/TabZapisPrace.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QMenu>
#include <QPushButton>
#include <QTemporaryDir>
#include <functional>

namespace vtx::test {

// A terminal with the report, work and pending-report screens and its camera: a fake camera program
// "Fotoaparát" (a shell script) that saves one picture per start into the camera's folder as a camera does
// (written under a temporary name, then renamed) and waits to be ended. Machine LIS-01, report type POR and
// the pending reports 100 and 101 of LIS-01 are in the working copy; pushes wait for the synchronisation.
struct CameraTerminal : EntryTerminal {
    QTemporaryDir cameraApp;   // CameraAppPath
    QTemporaryDir cameraFiles; // CameraFileDir
    QTemporaryDir photos;      // the terminal's photo folder
    fieldclient::ObrazovkyHlaseni* hlaseni = nullptr;
    fieldclient::ObrazovkyPrace* prace = nullptr;
    fieldclient::Fotoaparat* camera = nullptr;

    CameraTerminal() {
        insert("m_Stroje", {{"EvidCislo", "LIS-01"}, {"Nazev", "Lis"}});
        insert("m_TypHlas", {{"Typ", "POR"}, {"Nazev", "Porucha"}});
        for (int porHlas : {100, 101})
            insert("m_HlaseniVTX", {{"PorHlas", porHlas}, {"EvidCislo", "LIS-01"}, {"Popis", "Únik oleje"}});
        prihlaseni.OsCis = 5; // a worker, who may record work
        bind();
        hlaseni = new fieldclient::ObrazovkyHlaseni(*form, dm);
        prace = new fieldclient::ObrazovkyPrace(*form, dm, hlaseni->fotky(), *hlaseni->noveHlaseni());
        camera = new fieldclient::Fotoaparat(*form, entry(), work(), pending(), photos.path());
        form->TabParametry->rgOnlineSynch->setItemIndex(1);
        form->TabParametry->CameraAppPath->setPath(cameraApp.path());
        form->TabParametry->CameraFileDir->setPath(cameraFiles.path());
        writeCamera(QStringLiteral("IMG_$n.jpg"));
    }
    ~CameraTerminal() {
        delete camera; // the camera program ends before its folders go
    }

    fieldclient::TabNoveHlas& entry() { return *hlaseni->noveHlaseni(); }
    fieldclient::TabZapisPrace& work() { return *prace->zapisPrace(); }
    fieldclient::TabNevyrizeneHlas& pending() { return *hlaseni->nevyrizenaHlaseni(); }

    // The camera program; `name` is the picture's name in the shell, $n the number of the start (0001, ...).
    void writeCamera(const QString& name) {
        QImage shot(40, 30, QImage::Format_RGB32);
        shot.fill(Qt::darkGreen);
        ASSERT_TRUE(shot.save(cameraApp.filePath(QStringLiteral("shot.jpg"))));
        QFile script(cameraApp.filePath(QStringLiteral("Fotoaparát")));
        ASSERT_TRUE(script.open(QIODevice::WriteOnly));
        // Each picture ends with its number, so that two pictures never have the same content.
        script.write(QStringLiteral("#!/bin/sh\n"
                                    "n=$(($(cat count 2>/dev/null || echo 0) + 1)); echo $n > count\n"
                                    "n=$(printf %04d $n)\n"
                                    "cp shot.jpg '%1/.shot.tmp' && printf %s $n >> '%1/.shot.tmp'\n"
                                    "mv '%1/.shot.tmp' \"%1/%2\"\n"
                                    "exec sleep 60\n")
                         .arg(cameraFiles.path(), name)
                         .toUtf8());
        script.close();
        script.setPermissions(script.permissions() | QFile::ExeOwner);
    }

    void openEntry() { form->Panel->button(QStringLiteral("btnNoveHlas"))->click(); }
    void openWork() { form->Panel->button(QStringLiteral("btnZapisPrace"))->click(); }
    void openPending() {
        form->Panel->button(QStringLiteral("btnUlozeneHlas"))->click();
        hlaseni->Synchronizovan1->trigger();
        hlaseni->pmHlaseni->close();
    }

    // Lets the main loop run until `done` or for at most `ms`.
    static bool await(const std::function<bool()>& done, int ms = 5000) {
        for (QDeadlineTimer deadline(ms); !deadline.hasExpired();) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
            if (done())
                return true;
        }
        return done();
    }
    // The camera button has been pressed: waits until its picture was taken and the camera ended.
    bool awaitPhoto() {
        return await([this] { return !form->FolderMon->IsMonitoring() && !camera->kameraBezi(); }, 10000);
    }
    static QStringList filesIn(const QString& folder) {
        return QDir(folder).entryList(QDir::Files | QDir::Hidden, QDir::Name);
    }
    static QByteArray content(const QString& path) {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
};

} // namespace vtx::test
