/*
 * Reads the timer settings and job parameters from the central database into plain structs. Each
 * reader opens its table through a FirstRow that lives only for that call, so the result is a
 * snapshot, and later changes in the table are seen only by calling the reader again.
 */
#include "vtx/appserver/TimerSettings.h"

#include "vtx/db/Catalogue.h"
#include "vtx/db/Dataset.h"

namespace vtx::appserver {

namespace {

// Reads the first row of a central table through a dataset, so values arrive converted by field type.
class FirstRow {
public:
    // The dataset is opened here and not moved afterwards, so all the getters read the same row.
    FirstRow(db::Database& central, const QString& table)
        : rows_(central, db::Catalogue::central().require(table)) {
        rows_.open();
    }
    bool flag(const QString& field) const { return rows_.value(field).toBool(); }
    // The target has 16 bits, so the value must lie between 0 and 65535; 65537 would arrive as 1.
    // A null field reads as 0.
    quint16 word(const QString& field) const { return static_cast<quint16>(rows_.value(field).toUInt()); }
    QString text(const QString& field) const { return rows_.value(field).toString(); }
    QTime time(const QString& field) const {
        const QTime t = rows_.value(field).toTime();
        // An empty or unreadable time becomes 00:00, so callers get a valid QTime but cannot tell
        // a missing value from midnight.
        return t.isValid() ? t : QTime(0, 0);
    }

private:
    db::Dataset rows_;
};

} // namespace

TimerSettings readTimerSettings(db::Database& central) {
    const FirstRow row(central, QStringLiteral("VtxAppServ"));
    TimerSettings s;
    s.Interval = row.word(QStringLiteral("Interval"));
    s.Cas = row.time(QStringLiteral("Cas"));
    s.Min = row.word(QStringLiteral("Min"));
    s.Po = row.flag(QStringLiteral("Po"));
    s.Ut = row.flag(QStringLiteral("Ut"));
    s.St = row.flag(QStringLiteral("St"));
    s.Ct = row.flag(QStringLiteral("Ct"));
    s.Pa = row.flag(QStringLiteral("Pa"));
    s.So = row.flag(QStringLiteral("So"));
    s.Ne = row.flag(QStringLiteral("Ne"));
    s.Aktivni = row.flag(QStringLiteral("Aktivni"));
    s.Mail = row.flag(QStringLiteral("Mail"));
    return s;
}

JobParams readJobParams(db::Database& central) {
    const FirstRow row(central, QStringLiteral("Param"));
    JobParams p;
    p.AdrKod = row.text(QStringLiteral("AdrKod"));
    p.JeInventura = row.flag(QStringLiteral("JeInventura"));
    p.JeInventuraSK = row.flag(QStringLiteral("JeInventuraSK"));
    p.JeUzaverka = row.flag(QStringLiteral("JeUzaverka"));
    p.DenniTestHlasKdy = row.time(QStringLiteral("DenniTestHlasKdy"));
    p.Nazev = row.text(QStringLiteral("Nazev"));
    return p;
}

} // namespace vtx::appserver
