/*
 * Formats a failed Pohyby row as text in two shapes, a semicolon-separated line and a labelled
 * notice of several lines; both convert the row's values with csvValue and end with the error
 * texts.
 */
#include "vtx/appserver/TerminalRowReport.h"

#include "vtx/core/CsvValues.h"
#include "vtx/core/CsvWriter.h"
#include "vtx/db/Catalogue.h"

namespace vtx::appserver {

namespace {

QString shown(const QVariantMap& row, const char* field) {
    return core::csvValue(row.value(QLatin1String(field)));
}

} // namespace

// Takes the fields in catalogue order and stops after Error. A semicolon follows each field, so
// fields A, B and Error written as 1, 2 and 0 give "1;2;0;" with the texts directly behind.
QString terminalErrorLine(const QVariantMap& Pohyby, const QString& texts) {
    QString line;
    for (const db::FieldDef& field : db::Catalogue::central().require(QStringLiteral("Pohyby")).fields) {
        line += core::csvField(core::csvValue(Pohyby.value(field.name))) + QLatin1Char(';');
        if (field.name == QLatin1String("Error"))
            break;
    }
    return line + texts;
}

// The row holds only codes, so the caller looks up both names. An empty name leaves its place
// blank, but the label stays.
QString terminalErrorNotice(const QVariantMap& Pohyby, const QString& workerName, const QString& materialName,
                            const QString& texts) {
    const QString lfCr = QStringLiteral("\n\r");
    return QStringLiteral("DocId:") + shown(Pohyby, "DOCID") + lfCr + QStringLiteral("Řádek:") +
           shown(Pohyby, "CISLO") + lfCr + QStringLiteral("Pohyb:") + shown(Pohyby, "TYPPOH") + lfCr +
           QStringLiteral("DatPoh CasPoh:") + shown(Pohyby, "DATPOH") + QLatin1Char(' ') +
           shown(Pohyby, "SKKCASPOH") + lfCr + QStringLiteral("KodUzv:") + shown(Pohyby, "KODUZV") +
           QLatin1Char(' ') + workerName + lfCr + QStringLiteral("Sklad:") + shown(Pohyby, "KODSKL") + lfCr +
           QStringLiteral("KodMat:") + shown(Pohyby, "EANKOD") + lfCr + QStringLiteral("NazevMat:") +
           materialName + lfCr + QStringLiteral("Umisteni:") + shown(Pohyby, "KODLOK") + lfCr +
           QStringLiteral("SklKam:") + shown(Pohyby, "KODSKLKAM") + lfCr + QStringLiteral("UmisteniKam:") +
           shown(Pohyby, "KODLOKKAM") + lfCr + QStringLiteral("Pocet:") + shown(Pohyby, "MNOZ") + lfCr +
           texts;
}

} // namespace vtx::appserver
