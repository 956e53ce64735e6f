#pragma once

#include "vtx/db/Catalogue.h"
#include "vtx/db/Currency.h"
#include "vtx/db/Database.h"
#include "vtx/db/Dataset.h"
#include "vtx/db/Structure.h"
#include "vtx/gridkit/TableExportRequest.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

namespace vtx::test {

// A table with a field of every kind and two rows: one full of awkward values (Czech letters, ";", '"', a
// line break, a code with leading zeros), one with an empty text and nulls elsewhere.
inline const db::TableDef& sampleTable() {
    static const db::Catalogue catalogue = db::Catalogue::parse(QStringLiteral(R"(table Vzorek
  ID AI
  Nazev S60
  Kod S10
  Aktivni B
  Bajt U8
  Slovo U16
  Dlouhe U32
  Kratke I16
  Cele I32
  Cislo F
  Cena C
  Kdy DT
  Den D
  Cas T
  Poznamka M
  Zivotnost S20
)"),
                                                                QStringLiteral("sample"));
    return catalogue.tables().front();
}

inline const QString kAwkwardText = QStringLiteral("Žluťoučký kůň; \"x\"\nřádek");

inline void fillSample(db::Database& db) {
    db::createTable(db, sampleTable());
    db::Dataset table(db, sampleTable());
    table.open();
    table.append();
    const QVariantList values{1,
                              kAwkwardText,
                              QStringLiteral("00123"),
                              true,
                              200,
                              60000,
                              qlonglong(4000000000),
                              -5,
                              -100000,
                              3.25,
                              QVariant::fromValue(*db::Currency::fromString(QStringLiteral("12.5"))),
                              QDateTime(QDate(2024, 1, 31), QTime(7, 5, 9)),
                              QDate(2024, 2, 29),
                              QTime(7, 5, 9),
                              QStringLiteral("Dlouhá poznámka"),
                              QStringLiteral("dvacet let")};
    for (int i = 0; i < values.size(); ++i)
        table.setValue(sampleTable().fields[i].name, values[i]);
    table.post();
    table.append();
    table.setValue(QStringLiteral("ID"), 2);
    table.setValue(QStringLiteral("Nazev"), QString(""));
    table.post();
}

// The dialog's rows over the sample: every field, a long Czech title, and a row whose field does not exist.
inline QList<gridkit::ExportColumn> sampleColumns() {
    return {{"ID", "ID"},
            {"Nazev", "Název"},
            {"Kod", "Kód"},
            {"Aktivni", "Aktivní"},
            {"Bajt", "Bajt"},
            {"Slovo", "Slovo"},
            {"Dlouhe", "Dlouhé"},
            {"Kratke", "Krátké"},
            {"Cele", "Celé"},
            {"Cislo", "Číslo"},
            {"Cena", "Cena"},
            {"Kdy", "Kdy"},
            {"Den", "Den"},
            {"Cas", "Čas"},
            {"Poznamka", "Poznámka"},
            {"Zivotnost", "Předpokládaná životnost"},
            {"Chybi", "Navíc"}};
}

inline db::FieldDef field(const char* name, db::FieldType type, int size = 0) {
    db::FieldDef f;
    f.name = QString::fromLatin1(name);
    f.type = type;
    f.size = size;
    return f;
}

inline QByteArray fileBytes(const QString& path) {
    QFile file(path);
    file.open(QIODevice::ReadOnly);
    return file.readAll();
}

// What a reader script prints for the file, run with the system's python.
inline QString pythonOutput(const char* script, const QString& path) {
    QProcess python;
    python.start(QStringLiteral("/usr/bin/python3"), {QStringLiteral("-c"), QString::fromUtf8(script), path});
    python.waitForFinished(60000);
    EXPECT_EQ(python.exitCode(), 0) << python.readAllStandardError().toStdString();
    return QString::fromUtf8(python.readAllStandardOutput());
}

} // namespace vtx::test
