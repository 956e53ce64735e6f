#pragma once

#include "vtx/fieldclient/DataVersion.h"
#include "vtx/fieldclient/TNXTableDesigner.h"
#include "vtx/platform/Clock.h"
#include "vtx/platform/DataFolders.h"

#include <QList>
#include <QObject>
#include <functional>

namespace vtx::fieldclient {

class TfrmVypis;

// Where the table check keeps the data version and its log; it speaks the active language.
struct TableCheckOptions {
    QString settingsKey = kKlicTfrmMain; // where the data version is stored
    QString logFolder = gridFolder();    // of Upgrade.log
    const Clock* clock = &Clock::system();
};

// Checks the local table structures against the catalogue and upgrades them; lives for the whole run.
class TDMcheckTableNX3 : public QObject {
    Q_OBJECT
public:
    // The listing of a pass goes to frmVypis's MemoHlaseni.
    explicit TDMcheckTableNX3(TfrmVypis& frmVypis, TableCheckOptions options = {}, QObject* parent = nullptr);

    // The designer of a local table by its catalogue designer name, e.g. "tdStroje"; null when unknown.
    TNXTableDesigner* designer(const QString& name) const;
    // Binds every designer to the local working copy (again after it was reopened).
    void setDatabase(db::Database* local);

    // True when every table exists and matches its structure. checkOnly only looks: no listing, no message,
    // and a table that cannot be read counts as differing (the full pass that follows reports it).
    // Otherwise missing tables are created and differing ones rebuilt; after full success the program's data
    // version is stored, the listing appended to Upgrade.log and shown. A table that still differs: IDS_10,
    // false, the version unchanged. Any other error: IDS_11 and IDS_12 with the table, terminate, false.
    bool KontrolaTabulek(bool checkOnly);
    // Packs every local table that exists; an error is shown and leaves the rest unpacked.
    void ZhutnitTabulky();

    QString settingsKey() const { return options_.settingsKey; }

    // Ends the program after a failed pass or a refused data version.
    std::function<void()> terminate;

private:
    static QString text(int id);
    QString now() const;
    void addLine(const QString& line);
    QString logPath() const;
    void appendListingToLog() const;
    QList<TNXTableDesigner*> activeDesigners() const;
    bool StrukturySouhlasi() const;

    TfrmVypis& frmVypis_;
    TableCheckOptions options_;
    QList<TNXTableDesigner*> designers_; // one per local table, in the catalogue's order
};

} // namespace vtx::fieldclient
