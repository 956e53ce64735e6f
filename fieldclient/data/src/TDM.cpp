/*
 * The data module sets up its in-memory and table datasets, hands out the session records and runs
 * direct queries on the local or central database. The constructor needs no database, but the
 * query methods raise InvalidState until theirs is bound. The session records fall back to default
 * ones until setEnvironment supplies them.
 */
#include "vtx/fieldclient/TDM.h"

#include "vtx/db/SqlDialect.h"
#include "vtx/platform/Error.h"

#include <functional>

namespace vtx::fieldclient {

namespace {

// The query's name goes into the message, so that the error tells which call came too early.
db::Database& requireDatabase(db::Database* database, const char* query) {
    if (!database)
        throw Error(
            ErrorCode::InvalidState,
            QStringLiteral("%1: the data module is not bound to its database").arg(QLatin1String(query)));
    return *database;
}

db::FieldDef field(const char* name, db::FieldType type, int size = 0, bool required = false) {
    db::FieldDef def;
    def.name = QString::fromLatin1(name);
    def.type = type;
    def.size = size;
    def.required = required;
    return def;
}

} // namespace

TDM::TDM(QObject* parent) : QObject(parent) {
    setObjectName(QStringLiteral("DM"));
    memUdrzbyMat = new db::Dataset(
        {field("KodMat", db::FieldType::ShortString, 40, true), field("Mnozstvi", db::FieldType::Double)},
        this);
    memUdrzbyMat->setObjectName(QStringLiteral("memUdrzbyMat"));
    memUdrzbyMat->addCalculatedField(QStringLiteral("NazevMatCalc"), QMetaType::QString);
    // Binding the module leaves the dataset as the handler's one open argument.
    memUdrzbyMat->setCalcFieldsHandler(std::bind_front(&TDM::memUdrzbyMatCalcFields, this));
    // A machine held aside with the fields of the machine table.
    memStroje = new db::Dataset(db::Catalogue::local().require(QStringLiteral("m_Stroje")).fields, this);
    memStroje->setObjectName(QStringLiteral("memStroje"));
    createTableDatasets();
}

void TDM::setEnvironment(Environment environment) {
    environment_ = std::move(environment);
}

// The fallback is static because a reference is returned: it must outlive the call. Callers
// therefore need no null check before anyone has logged in.
const TPrihlaseni& TDM::prihlaseni() const {
    static const TPrihlaseni nobody;
    return environment_.Prihlaseni ? *environment_.Prihlaseni : nobody;
}

const TInstalace& TDM::instalace() const {
    static const TInstalace plain;
    return environment_.Instalace ? *environment_.Instalace : plain;
}

QSqlQuery TDM::qMatCis(const QString& sql, const QVariantList& params) const {
    return requireDatabase(local_, "qMatCis").exec(sql, params);
}

QSqlQuery TDM::qMatCis2(const QString& sql, const QVariantList& params) const {
    return requireDatabase(central_, "qMatCis2").exec(sql, params);
}

// Lists EvidCislo of the m_InvRd rows whose JeInv is false and whose PorInv equals that of the
// current tblInvHl row. The result thus depends on where tblInvHl stands at the time of the call.
QStringList TDM::qInvRd() const {
    db::Database& database = requireDatabase(local_, "qInvRd");
    const db::TableDef& table = db::Catalogue::local().require(QStringLiteral("m_InvRd"));
    const db::SqlDialect& dialect = database.dialect();
    const auto column = [](const char* name) { return db::SqlDialect::quote(QString::fromLatin1(name)); };
    QSqlQuery q =
        database.prepare(QStringLiteral("select %1 from %2 B where B.%3 = :JeInv AND B.%4 = :PorInv")
                             .arg(column("EvidCislo"), column("m_InvRd"), column("JeInv"), column("PorInv")));
    const QVariant porInv =
        tblInvHl && tblInvHl->isActive() ? tblInvHl->value(QStringLiteral("PorInv")) : QVariant();
    // Both values go through the dialect with their field definitions, so that they are compared
    // in the form in which the engine stores them. EvidCislo takes the opposite way below, through
    // fromStorage.
    q.bindValue(QStringLiteral(":JeInv"), dialect.toStorage(*table.field(QStringLiteral("JeInv")), false));
    q.bindValue(QStringLiteral(":PorInv"), dialect.toStorage(*table.field(QStringLiteral("PorInv")), porInv));
    database.exec(q);
    const db::FieldDef& evidCislo = *table.field(QStringLiteral("EvidCislo"));
    QStringList machines;
    while (q.next())
        machines << dialect.fromStorage(evidCislo, q.value(0)).toString();
    return machines;
}

} // namespace vtx::fieldclient
