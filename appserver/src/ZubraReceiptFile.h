#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QVariantMap>

namespace vtx::appserver {

// A purchase-receipts file of the business system, converted whole before anything is staged.
struct ZubraReceiptFile {
    // One map per receipt line by its Pohyby field (CISOBJ, EANKOD, Nazev, CISPOL, MNOZ, Cena, KODSKL,
    // KODLOK, CISRAD, CASPOH, KODUZV) and DATPOH made of CISRAD; the title line is left out.
    QList<QVariantMap> rows;
    // Empty when every line converted; else what is wrong with the first line that did not.
    QString failure;
};

// Reads a receipts file (cp1250; ";" between values, optionally quoted; its first line holds titles). A
// date CISRAD that is not YYYY-MM-DD refuses the line, as its DATPOH cannot be made.
ZubraReceiptFile parseZubraReceiptFile(const QString& fileName, const QByteArray& bytes);

} // namespace vtx::appserver
