#include "vtx/core/StockPosting.h"

#include "KeyedRows.h"
#include "StockLevelBook.h"
#include "vtx/core/StockDocumentSums.h"
#include "vtx/core/StockRowValues.h"
#include "vtx/db/Catalogue.h"
#include "vtx/db/RowInserter.h"
#include "vtx/platform/Error.h"
#include "vtx/translations/MessageTable.h"

#include <QHash>

namespace vtx::core {

namespace {

QString q(const char* identifier) {
    return db::SqlDialect::quote(QLatin1String(identifier));
}

// A value in a check's bracket as it is shown for editing.
QString shown(double value) {
    return QString::number(value, 'g', 15);
}
QString bracket(const QString& x) {
    return QStringLiteral(" [") + x + QStringLiteral("]");
}

// The rows of a table read into maps by field name, as the program holds them.
QList<QVariantMap> readRows(db::Database& db, const QString& table, const QString& where,
                            const QVariantList& params, const QString& orderBy = {}) {
    const db::TableDef& def =
        (table.startsWith(QLatin1String("m_")) ? db::Catalogue::local() : db::Catalogue::central())
            .require(table);
    QStringList columns;
    for (const db::FieldDef& field : def.fields)
        columns << db::SqlDialect::quote(field.name);
    QString sql = QStringLiteral("SELECT %1 FROM %2 WHERE %3")
                      .arg(columns.join(QStringLiteral(", ")), db::SqlDialect::quote(table), where);
    if (!orderBy.isEmpty())
        sql += QStringLiteral(" ORDER BY ") + orderBy;
    QSqlQuery query = db.exec(sql, params);
    QList<QVariantMap> rows;
    while (query.next()) {
        QVariantMap row;
        for (int i = 0; i < def.fields.size(); ++i)
            row.insert(def.fields[i].name, db.dialect().fromStorage(def.fields[i], query.value(i)));
        rows << row;
    }
    return rows;
}

QVariant stored(db::Database& db, const QString& table, const QString& field, const QVariant& value) {
    return db.dialect().toStorage(*db::Catalogue::central().require(table).field(field), value);
}

// The switches and the counter of the central Param row, read under the posting lock.
struct PostingParams {
    QVariant rowId;
    bool JeInventura = false, JeInventuraSK = false, JeUzaverka = false;
    bool SledSkladLokace = false, PovolMinusStav = false, VydejUdrAktDat = false, JeFIFO = false;
    bool JeUcoSkl = false;
    QString AktUcoSklDokl, ImplDruhPohybu;
    qint64 CisSkladDokl = 0;
};

PostingParams lockAndReadParam(db::Database& central, int lockWaitMs) {
    if (!central.inTransaction())
        throw Error(ErrorCode::InvalidState,
                    QStringLiteral("a stock posting needs a transaction on %1").arg(central.description()));
    for (const QString& statement : central.dialect().lockRowsStatements(QStringLiteral("Param"), lockWaitMs))
        central.exec(statement).finish();
    const QString rowId = db::SqlDialect::quote(central.dialect().rowIdColumn());
    const db::TableDef& table = db::Catalogue::central().require(QStringLiteral("Param"));
    const QStringList fields{"JeInventura",    "JeInventuraSK",  "JeUzaverka",  "SledSkladLokace",
                             "PovolMinusStav", "VydejUdrAktDat", "JeFIFO",      "JeUcoSkl",
                             "AktUcoSklDokl",  "ImplDruhPohybu", "CisSkladDokl"};
    QStringList columns;
    for (const QString& field : fields)
        columns << db::SqlDialect::quote(field);
    QSqlQuery query = central.exec(QStringLiteral("SELECT %1, %2 FROM %3 ORDER BY %1 LIMIT 1")
                                       .arg(rowId, columns.join(QStringLiteral(", ")), q("Param")));
    if (!query.next())
        throw Error(ErrorCode::NotFound, QStringLiteral("the central Param row is missing"));
    const auto value = [&](int i) {
        return central.dialect().fromStorage(*table.field(fields[i]), query.value(i + 1));
    };
    PostingParams p;
    p.rowId = query.value(0);
    p.JeInventura = value(0).toBool();
    p.JeInventuraSK = value(1).toBool();
    p.JeUzaverka = value(2).toBool();
    p.SledSkladLokace = value(3).toBool();
    p.PovolMinusStav = value(4).toBool();
    p.VydejUdrAktDat = value(5).toBool();
    p.JeFIFO = value(6).toBool();
    p.JeUcoSkl = value(7).toBool();
    p.AktUcoSklDokl = value(8).toString();
    p.ImplDruhPohybu = value(9).toString();
    p.CisSkladDokl = value(10).toLongLong();
    return p;
}

void setWhenNotEmpty(QVariantMap& row, const QString& field, const QVariant& value) {
    if (!value.toString().isEmpty())
        row[field] = value;
}

} // namespace

StockPostingTexts stockPostingTexts(const translations::MessageTable& table) {
    return {table.text(1178), table.text(1179), table.text(1180), table.text(1181),
            table.text(1186), table.text(1194), table.text(323)};
}

// The central tables one posting reads and writes, and what it read of them.
struct StockPosting::Frame {
    explicit Frame(db::Database& central)
        : levels(central, QStringLiteral("SkladStav"), {QStringLiteral("KodMat"), QStringLiteral("CisSklad")},
                 storeLevelFields()),
          locations(central, QStringLiteral("SkladStavUmist"),
                    {QStringLiteral("KodMat"), QStringLiteral("CisSklad"), QStringLiteral("Umisteni")},
                    locationLevelFields()),
          materials(central, QStringLiteral("MatCis"), {QStringLiteral("KodMat")},
                    materialTotalFields() << QStringLiteral("JinyKodMat") << QStringLiteral("Specifikace")),
          stores(central, db::Catalogue::central().require(QStringLiteral("CisSklad")),
                 {QStringLiteral("Cislo")}, {}),
          storeLocations(central, db::Catalogue::central().require(QStringLiteral("CisSklUmist")),
                         {QStringLiteral("Sklad"), QStringLiteral("Kod")}, {}) {}

    bool storeExists(const QString& sklad) {
        const auto found = knownStores.constFind(sklad);
        if (found != knownStores.constEnd())
            return *found;
        return *knownStores.insert(sklad, stores.exists({sklad}));
    }
    bool locationExists(const QString& sklad, const QString& umisteni) {
        const QString key = sklad + QChar(0x1f) + umisteni;
        const auto found = knownLocations.constFind(key);
        if (found != knownLocations.constEnd())
            return *found;
        return *knownLocations.insert(key, storeLocations.exists({sklad, umisteni}));
    }
    // StavPredLookUp: the stock of the material in the store, or at its location while locations are kept.
    double stockBefore(const QString& kod, const QString& sklad, const QString& umisteni, bool perLocation) {
        const StockLevelRow* row =
            perLocation ? locations.find({kod, sklad, umisteni}) : levels.find({kod, sklad});
        return row ? roundQuantity(row->value(QStringLiteral("Mnozstvi")).toDouble()) : 0;
    }

    StockLevelBook levels;
    StockLevelBook locations;
    StockLevelBook materials;
    KeyedRows stores;
    KeyedRows storeLocations;
    QHash<QString, bool> knownStores;
    QHash<QString, bool> knownLocations;
};

StockPosting::StockPosting(const StockPoster& poster) : poster_(poster) {
}

bool StockPosting::VystavPrijemku(const LocalStockDocument& document) {
    return post(StockDocumentKind::Receipt, document, nullptr);
}

bool StockPosting::VystavVydejku(const LocalStockDocument& document) {
    return post(StockDocumentKind::Issue, document, nullptr);
}

bool StockPosting::VystavPrevodku(const LocalStockDocument& document) {
    return post(StockDocumentKind::Transfer, document, nullptr);
}

bool StockPosting::VystavVydejkuUdrzby(const MaintenanceIssue& issue) {
    return post(StockDocumentKind::Issue, {}, &issue);
}

bool StockPosting::refuse(const QString& zprava) {
    ZpravaSynch_ = zprava;
    poster_.registerClient(false);
    return false;
}

bool StockPosting::post(StockDocumentKind kind, const LocalStockDocument& document,
                        const MaintenanceIssue* issue) {
    db::Database& central = *poster_.central;
    db::Database& local = *poster_.local;
    ZpravaSynch_.clear();
    poster_.registerClient(true);

    // The lock comes before anything else is read, so that what follows reads what the last poster left.
    const PostingParams param = lockAndReadParam(central, poster_.lockWaitMs);
    if (param.JeInventura || param.JeInventuraSK || param.JeUzaverka)
        return refuse({});

    QVariantMap udrzba;
    QVariantMap localHeader;
    if (issue) {
        const QList<QVariantMap> found =
            readRows(central, QStringLiteral("Udrzby"),
                     QStringLiteral("%1 = ? AND %2 = ? AND %3 = ?")
                         .arg(q("EvidCisloStroje"), q("DruhUdrzby"), q("ProfPC")),
                     {issue->EvidCisloStroje, issue->DruhUdrzby, issue->ProfPC});
        if (found.isEmpty())
            return refuse(poster_.texts.workRecordMissing + QLatin1Char(' ') + issue->EvidCisloStroje +
                          QLatin1Char('/') + issue->DruhUdrzby + QLatin1Char('/') +
                          QString::number(issue->ProfPC));
        udrzba = found.first();
        const QList<QVariantMap> headers = readRows(
            local, QStringLiteral("m_SklDokH"),
            QStringLiteral("%1 = ? AND %2 = ? AND %3 = ?").arg(q("IDstroje"), q("IDprof"), q("ProfPC")),
            {issue->EvidCisloStroje, issue->DruhUdrzby, issue->ProfPC}, q("CDokl"));
        if (headers.isEmpty())
            return false;
        localHeader = headers.first();
    } else {
        const QList<QVariantMap> headers = readRows(
            local, QStringLiteral("m_SklDokH"), QStringLiteral("%1 = ?").arg(q("CDokl")), {document.CDokl});
        if (headers.isEmpty())
            throw Error(ErrorCode::NotFound,
                        QStringLiteral("the saved stock document %1 is missing").arg(document.CDokl));
        localHeader = headers.first();
        if (stockDocumentKind(localHeader.value(QStringLiteral("Zn")).toString()) != kind)
            throw Error(ErrorCode::InvalidState,
                        QStringLiteral("the saved stock document %1 is of another kind").arg(document.CDokl));
    }
    const LocalStockDocument localDocument{localHeader.value(QStringLiteral("CDokl")).toLongLong()};
    const QString zn = localHeader.value(QStringLiteral("Zn")).toString();
    const QList<QVariantMap> localRows = readRows(
        local, QStringLiteral("m_SklDokR"),
        QStringLiteral("%1 = ? AND %2 = ? AND COALESCE(%3, '') = ?").arg(q("CDokl"), q("Zn"), q("Sklad")),
        {localDocument.CDokl, zn, localHeader.value(QStringLiteral("Sklad")).toString()},
        QStringLiteral("%1, %2").arg(q("Por"), q("KodPol")));

    // A document left under the temporary number by a posting that did not finish.
    for (const char* table : {"SklDokR", "SklDokH"})
        central
            .exec(QStringLiteral("DELETE FROM %1 WHERE %2 = ?").arg(q(table), q("CDokl")),
                  {scratchDocumentNumber})
            .finish();

    // The header as built before its number (steps 5 and 11).
    const QDateTime today(poster_.now.date(), QTime(0, 0));
    QVariantMap header;
    header[QStringLiteral("Zn")] = zn;
    header[QStringLiteral("Zapsal")] = poster_.JmenoUIS;
    if (param.JeUcoSkl)
        header[QStringLiteral("Uco")] = param.AktUcoSklDokl;
    switch (kind) {
    case StockDocumentKind::Receipt:
        header[QStringLiteral("DatumPoh")] = today;
        header[QStringLiteral("Sklad")] = localHeader.value(QStringLiteral("Sklad"));
        header[QStringLiteral("DrP")] = localHeader.value(QStringLiteral("DrP"));
        header[QStringLiteral("NaklStred")] = localHeader.value(QStringLiteral("NaklStred"));
        header[QStringLiteral("VS")] = localHeader.value(QStringLiteral("VS"));
        header[QStringLiteral("Dim1")] = localHeader.value(QStringLiteral("VS"));
        break;
    case StockDocumentKind::Issue:
        header[QStringLiteral("DatumPoh")] =
            issue && !param.VydejUdrAktDat ? localHeader.value(QStringLiteral("DatumPoh")) : QVariant(today);
        header[QStringLiteral("Sklad")] =
            issue ? QVariant(issue->Sklad) : localHeader.value(QStringLiteral("Sklad"));
        header[QStringLiteral("DrP")] =
            issue ? QVariant(param.ImplDruhPohybu) : localHeader.value(QStringLiteral("DrP"));
        setWhenNotEmpty(header, QStringLiteral("NaklStred"), localHeader.value(QStringLiteral("NaklStred")));
        if (issue)
            for (const char* field : {"IDstroje", "IDprof", "ProfPC"})
                header[QLatin1String(field)] = localHeader.value(QLatin1String(field));
        break;
    case StockDocumentKind::Transfer:
        header[QStringLiteral("DatumPoh")] = localHeader.value(QStringLiteral("DatumPoh"));
        header[QStringLiteral("Sklad")] = localHeader.value(QStringLiteral("Sklad"));
        header[QStringLiteral("SklKam")] = localHeader.value(QStringLiteral("SklKam"));
        header[QStringLiteral("DrP")] = localHeader.value(QStringLiteral("DrP"));
        break;
    case StockDocumentKind::Other:
        throw Error(ErrorCode::InvalidState, QStringLiteral("a stock document of kind \"%1\"").arg(zn));
    }
    const QString sklad = header.value(QStringLiteral("Sklad")).toString();
    const QString sklKam = header.value(QStringLiteral("SklKam")).toString();

    // The rows as built under the temporary number (step 6), priced from the stock as it is now.
    Frame frame(central);
    QList<QVariantMap> rows;
    int por = 0;
    for (const QVariantMap& localRow : localRows) {
        QVariantMap row;
        row[QStringLiteral("Zn")] = zn;
        row[QStringLiteral("KodPol")] = localRow.value(QStringLiteral("KodPol"));
        row[QStringLiteral("DatumPoh")] = header.value(QStringLiteral("DatumPoh"));
        row[QStringLiteral("Sklad")] = sklad;
        row[QStringLiteral("DrP")] = header.value(QStringLiteral("DrP"));
        row[QStringLiteral("Por")] = ++por;
        // What a row does not move is 0, as a new row's defaults have it.
        for (const char* field : {"Prijem", "Vydej", "Prevod"})
            row[QLatin1String(field)] = 0.0;
        row[QStringLiteral("FakCena")] = QVariant::fromValue(db::Currency());
        if (param.JeUcoSkl)
            row[QStringLiteral("Uco")] = param.AktUcoSklDokl;
        if (kind == StockDocumentKind::Receipt)
            row[QStringLiteral("Dim1")] = header.value(QStringLiteral("Dim1"));
        if (kind != StockDocumentKind::Transfer)
            setWhenNotEmpty(row, QStringLiteral("NaklStred"), header.value(QStringLiteral("NaklStred")));
        const QString kod = row.value(QStringLiteral("KodPol")).toString();
        switch (kind) {
        case StockDocumentKind::Receipt:
            row[QStringLiteral("Prijem")] = localRow.value(QStringLiteral("Prijem")).toDouble();
            row[QStringLiteral("FakCena")] = localRow.value(QStringLiteral("FakCena"));
            row[QStringLiteral("CenaMJ")] = localRow.value(QStringLiteral("FakCena"));
            break;
        case StockDocumentKind::Issue:
            row[QStringLiteral("Vydej")] = localRow.value(QStringLiteral("Vydej")).toDouble();
            break;
        default:
            row[QStringLiteral("Prevod")] = localRow.value(QStringLiteral("Prevod")).toDouble();
            row[QStringLiteral("SklKam")] = sklKam;
            setWhenNotEmpty(row, QStringLiteral("UmisteniKam"),
                            localRow.value(QStringLiteral("UmisteniKam")));
            break;
        }
        if (kind != StockDocumentKind::Receipt)
            if (const StockLevelRow* level = frame.levels.find({kod, sklad}))
                row[QStringLiteral("CenaMJ")] = level->value(QStringLiteral("Cena"));
        setWhenNotEmpty(row, QStringLiteral("Umisteni"), localRow.value(QStringLiteral("Umisteni")));
        if (issue)
            for (const char* field : {"IDstroje", "IDprof", "ProfPC"})
                row[QLatin1String(field)] = header.value(QLatin1String(field));
        rows << row;
    }

    // The checks (step 7) read the stock before the document; the first row that fails refuses it.
    const auto moved = [&](const QVariantMap& row) {
        return movedQuantity(kind, {row.value(QStringLiteral("Prijem")).toDouble(),
                                    row.value(QStringLiteral("Vydej")).toDouble(),
                                    row.value(QStringLiteral("Prevod")).toDouble()});
    };
    const auto sameMaterial = [&](const QVariantMap& a, const QVariantMap& b) {
        return a.value(QStringLiteral("KodPol")) == b.value(QStringLiteral("KodPol")) &&
               (!param.SledSkladLokace || a.value(QStringLiteral("Umisteni")).toString() ==
                                              b.value(QStringLiteral("Umisteni")).toString());
    };
    for (const QVariantMap& row : rows) {
        const QString kod = row.value(QStringLiteral("KodPol")).toString();
        const QString umisteni = row.value(QStringLiteral("Umisteni")).toString();
        const double quantity = moved(row);
        QString text;
        if (!frame.storeExists(sklad))
            text += poster_.texts.storeMissing + bracket(sklad);
        if (kind == StockDocumentKind::Transfer && !frame.storeExists(sklKam))
            text += QStringLiteral("SkladKam neexistuje.");
        if (kind == StockDocumentKind::Transfer && quantity == 0)
            text += QStringLiteral("Nulové množství.");
        if (quantity < 0)
            text += poster_.texts.negativeQuantity + bracket(kod + QLatin1Char(' ') + shown(quantity));
        if (param.SledSkladLokace && !frame.locationExists(sklad, umisteni))
            text += poster_.texts.locationMissing + bracket(umisteni);
        if (kind == StockDocumentKind::Transfer && param.SledSkladLokace) {
            const QString umisteniKam = row.value(QStringLiteral("UmisteniKam")).toString();
            if (!frame.locationExists(sklKam, umisteniKam))
                text += QStringLiteral("UmisteniKam neexistuje.") + bracket(umisteniKam);
        }
        if (kind != StockDocumentKind::Receipt) {
            const double before = frame.stockBefore(kod, sklad, umisteni, param.SledSkladLokace);
            const double after = roundQuantity(before - quantity);
            if (before == 0 && after < 0 && (kind == StockDocumentKind::Transfer || !param.PovolMinusStav)) {
                text += poster_.texts.notInStore + bracket(kod);
            } else {
                double sum = 0;
                int count = 0;
                for (const QVariantMap& other : rows)
                    if (sameMaterial(row, other)) {
                        sum += moved(other);
                        ++count;
                    }
                if (after < 0 || (count > 1 && roundQuantity(before - sum) < 0))
                    text += (kind == StockDocumentKind::Issue
                                 ? poster_.texts.notEnough
                                 : QStringLiteral(
                                       "Položka převodky se po zafixování dostane do záporného stavu!")) +
                            bracket(kod + QStringLiteral(" : ") + shown(quantity));
            }
        }
        if (!text.isEmpty())
            return refuse(text);
    }
    if (rows.isEmpty())
        return refuse({});

    // The number, taken under the lock (step 9). A document that already carries it was numbered by a
    // poster outside this rule; a second document under the same number is refused instead.
    const qint64 n = param.CisSkladDokl;
    if (KeyedRows(central, db::Catalogue::central().require(QStringLiteral("SklDokH")),
                  {QStringLiteral("CDokl")}, {})
            .exists({n}))
        return refuse(poster_.texts.busy);

    // Each row with the stock as the rows before it left it (step 12), then the stock changed for it
    // (the order of the level rules).
    for (QVariantMap& row : rows) {
        const QString kod = row.value(QStringLiteral("KodPol")).toString();
        const QString umisteni = row.value(QStringLiteral("Umisteni")).toString();
        const QString umisteniKam = row.value(QStringLiteral("UmisteniKam")).toString();
        const double quantity = moved(row);
        row[QStringLiteral("CDokl")] = n;
        const double before = frame.stockBefore(kod, sklad, umisteni, param.SledSkladLokace);
        row[QStringLiteral("StavPred")] = before;
        row[QStringLiteral("StavPo")] =
            roundQuantity(kind == StockDocumentKind::Receipt ? before + quantity : before - quantity);
        const StockLevelRow* levelBefore = frame.levels.find({kod, sklad});
        if (kind == StockDocumentKind::Receipt)
            row[QStringLiteral("AktCenaPredFix")] =
                levelBefore ? levelBefore->value(QStringLiteral("Cena")) : QVariant();
        if (kind == StockDocumentKind::Transfer) {
            const double beforeKam = frame.stockBefore(kod, sklKam, umisteniKam, param.SledSkladLokace);
            row[QStringLiteral("StavPredKam")] = beforeKam;
            row[QStringLiteral("StavPoKam")] = roundQuantity(beforeKam + quantity);
        }

        const StockLevelRow* material = frame.materials.find({kod});
        StockMovement movement;
        movement.kind = kind;
        movement.KodPol = kod;
        movement.Sklad = sklad;
        movement.SklKam = sklKam;
        movement.Umisteni = umisteni;
        movement.UmisteniKam = umisteniKam;
        movement.q = quantity;
        movement.v = quantityTimesPrice(quantity, row.value(kind == StockDocumentKind::Receipt
                                                                ? QStringLiteral("FakCena")
                                                                : QStringLiteral("CenaMJ"))
                                                      .value<db::Currency>());
        movement.JinyKodPol = material ? material->value(QStringLiteral("JinyKodMat")).toString() : QString();
        movement.Specifikace =
            material ? material->value(QStringLiteral("Specifikace")).toString() : QString();
        movement.DatumPoh = row.value(QStringLiteral("DatumPoh")).toDateTime();

        const bool in = kind == StockDocumentKind::Receipt;
        if (StockLevelRow* level = frame.levels.change({kod, sklad}, in))
            changeStoreLevel(*level, movement, StockSide::Source);
        if (kind == StockDocumentKind::Transfer)
            changeStoreLevel(*frame.levels.change({kod, sklKam}, true), movement, StockSide::Target);
        if (param.SledSkladLokace) {
            if (StockLevelRow* level = frame.locations.change({kod, sklad, umisteni}, in))
                changeLocationLevel(*level, movement, StockSide::Source);
            if (kind == StockDocumentKind::Transfer)
                changeLocationLevel(*frame.locations.change({kod, sklKam, umisteniKam}, true), movement,
                                    StockSide::Target);
        }
        if (kind != StockDocumentKind::Transfer)
            if (StockLevelRow* totals = frame.materials.change({kod}, false)) {
                changeMaterialTotals(*totals, movement);
                if (in && param.JeFIFO)
                    row[QStringLiteral("PrijPC")] = nextReceiptNumber(*totals);
            }
    }
    // The rows go in with the fields they were given; the others keep their defaults.
    QStringList rowFields;
    for (const QVariantMap& row : rows)
        for (auto field = row.constBegin(); field != row.constEnd(); ++field)
            if (!rowFields.contains(field.key()))
                rowFields << field.key();
    db::RowInserter rowInserter(central, db::Catalogue::central().require(QStringLiteral("SklDokR")),
                                rowFields);
    for (const QVariantMap& row : rows) {
        QVariantList values;
        for (const QString& field : rowFields)
            values << row.value(field);
        rowInserter.insert(values);
    }
    rowInserter.finish();
    frame.levels.write();
    frame.locations.write();
    frame.materials.write();

    // The header with its number and totals (step 11).
    const StockDocumentSums sums = sumStockDocument(central, n);
    header[QStringLiteral("CDokl")] = n;
    header[QStringLiteral("DatCasFixace")] = poster_.now;
    switch (kind) {
    case StockDocumentKind::Receipt:
        header[QStringLiteral("SumFakCena")] = QVariant::fromValue(sums.Prijem);
        header[QStringLiteral("SumCenaMJ")] = QVariant::fromValue(sums.Prijem);
        break;
    case StockDocumentKind::Issue:
        header[QStringLiteral("SumCenaMJ")] = QVariant::fromValue(sums.Vydej);
        break;
    default:
        header[QStringLiteral("SumCenaMJ")] = QVariant::fromValue(sums.Prevod);
        break;
    }
    db::insertRecord(central, db::Catalogue::central().require(QStringLiteral("SklDokH")), header);

    if (issue) {
        // The material of the maintenance: its rows get the price and the document, the record its costs.
        const QVariantList key{udrzba.value(QStringLiteral("EvidCisloStroje")),
                               udrzba.value(QStringLiteral("DruhUdrzby")),
                               udrzba.value(QStringLiteral("ProfPC"))};
        const QString ofRecord =
            QStringLiteral("%1 = ? AND %2 = ? AND %3 = ?").arg(q("IDstroje"), q("IDprof"), q("ProfPC"));
        const QString order = QStringLiteral("%1, %2, %3").arg(q("KodMat"), q("CisZadanky"), q("KodModul"));
        const QString rowId = db::SqlDialect::quote(central.dialect().rowIdColumn());
        for (const QVariantMap& row : rows) {
            QSqlQuery first =
                central.exec(QStringLiteral("SELECT %1 FROM %2 WHERE %3 AND %4 = ? ORDER BY %5 LIMIT 1")
                                 .arg(rowId, q("UdrzbyMat"), ofRecord, q("KodMat"), order),
                             key + QVariantList{row.value(QStringLiteral("KodPol"))});
            if (!first.next())
                continue;
            const QVariant id = first.value(0);
            first.finish();
            central
                .exec(QStringLiteral("UPDATE %1 SET %2 = ?, %3 = ? WHERE %4 = ?")
                          .arg(q("UdrzbyMat"), q("CenaMJ"), q("CisVyd"), rowId),
                      {stored(central, QStringLiteral("UdrzbyMat"), QStringLiteral("CenaMJ"),
                              row.value(QStringLiteral("CenaMJ"))),
                       n, id})
                .finish();
        }
        db::Currency costs;
        for (const QVariantMap& material : readRows(central, QStringLiteral("UdrzbyMat"), ofRecord, key))
            costs =
                costs + quantityTimesPrice(material.value(QStringLiteral("Mnozstvi")).toDouble(),
                                           material.value(QStringLiteral("CenaMJ")).value<db::Currency>());
        central
            .exec(QStringLiteral("UPDATE %1 SET %2 = ? WHERE %3")
                      .arg(q("Udrzby"), q("MatNaklady"),
                           QStringLiteral("%1 = ? AND %2 = ? AND %3 = ?")
                               .arg(q("EvidCisloStroje"), q("DruhUdrzby"), q("ProfPC"))),
                  QVariantList{stored(central, QStringLiteral("Udrzby"), QStringLiteral("MatNaklady"),
                                      QVariant::fromValue(costs))} +
                      key)
            .finish();
    }

    // The counter, last (step 13).
    central
        .exec(QStringLiteral("UPDATE %1 SET %2 = ? WHERE %3 = ?")
                  .arg(q("Param"), q("CisSkladDokl"), db::SqlDialect::quote(central.dialect().rowIdColumn())),
              {n + 1, param.rowId})
        .finish();
    postedNumber_ = n;
    postedLocal_ = localDocument;
    return true;
}

void deleteLocalStockDocument(db::Database& local, const LocalStockDocument& document) {
    QSqlQuery header = local.exec(QStringLiteral("SELECT %1, COALESCE(%2, '') FROM %3 WHERE %4 = ?")
                                      .arg(q("Zn"), q("Sklad"), q("m_SklDokH"), q("CDokl")),
                                  {document.CDokl});
    if (!header.next())
        return;
    const QVariantList key{document.CDokl, header.value(0), header.value(1)};
    header.finish();
    local
        .exec(QStringLiteral("DELETE FROM %1 WHERE %2 = ? AND %3 = ? AND COALESCE(%4, '') = ?")
                  .arg(q("m_SklDokR"), q("CDokl"), q("Zn"), q("Sklad")),
              key)
        .finish();
    local
        .exec(QStringLiteral("DELETE FROM %1 WHERE %2 = ?").arg(q("m_SklDokH"), q("CDokl")), {document.CDokl})
        .finish();
}

namespace {

// Runs the routine in a transaction of the central database of its own and commits it when the routine
// posted; false when it refused, rolled back.
bool postCentrally(db::Database& central, StockPosting& posting,
                   const std::function<bool(StockPosting&)>& routine) {
    // On SQLite the posting lock is the immediate transaction: its wait ends here.
    db::TransactionGuard transaction(central);
    if (!routine(posting))
        return false;
    transaction.commit();
    return true;
}

} // namespace

StockPostingResult postStockDocument(const StockPoster& poster,
                                     const std::function<bool(StockPosting&)>& routine) {
    StockPosting posting(poster);
    StockPostingResult result;
    try {
        const bool posted = postCentrally(*poster.central, posting, routine);
        if (posted) {
            db::TransactionGuard local(*poster.local);
            deleteLocalStockDocument(*poster.local, posting.postedLocalDocument());
            local.commit();
        }
        result.outcome = posted ? StockPostingOutcome::Posted : StockPostingOutcome::Refused;
        result.ZpravaSynch = posting.ZpravaSynch();
        result.CDokl = posting.postedNumber();
    } catch (const Error& e) {
        poster.registerClient(false);
        // Only the posting lock waits; a Busy after the central commit would be a failure like any other.
        if (e.code() != ErrorCode::Busy || posting.postedNumber() != 0)
            throw;
        result.outcome = StockPostingOutcome::Busy;
        result.ZpravaSynch = poster.texts.busy;
        return result;
    } catch (...) {
        poster.registerClient(false);
        throw;
    }
    poster.registerClient(false);
    return result;
}

} // namespace vtx::core
