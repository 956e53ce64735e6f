#pragma once

#include <QString>
#include <QTime>

namespace vtx::db {
class Database;
}

namespace vtx::appserver {

// The fields of the settings row "VtxAppServ" that set up the timers. An empty row reads as all off, so
// the jobs stay off until someone switches them on.
struct TimerSettings {
    quint16 Interval = 0; // 0: once a day at Cas; otherwise every Min minutes
    QTime Cas{0, 0};
    quint16 Min = 0;
    bool Po = false;
    bool Ut = false;
    bool St = false;
    bool Ct = false;
    bool Pa = false;
    bool So = false;
    bool Ne = false;
    bool Aktivni = false;
    bool Mail = false;
};

// The company parameters ("Param") by which the jobs are chosen; they may change while the server runs.
struct JobParams {
    QString AdrKod; // installation code
    bool JeInventura = false;
    bool JeInventuraSK = false;
    bool JeUzaverka = false;
    QTime DenniTestHlasKdy{0, 0};
    QString Nazev; // the company's name, in the header of the mails' reports
};

// Read from the first row of the central tables; a table without rows reads as the defaults above, and an
// empty time as midnight.
TimerSettings readTimerSettings(db::Database& central);
JobParams readJobParams(db::Database& central);

} // namespace vtx::appserver
