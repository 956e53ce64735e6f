/*
 * Pushes a locally written fault report, or an action taken on an existing one, to the central
 * database. odeslatHlaseni loads the row, lets druhAkce decide between a new report, Prevzeti and
 * Odsunuti, and hands pushRow the matching method of Push together with finish, which tidies up
 * the local tables. An action applies only if the central report is still in a fitting state;
 * otherwise the result is empty and no exception is thrown. SynchHlaseni wraps this for a screen
 * and shows the messages gathered in the shared ZpravaSynch. The number of the last new report
 * stays in PosledniSynchHlaseni.
 */
#include "vtx/fieldclient/FaultReportPush.h"

#include "vtx/core/MessageBoxes.h"
#include "vtx/db/Database.h"
#include "vtx/db/RowInserter.h"
#include "vtx/fieldclient/MachineLock.h"
#include "vtx/fieldclient/Prihlaseni.h"
#include "vtx/fieldclient/PushPhotos.h"
#include "vtx/fieldclient/PushRows.h"
#include "vtx/platform/Error.h"
#include "vtx/translations/MessageTable.h"

#include <QDateTime>
#include <QDir>
#include <QLocale>

namespace vtx::fieldclient {

// Central PorHlas of the last new report pushed. The other two actions leave it unchanged.
int PosledniSynchHlaseni = 0;

namespace {

const QString kTitle = QStringLiteral("KivoVTX");
const QString kKivoVTX = QStringLiteral("KivoVTX");

QString ids(int id) {
    return translations::IDS(QStringLiteral("TfrmMain"), id);
}

QString f(const char* name) {
    return QString::fromLatin1(name);
}

// Fractional hours: 90 minutes are 5,400,000 ms and give 1.5. The result is negative when `to`
// lies before `from`.
double hoursBetween(const QDateTime& from, const QDateTime& to) {
    return double(from.msecsTo(to)) / 3'600'000.0;
}

// The report's photos into its folder under the central document folder.
void movePhotos(db::Database& local, db::Database& central, PushFiles& files, int localPorHlas,
                const QVariant& centralPorHlas, const QString& docPath) {
    const QList<QVariantMap> photos = readRows(local, localTable("m_DokumentyHla"), equals(f("PorHlas")),
                                               {localPorHlas}, {local.dialect().rowIdColumn()});
    if (photos.isEmpty())
        return;
    // The folder carries the central number, so report 57 gets HLAS/HLAS_57 whatever number it had
    // locally.
    const QString folder = QStringLiteral("HLAS/HLAS_") + QString::number(centralPorHlas.toLongLong());
    // Without a document path the photos cannot be placed, but the report itself still goes; a
    // message naming the folder is added instead of an exception.
    if (docPath.isEmpty()) {
        pridatZpravu(ids(233) + folder + QLatin1Char('"'));
        return;
    }
    copyPhotos(central, files, photos, QDir(docPath).filePath(folder), "DokumentyHla",
               {{f("PorHlas"), centralPorHlas}});
}

// PorHlas is left out because local and central reports are numbered separately. Both directions
// use this function: insertNumbered supplies the number centrally, and withNumber puts it back for
// the local copy.
QVariantMap copiedFields(const QVariantMap& row, const db::TableDef& target) {
    QVariantMap values;
    for (const db::FieldDef& field : target.fields)
        if (field.name != QLatin1String("PorHlas") && row.contains(field.name))
            values.insert(field.name, row.value(field.name));
    return values;
}

// The state of one push, shared by the action methods and finish. It refers to the databases and
// the login, so it must not outlive them, while `row` is a copy that finish can still read
// whatever has happened to the local row.
struct Push {
    db::Database& local;
    db::Database& central;
    const TPrihlaseni& uzivatel;
    QVariantMap row;
    QString docPath;

    int localPorHlas() const { return row.value(f("PorHlas")).toInt(); }
    // For an action on an existing report this is the central PorHlas to look for. A new report
    // from the work-record screen can hold its own local number here, which finish recognises.
    QVariant idAlarmu() const { return row.value(f("IDalarmu")); }

    std::optional<CentralRow> noveHlaseni(PushFiles& files) {
        QVariantMap flags;
        // Just the flags that are raised are collected. A false one is not written, so a new
        // report does not clear a flag the machine already has.
        for (const char* flag : {"JeVystraha", "JeStop"})
            if (row.value(f(flag)).toBool())
                flags.insert(f(flag), true);
        // The flags meet the work pushes' flag updates of the same machine: both under the machine's lock.
        if (!flags.isEmpty())
            lockMachine(central, row.value(f("EvidCislo")).toString());
        const db::TableDef& hlaseni = centralTable("Hlaseni");
        // The insert comes before the photos because their folder and their DokumentyHla rows need
        // the central number.
        const QVariant porHlas = insertNumbered(central, hlaseni, copiedFields(row, hlaseni));
        if (!flags.isEmpty())
            updateRows(central, centralTable("Stroje"), flags, equals(f("EvidCislo")),
                       {row.value(f("EvidCislo"))});
        movePhotos(local, central, files, localPorHlas(), porHlas, docPath);
        return CentralRow{hlaseni.name, porHlas};
    }

    // An empty result means the central report no longer exists; both actions then give up without
    // changing anything.
    std::optional<QVariantMap> centralReport() {
        const QList<QVariantMap> found =
            readRows(central, centralTable("Hlaseni"), equals(f("PorHlas")), {idAlarmu()});
        return found.isEmpty() ? std::nullopt : std::optional<QVariantMap>(found.first());
    }

    // The central report changes only while it is still in the state read, so that an action of another
    // terminal in between is not overwritten. A mark never set reads as false.
    bool updateReport(const QVariantMap& values, const char* stateField, bool state) {
        QString inState = equals(f(stateField));
        // In SQL an equality with NULL is not true, so a mark that was not set needs its own
        // branch. The brackets keep the OR from escaping the AND with PorHlas, which would let the
        // update reach other reports.
        if (!state)
            inState = QStringLiteral("(%1 OR %2 IS NULL)").arg(inState, db::SqlDialect::quote(f(stateField)));
        // The values are bound in the order of the condition, the number first. A count of 0 means
        // the state has changed since it was read, and the caller treats the action as not
        // applied.
        return updateRows(central, centralTable("Hlaseni"), values,
                          equals(f("PorHlas")) + QStringLiteral(" AND ") + inState, {idAlarmu(), state}) == 1;
    }

    // The entry bears the time of the push, not of the action, and carries the local row's Popis
    // as its note.
    QString historie(int textAkce) const {
        return radekHistorie(uzivatel, QDateTime::currentDateTime(), ids(textAkce),
                             row.value(f("Popis")).toString());
    }

    std::optional<CentralRow> prevzeti() {
        const std::optional<QVariantMap> report = centralReport();
        // A report that is gone or already taken needs no second Prevzeti, so the first one to
        // arrive keeps its KdoPrevzal and KdyPrevzal.
        if (!report || report->value(f("Prevzato")).toBool())
            return std::nullopt;
        // The new entry is added to the central Popis, so entries made elsewhere stay. KdyPrevzal
        // is the moment stored in the local row, which can be well before the push.
        const QVariantMap values{{f("Vyrizeno"), true},
                                 {f("Odsunuto"), false},
                                 {f("Prevzato"), true},
                                 {f("Popis"), report->value(f("Popis")).toString() + historie(219)},
                                 {f("KdoPrevzal"), uzivatel.JmenoUIS},
                                 {f("KdyPrevzal"), row.value(f("KdyPrevzal"))}};
        if (!updateReport(values, "Prevzato", report->value(f("Prevzato")).toBool()))
            return std::nullopt;
        return CentralRow{f("Hlaseni"), idAlarmu()};
    }

    // Puts the central report into the Odsunuto state, either as a postponement or, when the row
    // has JeVraceno, as a return of a report already settled.
    std::optional<CentralRow> odsunuti(PushFiles& files) {
        const std::optional<QVariantMap> report = centralReport();
        const bool vraceni = row.value(f("JeVraceno")).toBool();
        if (!report)
            return std::nullopt;
        const bool vyrizeno = report->value(f("Vyrizeno")).toBool();
        // A report with Vyrizeno set may be reopened just by a row with JeVraceno; any other row
        // arrives too late and does not apply.
        if (vyrizeno && !vraceni)
            return std::nullopt;
        QString popis = report->value(f("Popis")).toString() + historie(vraceni ? 184 : 188);
        QVariantMap values{{f("Vyrizeno"), false},
                           {f("Odsunuto"), true},
                           {f("KdoVyr"), uzivatel.JmenoUIS},
                           {f("KdyVyr"), row.value(f("KdyVyr"))}};
        if (vraceni)
            values.insert(f("JeVraceno"), true);
        const QString typRes = row.value(f("TypRes")).toString();
        // An empty local TypRes leaves the central one alone. Otherwise the history also notes the
        // change: with A before and B now it reads text 194, A, text 196, B, and with nothing
        // before it reads text 199, B.
        if (!typRes.isEmpty()) {
            const QString stary = report->value(f("TypRes")).toString();
            popis += QLatin1Char('\n') +
                     (stary.isEmpty() ? ids(199) + typRes : ids(194) + stary + ids(196) + typRes);
            values.insert(f("TypRes"), typRes);
        }
        values.insert(f("Popis"), popis);
        const QDateTime kdyVyr = row.value(f("KdyVyr")).toDateTime();
        const QDateTime kdy = report->value(f("Kdy")).toDateTime();
        // Both moments are needed for the reaction time; if one is missing, the three fields keep
        // their central values. From 8:00 to 9:30, ReDoba and DobaStart both become 1.5.
        if (kdyVyr.isValid() && kdy.isValid()) {
            values.insert(f("Dat1Reakce"), kdyVyr);
            values.insert(f("ReDoba"), hoursBetween(kdy, kdyVyr));
            values.insert(f("DobaStart"), hoursBetween(kdy, kdyVyr));
        }
        // The condition uses the state read above, true for a returned report and false otherwise,
        // so both cases are guarded against a change in between.
        if (!updateReport(values, "Vyrizeno", vyrizeno))
            return std::nullopt;
        // Photos follow the successful update, so a report that changed in the meantime receives
        // none. They are read by the local number and stored under the central one.
        movePhotos(local, central, files, localPorHlas(), idAlarmu(), docPath);
        return CentralRow{f("Hlaseni"), idAlarmu()};
    }

    // The local side: the photo rows go with the row (a photo not copied keeps its file, named in the
    // message).
    void finish(const PushResult& result, AkceHlaseni akce, OdesilaHlaseni kdo) {
        deleteRows(local, localTable("m_DokumentyHla"), equals(f("PorHlas")), {localPorHlas()});
        if (akce != AkceHlaseni::NoveHlaseni)
            return;
        // A report written from the work-record screen carries its own local number, which the work record
        // holds (marked in SprazenoSpc) until the report has its central one. Only the marked record is
        // repointed: a central report may carry the same number.
        if (kdo == OdesilaHlaseni::Beh && idAlarmu().toInt() > 0 && idAlarmu().toInt() == localPorHlas())
            updateRows(local, localTable("m_Udrzby"),
                       {{f("PorHlas"), result.central.row}, {f("SprazenoSpc"), {}}}, equals(f("SprazenoSpc")),
                       {idAlarmu()});
        // The screen works with m_HlaseniVTX, so the new report is placed there at once. It is
        // read back from the central table to hold what was really stored, and deleting first
        // avoids a duplicate under the same number.
        if (kdo == OdesilaHlaseni::Obrazovka) {
            const db::TableDef& pending = localTable("m_HlaseniVTX");
            deleteRows(local, pending, equals(f("PorHlas")), {result.central.row});
            for (const QVariantMap& report :
                 readRows(central, centralTable("Hlaseni"), equals(f("PorHlas")), {result.central.row}))
                db::insertRecord(local, pending, withNumber(report, pending));
        }
    }

    static QVariantMap withNumber(const QVariantMap& report, const db::TableDef& pending) {
        QVariantMap values = copiedFields(report, pending);
        values.insert(f("PorHlas"), report.value(f("PorHlas")));
        return values;
    }
};

// Without a Param row the path is empty, which movePhotos answers with a message.
QString centralDocPath(db::Database& central) {
    const QList<QVariantMap> param = readRows(central, centralTable("Param"));
    return param.isEmpty() ? QString() : param.first().value(f("DocPath")).toString();
}

} // namespace

// Odsunuto is tested first, so a row with both marks counts as Odsunuti. A mark counts only when
// the name beside it equals kKivoVTX; a row marked under another name is pushed as a new report.
AkceHlaseni druhAkce(const QVariantMap& hlaseni) {
    if (hlaseni.value(f("Odsunuto")).toBool() && hlaseni.value(f("KdoVyr")).toString() == kKivoVTX)
        return AkceHlaseni::Odsunuti;
    if (hlaseni.value(f("Prevzato")).toBool() && hlaseni.value(f("KdoPrevzal")).toString() == kKivoVTX)
        return AkceHlaseni::Prevzeti;
    return AkceHlaseni::NoveHlaseni;
}

// The entry starts with a line break so that it can be appended to existing text. The bracket
// opened before CeleJmeno is not closed here, and textAkce follows the name directly without a
// separator.
QString radekHistorie(const TPrihlaseni& uzivatel, const QDateTime& kdy, const QString& textAkce,
                      const QString& poznamka) {
    return QStringLiteral("\n-------------------") + QLocale::system().toString(kdy, QLocale::ShortFormat) +
           QStringLiteral(", ") + uzivatel.JmenoUIS + QLatin1Char('(') + uzivatel.CeleJmeno + textAkce +
           QLatin1Char('\n') + poznamka;
}

// An empty result means that the action no longer applied centrally, while a vanished local row or
// a failed push throws.
std::optional<PushResult> odeslatHlaseni(db::Database& local, db::Database& central,
                                         const TPrihlaseni& uzivatel, const QString& key,
                                         OdesilaHlaseni kdo) {
    const QList<QVariantMap> rows = readRows(local, localTable("m_Hlaseni"), equals(f("PushKey")), {key});
    if (rows.isEmpty())
        throw Error(ErrorCode::NotFound, QStringLiteral("the report to push is no longer in m_Hlaseni"));
    Push push{local, central, uzivatel, rows.first(), centralDocPath(central)};
    // The action is decided once, so that the central step and finish cannot disagree about it.
    const AkceHlaseni akce = druhAkce(push.row);
    const std::optional<PushResult> result = pushRow(
        local, central, f("m_Hlaseni"), key,
        [&](PushFiles& files) {
            switch (akce) {
            case AkceHlaseni::NoveHlaseni:
                return push.noveHlaseni(files);
            case AkceHlaseni::Prevzeti:
                return push.prevzeti();
            case AkceHlaseni::Odsunuti:
                break;
            }
            return push.odsunuti(files);
        },
        [&](const PushResult& done) { push.finish(done, akce, kdo); });
    if (result && akce == AkceHlaseni::NoveHlaseni)
        PosledniSynchHlaseni = result->central.row.toInt();
    return result;
}

bool SynchHlaseni(db::Database& local, db::Database& central, const TPrihlaseni& uzivatel, int porHlas) {
    // ZpravaSynch is shared with other pushes, so old messages are cleared before this one adds
    // its own.
    ZpravaSynch.clear();
    try {
        const QString key = pushKeyOf(local, f("m_Hlaseni"), f("PorHlas"), porHlas);
        if (key.isEmpty())
            throw Error(ErrorCode::NotFound, QStringLiteral("m_Hlaseni has no report %1").arg(porHlas));
        // An action that did not apply returns false without a message, unlike an exception, which
        // brings the warning below.
        if (!odeslatHlaseni(local, central, uzivatel, key, OdesilaHlaseni::Obrazovka))
            return false;
    } catch (const std::exception& e) {
        core::showWarning(kTitle, ids(876) + QStringLiteral("\n\r") + errorText(e));
        return false;
    }
    // Messages gathered by a push that succeeded, such as photos without a document path, come
    // before the success text.
    if (!ZpravaSynch.isEmpty())
        core::showWarning(kTitle, ZpravaSynch);
    core::showInformation(kTitle, ids(843));
    return true;
}

} // namespace vtx::fieldclient
