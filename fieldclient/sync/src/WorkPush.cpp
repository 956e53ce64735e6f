/*
 * Sends one finished work record with its details to the central database and then tidies up the
 * terminal. odeslatPraci reads the record into memory and gives pushRow two callbacks: one writes
 * the central rows through zapisy, the other does the local finish in dokoncitLokalne. The record
 * can have a different key on each side, so local rows are found by localKey and central ones by
 * KlicUdrzby. The document functions work out the central folder for the record and copy its files
 * there.
 */
#include "vtx/fieldclient/WorkPush.h"

#include "vtx/db/Database.h"
#include "vtx/db/RowInserter.h"
#include "vtx/fieldclient/MachineLock.h"
#include "vtx/fieldclient/Prihlaseni.h"
#include "vtx/fieldclient/PushPhotos.h"
#include "vtx/fieldclient/PushRows.h"
#include "vtx/fieldclient/WorkNumbering.h"
#include "vtx/platform/Error.h"
#include "vtx/translations/MessageTable.h"

#include <QDir>
#include <QFileInfo>

namespace vtx::fieldclient {

namespace {

QString f(const char* name) {
    return QString::fromLatin1(name);
}

QString keyOfDetails() {
    return equals(f("IDstroje")) + QStringLiteral(" AND ") + equals(f("IDprof")) + QStringLiteral(" AND ") +
           equals(f("ProfPC"));
}

// The detail tables call the machine IDstroje and the kind IDprof, so the values are matched by
// position and must keep the order of keyOfDetails.
QVariantList localKey(const QVariantMap& udrzba) {
    return {udrzba.value(f("EvidCisloStroje")), udrzba.value(f("DruhUdrzby")), udrzba.value(f("ProfPC"))};
}

QVariantList values(const KlicUdrzby& klic) {
    return {klic.EvidCisloStroje, klic.DruhUdrzby, klic.ProfPC};
}

ZaznamPrace readRecord(db::Database& local, const QString& key) {
    const QList<QVariantMap> rows = readRows(local, localTable("m_Udrzby"), equals(f("PushKey")), {key});
    if (rows.isEmpty())
        throw Error(ErrorCode::NotFound, QStringLiteral("the work record to push is no longer in m_Udrzby"));
    ZaznamPrace zaznam;
    zaznam.pushKey = key;
    zaznam.udrzba = rows.first();
    const QVariantList klic = localKey(zaznam.udrzba);
    const QStringList saved{local.dialect().rowIdColumn()};
    zaznam.material = readRows(local, localTable("m_UdrzbyMat"), keyOfDetails(), klic, saved);
    zaznam.pracovnici = readRows(local, localTable("m_UdrzbyPrac"), keyOfDetails(), klic, saved);
    zaznam.dokumenty = readRows(local, localTable("m_DokProvUdr"), keyOfDetails(), klic, saved);
    return zaznam;
}

// Serves a record whose push reports an earlier result: only its central row number is known then.
// The answer is nullopt if that row no longer exists.
std::optional<KlicUdrzby> centralKeyOf(db::Database& central, const QVariant& rowNumber) {
    const db::TableDef& udrzby = centralTable("Udrzby");
    const QList<QVariantMap> rows =
        readFields(central, udrzby, {f("EvidCisloStroje"), f("DruhUdrzby"), f("ProfPC")},
                   db::SqlDialect::quote(central.dialect().rowIdColumn()) + QStringLiteral(" = ?"),
                   {rowNumber.toLongLong()});
    if (rows.isEmpty())
        return std::nullopt;
    return KlicUdrzby{rows[0].value(f("EvidCisloStroje")).toString(),
                      rows[0].value(f("DruhUdrzby")).toString(), rows[0].value(f("ProfPC")).toLongLong()};
}

// Reads the central setting, whereas the function of the same name in SynchRun.cpp reads the local
// m_Param.
bool autoVydej(db::Database& central) {
    const QList<QVariantMap> param = readFields(central, centralTable("Param"), {f("AutoVydej")});
    return !param.isEmpty() && param.first().value(f("AutoVydej")).toBool();
}

// The local issue slip of the record's material under the central key; the run's issue-slip step or the
// automatic slip right after the push posts it.
void zapsatLokalniVydejku(db::Database& local, const ZaznamPrace& zaznam, const KlicUdrzby& klic,
                          const TPrihlaseni& uzivatel) {
    const QVariantMap& udrzba = zaznam.udrzba;
    QVariantMap hlavicka{{f("Zn"), f("V")},
                         {f("DatumPoh"), udrzba.value(f("Datum"))},
                         {f("IDstroje"), klic.EvidCisloStroje},
                         {f("IDprof"), klic.DruhUdrzby},
                         {f("ProfPC"), klic.ProfPC},
                         {f("Zapsal"), uzivatel.JmenoUIS}};
    // An empty cost centre is left out of the header instead of being stored as an empty text.
    const QString stredisko = udrzba.value(f("NaklStredisko")).toString();
    if (!stredisko.isEmpty())
        hlavicka.insert(f("NaklStred"), stredisko);
    // The header has to be inserted first, because each material row below carries the document
    // number it returns.
    const QVariant cDokl = insertNumbered(local, localTable("m_SklDokH"), hlavicka);
    for (const QVariantMap& mat : zaznam.material)
        db::insertRecord(local, localTable("m_SklDokR"),
                         {{f("Zn"), f("V")},
                          {f("CDokl"), cDokl},
                          {f("DatumPoh"), udrzba.value(f("Datum"))},
                          {f("KodPol"), mat.value(f("KodMat"))},
                          {f("Vydej"), mat.value(f("Mnozstvi"))},
                          {f("IDstroje"), klic.EvidCisloStroje},
                          {f("IDprof"), klic.DruhUdrzby},
                          {f("ProfPC"), klic.ProfPC}});
}

// Works from the copy in zaznam, so the material is still at hand for the issue slip after its
// rows have been deleted. The m_Udrzby row itself is not touched here.
void dokoncitLokalne(db::Database& local, const ZaznamPrace& zaznam, const std::optional<KlicUdrzby>& klic,
                     bool vydejka, const TPrihlaseni& uzivatel) {
    const QVariantMap& udrzba = zaznam.udrzba;
    // Deleted by the local key, as klic holds the number given in the central database, which may
    // differ.
    for (const char* detail : {"m_UdrzbyMat", "m_UdrzbyPrac", "m_DokProvUdr"})
        deleteRows(local, localTable(detail), keyOfDetails(), localKey(udrzba));
    // MotoHodiny is used here as the PC of the plan row to remove; zero or null means there is no
    // such row.
    const qint64 planPC = udrzba.value(f("MotoHodiny")).toLongLong();
    if (planPC > 0)
        deleteRows(local, localTable("m_Plan"),
                   equals(f("EvidCisloStroje")) + QStringLiteral(" AND ") + equals(f("DruhUdrzby")) +
                       QStringLiteral(" AND ") + equals(f("PC")),
                   {udrzba.value(f("EvidCisloStroje")), udrzba.value(f("DruhUdrzby")), planPC});
    // A positive PorHlas ties the work to a fault report, whose local copy is marked as settled
    // and no longer postponed.
    const qint64 porHlas = udrzba.value(f("PorHlas")).toLongLong();
    if (porHlas > 0)
        updateRows(local, localTable("m_HlaseniVTX"), {{f("Vyrizeno"), true}, {f("Odsunuto"), false}},
                   equals(f("PorHlas")), {porHlas});
    // klic can be empty after an earlier push whose central row is gone; no slip is written then,
    // as there is no key to put on it.
    if (vydejka && klic && !zaznam.material.isEmpty())
        zapsatLokalniVydejku(local, zaznam, *klic, uzivatel);
}

// Whether `path` lies inside `root` once both are cleaned.
bool lieInside(const QString& root, const QString& path) {
    // The closing slash keeps a sibling folder out: with the root /data/doc, the path ../docs/a
    // cleans to /data/docs/a, which does not start with /data/doc/.
    const QString base = QDir::cleanPath(QDir(root).absolutePath()) + QLatin1Char('/');
    return QDir::cleanPath(QDir(root).absoluteFilePath(path)).startsWith(base);
}

} // namespace

QString KlicUdrzby::CisPracPri() const {
    return EvidCisloStroje + QLatin1Char('/') + DruhUdrzby + QLatin1Char('/') + QString::number(ProfPC);
}

// For the folder /doc, machine M1, kind P and number 5 the result is /doc/UDR/STROJ_M1/P_5. An
// empty result means that no folder can be used.
QString slozkaDokumentuPrace(const QString& docPath, const KlicUdrzby& klic) {
    // A machine number or kind with a separator would make folders of its own, even above the document
    // folder.
    const auto separator = [](const QString& name) {
        return name.contains(QLatin1Char('/')) || name.contains(QLatin1Char('\\'));
    };
    if (docPath.isEmpty() || separator(klic.EvidCisloStroje) || separator(klic.DruhUdrzby))
        return {};
    const QString relative = QStringLiteral("UDR/STROJ_") + klic.EvidCisloStroje + QLatin1Char('/') +
                             klic.DruhUdrzby + QLatin1Char('_') + QString::number(klic.ProfPC);
    if (!lieInside(docPath, relative))
        return {};
    return QDir::cleanPath(QDir(docPath).filePath(relative));
}

void zapsatDokumentyPrace(db::Database& central, PushFiles& files, const ZaznamPrace& zaznam,
                          const KlicUdrzby& klic, const QString& docPath) {
    if (zaznam.dokumenty.isEmpty())
        return;
    const QString folder = slozkaDokumentuPrace(docPath, klic);
    const QString ids233 = translations::IDS(f("TfrmMain"), 233);
    // An unusable folder is no error: a message is added and the function returns normally, so the
    // rest of the push can go on without the files.
    if (folder.isEmpty()) {
        pridatZpravu(ids233 + QStringLiteral("UDR/STROJ_") + klic.EvidCisloStroje + QLatin1Char('/') +
                     klic.DruhUdrzby + QLatin1Char('"'));
        return;
    }
    copyPhotos(
        central, files, zaznam.dokumenty, folder, "DokProvUdr",
        {{f("IDstroje"), klic.EvidCisloStroje}, {f("IDprof"), klic.DruhUdrzby}, {f("ProfPC"), klic.ProfPC}});
}

std::optional<OdeslanaPrace> odeslatPraci(db::Database& local, db::Database& central,
                                          const TPrihlaseni& uzivatel, const QString& key,
                                          const CentralniZapisyPrace& zapisy) {
    const ZaznamPrace zaznam = readRecord(local, key);
    // Read once before the push, so that the local finish and the result returned to the caller
    // follow the same setting.
    const bool vydejka = autoVydej(central);
    // Shared by both callbacks below: the first sets it from zapisy, the second replaces it when
    // the push turns out to be an earlier one.
    std::optional<KlicUdrzby> klic;
    const std::optional<PushResult> pushed = pushRow(
        local, central, f("m_Udrzby"), key,
        [&](PushFiles& files) -> std::optional<CentralRow> {
            // Taken before zapisy runs, because a number picked by dalsiKlicPrace is reliable only
            // under the machine lock.
            lockMachine(central, zaznam.udrzba.value(f("EvidCisloStroje")).toString());
            klic = zapisy(zaznam, files);
            if (!klic)
                return std::nullopt;
            // The row number is looked up after the writes, so a key without a central record
            // throws here and the local finish does not follow.
            return CentralRow{f("Udrzby"), cisloRadkuPrace(central, *klic)};
        },
        [&](const PushResult& result) {
            // Must come before dokoncitLokalne, which needs the central key for the issue slip.
            if (result.earlier)
                klic = centralKeyOf(central, result.central.row);
            dokoncitLokalne(local, zaznam, klic, vydejka, uzivatel);
        });
    if (!pushed)
        return std::nullopt;
    OdeslanaPrace odeslana;
    odeslana.push = *pushed;
    odeslana.autoVydej = vydejka;
    // Without a key, klic and maMaterial keep their initial values.
    if (klic) {
        odeslana.klic = *klic;
        // Asks the central table instead of zaznam.material, so the answer reflects what is really
        // stored there, also for an earlier push.
        odeslana.maMaterial =
            !readFields(central, centralTable("UdrzbyMat"), {f("KodMat")}, keyOfDetails(), values(*klic))
                 .isEmpty();
    }
    return odeslana;
}

} // namespace vtx::fieldclient
