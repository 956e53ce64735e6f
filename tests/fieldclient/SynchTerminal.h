#pragma once

#include "NoDetectionDialog.h"
#include "vtx/db/Structure.h"
#include "vtx/fieldclient/NastaveniSpojeni.h"
#include "vtx/fieldclient/TfrmMain.h"
#include "vtx/platform/Clock.h"
#include "vtx/platform/RegistryKey.h"
#include "vtx/testsupport/ScratchDatabase.h"
#include "vtx/testsupport/ScriptedMessageBoxes.h"

#include <QTemporaryDir>
#include <memory>

namespace vtx::test {

// A terminal's main form on a working copy of its own (SQLite in a temporary folder, with the parameters
// and the tables of unpushed records) and a central database on the test cluster (with the global lock
// table), the settings pointing there while the object lives. Message boxes are scripted.
struct SynchTerminal {
    QTemporaryDir data;
    ScratchDatabase central{db::Engine::Postgres};
    RegistryKey program{fieldclient::kKlicKivoVTX};
    RegistryKey databases{QStringLiteral("\\Software\\Qorv\\Databases")};
    ScriptedMessageBoxes boxes;
    NoDetectionDialog chooser;
    ManualClock clock{QDateTime(QDate(2026, 12, 17), QTime(9, 30))};
    fieldclient::TPrihlaseni prihlaseni;
    std::unique_ptr<fieldclient::TfrmMain> form;

    // openLocal false: the working copy is never opened, as after a lost link that did not come back.
    explicit SynchTerminal(bool openLocal = true) {
        databases.writeString(QStringLiteral("DataDir"), data.path());
        const db::ConnectionSettings set = central.settings();
        program.writeInteger(QStringLiteral("Protocol2"), set.protocol);
        program.writeString(QStringLiteral("ServerName2"), set.serverName);
        program.writeString(QStringLiteral("AliasName2"), set.alias);
        program.writeInteger(QStringLiteral("Port2"), set.port);
        program.writeString(QStringLiteral("SessionUser"), PgCluster::fromEnvironment()->user);
        db::createTable(*central.connect(), db::Catalogue::central().require(QStringLiteral("ZamekG")));
        form = std::make_unique<fieldclient::TfrmMain>(fieldclient::StartupOptions{}, chooser, prihlaseni,
                                                       clock);
        if (!openLocal)
            return;
        form->connections().OtevritLokalniDB();
        // The parameters and the tables of the records that wait to be pushed, as the table check leaves
        // them.
        for (const char* table : {"m_Param", "m_Hlaseni", "m_DokumentyHla", "m_Udrzby", "m_DenikDg",
                                  "m_DGoOdecty", "m_PohNastr", "m_SklDokH", "m_InvHl"})
            db::createTable(local(), db::Catalogue::local().require(QString::fromLatin1(table)));
    }
    ~SynchTerminal() {
        form.reset();
        for (const char* name : {"Protocol2", "ServerName2", "AliasName2", "Port2", "SessionUser"})
            program.remove(QString::fromLatin1(name));
        databases.remove(QStringLiteral("DataDir"));
    }

    db::Database& local() { return *form->connections().NxDbMain(); }
    QStringList boxTexts() const {
        QStringList texts;
        for (const ScriptedMessageBoxes::Shown& shown : boxes.shown())
            texts.append(shown.title + QStringLiteral(": ") + shown.text);
        return texts;
    }
};

} // namespace vtx::test
