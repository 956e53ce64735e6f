/*
 * Builds a data module's datasets from one list and ties them to two databases, a local and a
 * central one. The constructor creates each dataset from its catalogue definition, then sets
 * filters, master links and calculated fields, so this needs no open database. A later bind()
 * hands every listed dataset its database, renews the lookup tables and reads Param. The
 * calculation handlers reach those tables through lookups() and work on an empty set while no
 * central database is bound.
 */
#include "vtx/core/StockCalcFields.h"
#include "vtx/db/Catalogue.h"
#include "vtx/fieldclient/TDMsklad.h"
#include "vtx/platform/Error.h"

namespace vtx::fieldclient {

namespace {

using Member = std::unique_ptr<db::Dataset> TDMsklad::*;

// Decides two things that must agree: the catalogue the definition comes from in makeDataset and
// the database handed over in bind().
enum class Side { Local, Central };

struct DatasetSpec {
    // A pointer to member, so that one loop can assign, bind or collect the datasets without
    // naming them.
    Member member;
    const char* name;
    Side side;
    const char* table;
    const char* index; // empty: the order rows were added in
};

// Several entries open the same table, as tblSklDokH and tblSklDokHgrid do with m_SklDokH, so that
// each keeps its own position, filter and master. Every member that createDatasets() configures
// must be listed here, as it is dereferenced there right after the loop. The order matters only
// for the list that datasets() returns, because links are set once all members exist.
const DatasetSpec kDatasets[] = {
    {&TDMsklad::tblCisSklad, "tblCisSklad", Side::Local, "m_CisSklad", "byCislo"},
    {&TDMsklad::m_CisSklUmist, "m_CisSklUmist", Side::Local, "m_CisSklUmist", "byDefault"},
    {&TDMsklad::tblDruhyPoh, "tblDruhyPoh", Side::Local, "m_DruhyPoh", "byZn"},
    {&TDMsklad::tblInvPoriz, "tblInvPoriz", Side::Local, "m_InvPoriz", "byDefault"},
    {&TDMsklad::tblSkladRights, "tblSkladRights", Side::Local, "m_SkladRights", "byDefault"},
    {&TDMsklad::tblSklDokH, "tblSklDokH", Side::Local, "m_SklDokH", "byCDokl"},
    {&TDMsklad::tblSklDokHgrid, "tblSklDokHgrid", Side::Local, "m_SklDokH", "byCDokl"},
    // byCDokl orders by CDokl, Zn, Sklad and then Por: a document's rows in their order.
    {&TDMsklad::tblSklDokR, "tblSklDokR", Side::Local, "m_SklDokR", "byCDokl"},
    {&TDMsklad::tblSklDokRgrid, "tblSklDokRgrid", Side::Local, "m_SklDokR", "byCDokl"},
    {&TDMsklad::tblMatCisLU, "tblMatCisLU", Side::Local, "m_MatCis", "byKodMat"},

    {&TDMsklad::fftSklDokH, "fftSklDokH", Side::Central, "SklDokH", "byCDokl"},
    {&TDMsklad::SklDokH, "SklDokH", Side::Central, "SklDokH", "byCDokl"},
    {&TDMsklad::fftSklDokHAll, "fftSklDokHAll", Side::Central, "SklDokH", "byCDokl"},
    {&TDMsklad::fftSklDokR, "fftSklDokR", Side::Central, "SklDokR", "byCDokl"},
    {&TDMsklad::SklDokR, "SklDokR", Side::Central, "SklDokR", "byCDokl"},
    {&TDMsklad::tblSklDokRpor, "tblSklDokRpor", Side::Central, "SklDokR", "byCDokl"},
    {&TDMsklad::tblSklDokRminus, "tblSklDokRminus", Side::Central, "SklDokR", "byCdokl&KodPol"},
    {&TDMsklad::tblSklDokRminusLokace, "tblSklDokRminusLokace", Side::Central, "SklDokR", "byLokace"},
    {&TDMsklad::fftSkladStavAll, "fftSkladStavAll", Side::Central, "SkladStav", "byKodMat"},
    {&TDMsklad::nxSkladStavUmistAll, "nxSkladStavUmistAll", Side::Central, "SkladStavUmist", "byDefault"},
    {&TDMsklad::fftMatCis, "fftMatCis", Side::Central, "MatCis", "byKodMat"},
    {&TDMsklad::tblMatCisKontr, "tblMatCisKontr", Side::Central, "MatCis", "byKodMat"},
    {&TDMsklad::fftCisSklad, "fftCisSklad", Side::Central, "CisSklad", "byCislo"},
    {&TDMsklad::tblCisSkladKontr, "tblCisSkladKontr", Side::Central, "CisSklad", "byCislo"},
    {&TDMsklad::tblCisSklad2, "tblCisSklad2", Side::Central, "CisSklad", "byCislo"},
    {&TDMsklad::tblCisSklUmist, "tblCisSklUmist", Side::Central, "CisSklUmist", ""},
    {&TDMsklad::tblDruhyPoh2, "tblDruhyPoh2", Side::Central, "DruhyPoh", "byZn"},
    {&TDMsklad::fftSkladRightsAll, "fftSkladRightsAll", Side::Central, "SkladRights", "byDefault"},
    {&TDMsklad::tblSkladRights2, "tblSkladRights2", Side::Central, "SkladRights", "byDefault"},
    {&TDMsklad::nxInvHl, "nxInvHl", Side::Central, "InvHl", ""},
    {&TDMsklad::nxInvRd, "nxInvRd", Side::Central, "InvRd", "byDefault"},
    {&TDMsklad::nxInvRdUmist, "nxInvRdUmist", Side::Central, "InvRdUmist", "byDefault"},
    {&TDMsklad::fftMessage, "fftMessage", Side::Central, "Message", ""},
    {&TDMsklad::fftMsgTarget, "fftMsgTarget", Side::Central, "MsgTarget", ""},
};

// The definition comes from the catalogue and not from a database, which is why a dataset can be
// built, linked and given handlers before bind().
std::unique_ptr<db::Dataset> makeDataset(const DatasetSpec& spec) {
    const db::Catalogue& catalogue =
        spec.side == Side::Local ? db::Catalogue::local() : db::Catalogue::central();
    auto dataset = std::make_unique<db::Dataset>(catalogue.require(QString::fromLatin1(spec.table)));
    dataset->setObjectName(QString::fromLatin1(spec.name));
    dataset->setIndexName(QString::fromLatin1(spec.index));
    return dataset;
}

// "CDokl;Zn;Sklad" gives three names. Empty parts are kept, so a trailing semicolon would add an
// empty field name.
QStringList fields(const char* joined) {
    return QString::fromLatin1(joined).split(QLatin1Char(';'));
}

// Uses one list for both sides, so it fits only where master and detail call the key columns by
// the same names. The detail comes first in the call.
void link(db::Dataset& detail, db::Dataset& master, const char* joinedFields) {
    detail.setMaster(&master, fields(joinedFields), fields(joinedFields));
}

// Lives as long as the program, because lookups() returns a reference to it.
const core::StockLookups kNoLookups;

} // namespace

TDMsklad::TDMsklad(const TPrihlaseni& prihlaseni, QObject* parent)
    : QObject(parent), prihlaseni_(prihlaseni) {
    setObjectName(QStringLiteral("DMsklad"));
    // Takes only the field list of m_SklDokR and is absent from kDatasets, so neither bind() nor
    // datasets() touches it. Having the same columns as tblSklDokRgrid lets calcLocalRow serve
    // both.
    memSklDokR =
        std::make_unique<db::Dataset>(db::Catalogue::local().require(QStringLiteral("m_SklDokR")).fields);
    memSklDokR->setObjectName(QStringLiteral("memSklDokR"));
    // These three names are written by calcLocalRow; a rename has to be made there and for
    // tblSklDokRgrid too.
    memSklDokR->addCalculatedField(QStringLiteral("NazevMatCalc"), QMetaType::QString);
    memSklDokR->addCalculatedField(QStringLiteral("JednotkaLookUp"), QMetaType::QString);
    memSklDokR->addCalculatedField(QStringLiteral("SumaFakCena"), core::moneyType());
    memSklDokR->setCalcFieldsHandler([this](db::Dataset& ds) { memSklDokRCalcFields(ds); });
    createDatasets();
}

TDMsklad::~TDMsklad() = default;

// Runs once from the constructor. The loop must finish before the rest, which dereferences the new
// members and links them to each other.
void TDMsklad::createDatasets() {
    for (const DatasetSpec& spec : kDatasets)
        this->*spec.member = makeDataset(spec);

    tblCisSklad->setRecordFilter([this](const db::Dataset& ds) { return tblCisSkladFilterRecord(ds); });
    tblCisSklad->setFiltered(true);
    tblSklDokHgrid->setRecordFilter([this](const db::Dataset& ds) { return tblSklDokHgridFilterRecord(ds); });
    // Form and grid have separate header and row pairs, so moving through the grid leaves the
    // document in tblSklDokH where it is.
    link(*tblSklDokR, *tblSklDokH, "CDokl;Zn;Sklad");
    link(*tblSklDokRgrid, *tblSklDokHgrid, "CDokl;Zn;Sklad");
    tblSklDokRgrid->addCalculatedField(QStringLiteral("NazevMatCalc"), QMetaType::QString);
    tblSklDokRgrid->addCalculatedField(QStringLiteral("JednotkaLookUp"), QMetaType::QString);
    tblSklDokRgrid->addCalculatedField(QStringLiteral("SumaFakCena"), core::moneyType());
    tblSklDokRgrid->setCalcFieldsHandler([this](db::Dataset& ds) { tblSklDokRgridCalcFields(ds); });
    tblInvPoriz->addCalculatedField(QStringLiteral("NazevMatCalc"), QMetaType::QString);
    tblInvPoriz->addCalculatedField(QStringLiteral("JednotkaCalc"), QMetaType::QString);
    tblInvPoriz->setCalcFieldsHandler([this](db::Dataset& ds) { tblInvPorizCalcFields(ds); });

    link(*fftSklDokR, *fftSklDokH, "CDokl;Zn;Sklad");
    link(*SklDokR, *SklDokH, "CDokl;Zn;Sklad");
    // A second view of the rows fftSklDokR shows. fftSklDokRNewRecord reads it while fftSklDokR
    // itself stands on the row being added.
    link(*tblSklDokRpor, *fftSklDokH, "CDokl;Zn;Sklad");
    // Follows the current row, not the header: on a row with CDokl 12 and KodPol A it shows all
    // rows of 12 with A, whatever their Umisteni. The next link narrows that to rows with the same
    // Umisteni as well.
    link(*tblSklDokRminus, *fftSklDokR, "CDokl;KodPol");
    link(*tblSklDokRminusLokace, *fftSklDokR, "CDokl;KodPol;Umisteni");
    link(*nxInvRd, *nxInvHl, "PorInv");
    link(*nxInvRdUmist, *nxInvHl, "PorInv");
    // The add and calc functions from core belong together: the first declares the fields that the
    // handler later fills. The same pairing holds for the headers, rows and stock levels below.
    core::addMaterialCalcFields(*fftMatCis);
    fftMatCis->setCalcFieldsHandler([this](db::Dataset& ds) { fftMatCisCalcFields(ds); });
    core::addStockHeaderCalcFields(*fftSklDokH);
    fftSklDokH->setCalcFieldsHandler([this](db::Dataset& ds) { fftSklDokHCalcFields(ds); });
    fftSklDokH->setNewRecordHandler([this](db::Dataset& ds) { fftSklDokHNewRecord(ds); });
    core::addStockRowCalcFields(*fftSklDokR);
    fftSklDokR->setCalcFieldsHandler([this](db::Dataset& ds) { fftSklDokRCalcFields(ds); });
    fftSklDokR->setNewRecordHandler([this](db::Dataset& ds) { fftSklDokRNewRecord(ds); });
    core::addStockLevelCalcFields(*fftSkladStavAll);
    fftSkladStavAll->setCalcFieldsHandler([this](db::Dataset& ds) { fftSkladStavAllCalcFields(ds); });
    fftCisSklad->setRecordFilter([this](const db::Dataset& ds) { return fftCisSkladFilterRecord(ds); });
    fftCisSklad->setFiltered(true);
}

// Either pointer is stored as given and not owned. A null central database is allowed: it drops
// the lookup tables and puts Param back to its defaults.
void TDMsklad::bind(db::Database* local, db::Database* central) {
    for (const DatasetSpec& spec : kDatasets)
        (this->*spec.member)->setDatabase(spec.side == Side::Local ? local : central);
    // Compares with the old central_, so it must precede the assignment below. Binding the same
    // database again keeps the lookup tables already built; another one replaces them, which ends
    // the life of references taken from lookups().
    if (central != central_)
        lookupTables_ = central ? std::make_unique<core::StockLookupTables>(*central) : nullptr;
    local_ = local;
    central_ = central;
    try {
        readParam();
    } catch (const Error&) {
        // A central database that cannot tell its Param yet keeps the defaults; posting reads it again.
        Param = core::StockParams();
    }
}

// The pointers stay owned by this object and follow the order of kDatasets.
QList<db::Dataset*> TDMsklad::datasets() const {
    QList<db::Dataset*> all;
    for (const DatasetSpec& spec : kDatasets)
        all << (this->*spec.member).get();
    return all;
}

// Reads through central_, so bind() sets that first. A read error passes to the caller; only
// bind() turns it into defaults.
void TDMsklad::readParam() {
    Param = central_ ? core::readStockParams(*central_) : core::StockParams();
}

// Do not keep the reference across a bind(), which may destroy the tables behind it.
const core::StockLookups& TDMsklad::lookups() const {
    return lookupTables_ ? lookupTables_->lookups() : kNoLookups;
}

// Takes the document by CDokl alone, without Zn or Sklad. Unlike the lookups it has no empty
// fallback: without a central database it throws, so a missing connection cannot pass for a sum of
// zero.
core::StockDocumentSums TDMsklad::ffqSumFak(qint64 CDokl) const {
    if (!central_)
        throw Error(ErrorCode::InvalidState,
                    QStringLiteral("ffqSumFak: the central database is not connected"));
    return core::sumStockDocument(*central_, CDokl);
}

} // namespace vtx::fieldclient
