#include "vtx/fieldclient/DataVersion.h"

#include "vtx/core/MessageBoxes.h"
#include "vtx/fieldclient/TDMcheckTableNX3.h"
#include "vtx/platform/RegistryKey.h"
#include "vtx/translations/MessageTable.h"

namespace vtx::fieldclient {

namespace {

const QString kVerze = QStringLiteral("lVerze_Caption");
const QString kDatVerze = QStringLiteral("lDatVerze_Caption");
const QString kTitle = QStringLiteral("KivoVTX - upgrade");
const QString kCrLf = QStringLiteral("\r\n");

// The data version's boxes are the main form's.
QString IDS(int id) {
    return translations::IDS(QStringLiteral("TfrmMain"), id);
}

const VerzeDat kVychozi{QStringLiteral("16.03"), QDate(2016, 7, 15)};

QDate storedDate(const QString& text) {
    const QString trimmed = text.trimmed();
    const QDate iso = QDate::fromString(trimmed, Qt::ISODate);
    return iso.isValid() ? iso : QDate::fromString(trimmed, QStringLiteral("d.M.yyyy"));
}

} // namespace

QString VerzeDat::text() const {
    return Verze + QStringLiteral(" (") + Datum.toString(QStringLiteral("dd.MM.yyyy")) + QLatin1Char(')');
}

VerzeDat verzeProgramu() {
    return {QStringLiteral("19.03"), QDate(2019, 9, 30)};
}

VerzeDat nacistVerziDat(const QString& key) {
    const RegistryKey store(key);
    const QDate datum = storedDate(store.readString(kDatVerze).value_or(QString()));
    if (!datum.isValid())
        return kVychozi;
    return {store.readString(kVerze).value_or(kVychozi.Verze), datum};
}

void ulozitVerziDat(const QString& key, const VerzeDat& verze) {
    RegistryKey store(key);
    store.writeString(kVerze, verze.Verze);
    store.writeString(kDatVerze, verze.Datum.toString(Qt::ISODate));
    store.flush();
}

void KontrolaVerzeDat(TDMcheckTableNX3& kontrola) {
    const QDate stored = nacistVerziDat(kontrola.settingsKey()).Datum;
    const QDate own = verzeProgramu().Datum;
    if (stored > own) {
        core::showError(kTitle, IDS(749) + kCrLf + IDS(750));
        if (kontrola.terminate)
            kontrola.terminate();
    } else if (stored < own || !kontrola.KontrolaTabulek(true)) {
        // The stored version belongs to this terminal, not to the working copy it now opens (another alias, a
        // replaced file, a new database chosen with F10): the tables themselves decide as well.
        core::showInformation(kTitle, IDS(752) + kCrLf + IDS(753));
        kontrola.KontrolaTabulek(false);
    }
}

} // namespace vtx::fieldclient
