/*
 * Fills the installation and login records by direct SQL. Values are taken by column position, so
 * the order of each SELECT list and the indexes below it must change together.
 */
#include "vtx/fieldclient/SessionRecords.h"

#include "vtx/db/Database.h"
#include "vtx/fieldclient/MainMenu.h"

#include <QSqlQuery>

namespace vtx::fieldclient {

// False when the table has no row or AdrKod is blank ("  " trims to nothing); instalace then keeps
// its former values.
bool NacistInstalaci(db::Database& db, const QString& paramTable, TInstalace& instalace) {
    QSqlQuery q = db.exec(
        QStringLiteral("SELECT \"AdrKod\", \"JeFiltrPrac\" FROM %1").arg(db::SqlDialect::quote(paramTable)));
    if (!q.next() || q.value(0).toString().trimmed().isEmpty())
        return false;
    instalace.AdrKod = q.value(0).toString().trimmed();
    instalace.JeFiltrPrac = q.value(1).toBool();
    // Comes after AdrKod is assigned, because code() is asked of the record being filled.
    instalace.JenInventura = instalace.code() == kInventuraOnly;
    return true;
}

// p.KodUIS must be set beforehand, as it selects the row. A user without a row keeps the values
// already in p.
void NacistParametryUzivatele(db::Database& local, TPrihlaseni& p) {
    QSqlQuery q = local.exec(
        QStringLiteral(
            "SELECT \"ImplOsOpr\", \"StrojeRights\", \"SkladKamPrijem\", \"SkladOdPrevod\", "
            "\"SkladKamPrevod\", "
            "\"DrPprijem\", \"DrPprevod\", \"DrPvydej\", \"VyberViceHlavnichSkladu\", \"LzeNulCenyPrij\", "
            "\"JeUpozorNulCenyPrij\" FROM \"m_UisParam\" WHERE \"KodUIS\" = ?"),
        {p.KodUIS});
    if (!q.next())
        return;
    p.ImplOsOpr = q.value(0).toString();
    p.StrojeRights = q.value(1).toBool();
    p.SkladKamPrijem = q.value(2).toString();
    p.SkladOdPrevod = q.value(3).toString();
    p.SkladKamPrevod = q.value(4).toString();
    p.DrPprijem = q.value(5).toString();
    p.DrPprevod = q.value(6).toString();
    p.DrPvydej = q.value(7).toString();
    p.VyberViceHlavnichSkladu = q.value(8).toBool();
    p.LzeNulCenyPrij = q.value(9).toBool();
    p.JeUpozorNulCenyPrij = q.value(10).toBool();
}

} // namespace vtx::fieldclient
