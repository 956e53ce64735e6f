#pragma once

#include "vtx/fieldclient/RepairPush.h"
#include "vtx/fieldclient/StockUploadSteps.h"

namespace vtx::fieldclient {

// Which push a local work record goes to: a finished repair, finished preventive work, or none (interrupted
// work, other kinds, and a record whose fault report is still only local: it waits for the report).
enum class DruhOdeslaniPrace { Oprava, Prevence, Ceka };
DruhOdeslaniPrace druhOdeslaniPrace(const QVariantMap& udrzba);

// What the pushes of work records use besides the databases.
struct OdesilaniPrace {
    // The automatic issue slip of a pushed record's material (store choice, busy check, posting, warnings);
    // true when it was posted.
    std::function<bool(db::Database& local, db::Database& central, const UdrzbaVydejky& udrzba)> vydejka;
};

// Registers the run's work-record step "Udrzby": every finished repair and preventive record pushed on its
// own, the counter counting them, each push's message shown after its commits, then the automatic issue
// slip of a pushed record with material under Param.AutoVydej.
void addWorkUploadStep(SynchSteps& steps, OdesilaniPrace odesilani);

// The push of the work record just saved (by its push key) with its messages: IDS_370 when it went, IDS_372
// (with the cause) when not; the automatic issue slip follows a push (IDS_361 when posted). True when it
// went.
bool SynchronizovatAktualniPraci(db::Database& local, db::Database& central, const TPrihlaseni& uzivatel,
                                 const QString& key, const OdesilaniPrace& odesilani);

// The push key of the local work record (machine, kind, local number); empty when it is not there.
QString klicPrace(db::Database& local, const QString& evidCislo, const QString& druh, qint64 profPC);

} // namespace vtx::fieldclient
