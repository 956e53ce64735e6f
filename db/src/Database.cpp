/*
 * Opens SQLite files and PostgreSQL databases and runs statements and transactions on them,
 * turning driver errors into Error codes. A Database is a light handle on a shared
 * PhysicalConnection: opening the same SQLite path again reuses the connection, while each
 * PostgreSQL open makes a new one. Handles on one connection therefore share its transaction,
 * counted by begin and commit and voided for all of them by one rollback. Statements settle the
 * connection's stream before they run, and failures go through raise, which picks LinkLost, Busy
 * or Sql.
 */
#include "vtx/db/Database.h"

#include "LeadingRowsKept.h"
#include "PhysicalConnection.h"
#include "PostgresHandle.h"
#include "SqliteHandle.h"
#include "vtx/db/CzechCollation.h"
#include "vtx/platform/Error.h"
#include "vtx/platform/PrivateFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSqlDriver>
#include <QSqlError>
#include <atomic>
#include <libpq-fe.h>
#include <sqlite3.h>

namespace vtx::db {

namespace {

// Qt finds connections by name, and adding one under a used name would replace the open one, so
// each gets its own number.
QString nextConnectionName() {
    static std::atomic<int> counter{0};
    return QStringLiteral("vtx-%1").arg(++counter);
}

// Weak pointers, so the map does not keep a file open: when the last Database on it goes, the
// entry expires and the next open starts afresh.
QHash<QString, std::weak_ptr<PhysicalConnection>>& sqliteConnections() {
    static QHash<QString, std::weak_ptr<PhysicalConnection>> map;
    return map;
}

bool isLostLink(const QSqlDatabase& db, Engine engine, const QSqlError& error) {
    const QString code = error.nativeErrorCode();
    if (engine == Engine::Sqlite) {
        // Extended result codes hold the primary code in the low byte: a failed read reports 266,
        // and 266 & 0xff is 10, SQLITE_IOERR.
        const int primary = code.toInt() & 0xff;
        return primary == SQLITE_IOERR || primary == SQLITE_CANTOPEN;
    }
    if (code.startsWith(QLatin1String("08")) || code == QLatin1String("57P01") ||
        code == QLatin1String("57P02") || code == QLatin1String("57P03"))
        return true;
    // A broken link may fail a statement without any of the codes above, so libpq's own view of
    // the connection decides.
    PGconn* conn = postgresHandle(db);
    return !conn || PQstatus(conn) == CONNECTION_BAD;
}

// Another connection holds the file's write lock (SQLite) or a lock on the table (PostgreSQL).
bool isBusy(Engine engine, const QSqlError& error) {
    const QString code = error.nativeErrorCode();
    if (engine == Engine::Sqlite) {
        const int primary = code.toInt() & 0xff;
        return primary == SQLITE_BUSY || primary == SQLITE_LOCKED;
    }
    return code == QLatin1String("55P03");
}

// Statements a connection keeps prepared at most.
constexpr qsizetype kKeptStatements = 500;

// DDL: a kept statement over the table could read columns of another type, which PostgreSQL refuses.
bool changesStructure(const QString& sql) {
    // Only the start of the text is looked at, after leading blanks and in either case. DDL passed
    // to exec must therefore not begin with an SQL comment, or the kept statements survive it.
    const QString start = sql.trimmed().left(6);
    return start.compare(QLatin1String("CREATE"), Qt::CaseInsensitive) == 0 ||
           start.left(5).compare(QLatin1String("ALTER"), Qt::CaseInsensitive) == 0 ||
           start.left(4).compare(QLatin1String("DROP"), Qt::CaseInsensitive) == 0;
}

// The drivers take a text as a C string: a NUL inside would cut it short, on PostgreSQL in the middle of the
// statement.
void requireNoNul(const QSqlQuery& q) {
    // Only text values are tested; byte arrays may hold zeros, as they are passed with their
    // length.
    for (const QVariant& value : q.boundValues())
        if (value.typeId() == QMetaType::QString && value.toString().contains(QChar(0)))
            throw Error(
                ErrorCode::General,
                QStringLiteral("A text value holds a NUL character, which the database does not take."));
}

} // namespace

QString localSocketFolder() {
    // Only a PGHOST that begins with "/" names a socket folder; a host name in it is ignored here.
    const QString env = qEnvironmentVariable("PGHOST");
    return env.startsWith(QLatin1Char('/')) ? env : QStringLiteral("/var/run/postgresql");
}

bool ConnectionSettings::isEmbedded() const {
    const QString name = serverName.trimmed();
    return name.isEmpty() || name.compare(QLatin1String("local server"), Qt::CaseInsensitive) == 0;
}

PhysicalConnection::PhysicalConnection(QString name, Engine e, QString path, QString desc)
    : connectionName(std::move(name)), engine(e), filePath(std::move(path)), description(std::move(desc)) {
}

PhysicalConnection::~PhysicalConnection() {
    {
        // The inner block ends this handle before removeDatabase runs; Qt expects no live copy of
        // a connection that is being removed.
        QSqlDatabase db = QSqlDatabase::database(connectionName, false);
        if (openLogical_ > 0)
            db.exec(QStringLiteral("ROLLBACK"));
        db.close();
    }
    QSqlDatabase::removeDatabase(connectionName);
    // The kept statements end with the session; with the driver gone they ask no server (perhaps one whose
    // link is lost) to release them.
    kept.clear();
}

std::shared_ptr<PhysicalConnection> PhysicalConnection::findSqlite(const QString& path) {
    // Gives null both for a path never opened and for one whose connection has since closed.
    return sqliteConnections().value(path).lock();
}

void PhysicalConnection::rememberSqlite(const QString& path, const std::shared_ptr<PhysicalConnection>& c) {
    sqliteConnections().insert(path, c);
}

// Only the first of the nested transactions sends BEGIN. With two handles on one file the count
// goes to 2; the first commit lowers it to 1 and sends nothing, the second reaches 0 and sends
// COMMIT. The returned generation tells each handle later whether its transaction still exists.
quint64 PhysicalConnection::begin(const Database& owner) {
    // IMMEDIATE takes SQLite's write lock at once, so a busy file is reported here and not at some
    // later write. If this throws, the count below stays unchanged.
    if (openLogical_ == 0)
        owner.exec(engine == Engine::Sqlite ? QStringLiteral("BEGIN IMMEDIATE") : QStringLiteral("BEGIN"));
    ++openLogical_;
    return generation_;
}

void PhysicalConnection::commit(const Database& owner, quint64 generation) {
    // A rollback by one handle raises the generation, so the other learns here that its writes are
    // gone instead of believing them stored.
    if (generation != generation_)
        throw Error(
            ErrorCode::InvalidState,
            QStringLiteral(
                "the transaction on %1 was already rolled back by the other database on the same file")
                .arg(description));
    if (--openLogical_ > 0)
        return;
    // Raised before COMMIT is sent, so the old number is void whether or not it succeeds.
    ++generation_;
    try {
        owner.exec(QStringLiteral("COMMIT"));
    } catch (...) {
        // A failed COMMIT can leave the transaction open. This goes straight to the driver, which
        // does not throw, so the first error is the one the caller gets.
        QSqlDatabase::database(connectionName, false).exec(QStringLiteral("ROLLBACK"));
        throw;
    }
}

void PhysicalConnection::rollback(const Database& owner, quint64 generation) {
    // The other handle already ended this transaction; a newer one on the connection must not be
    // undone by a late rollback.
    if (generation != generation_ || openLogical_ == 0)
        return;
    // The count drops to zero at once, not by one: the engine undoes the writes of all handles
    // together. State is updated before the statement, so it holds even when ROLLBACK throws.
    openLogical_ = 0;
    ++generation_;
    prepared = false; // DDL rolls back on PostgreSQL, the prepared collation and functions with it
    owner.exec(QStringLiteral("ROLLBACK"));
}

PhysicalConnection& physicalConnection(const Database& db) {
    return *db.physical_;
}

Database::Database(std::shared_ptr<PhysicalConnection> physical) : physical_(std::move(physical)) {
}

Database::~Database() {
    if (inTransaction_) {
        try {
            rollback();
        } catch (...) {
            // the connection is going away; the engine drops the transaction with it
        }
    }
}

std::unique_ptr<Database> Database::open(const ConnectionSettings& s, const Credentials& credentials,
                                         const QString& dataFolder, MissingFile missing) {
    // The alias is the database name on a server and the file name otherwise: "firma" opens
    // firma.db in the data folder.
    const QString alias = s.alias.trimmed();
    if (alias.isEmpty())
        throw Error(ErrorCode::ConnectionFailed, QStringLiteral("no database alias is set"));
    // The alias names a file in the data folder, and folders beside it: a path would lead outside.
    if (alias.contains(QLatin1Char('/')) || alias == QLatin1String(".") || alias == QLatin1String(".."))
        throw Error(
            ErrorCode::ConnectionFailed,
            QStringLiteral("the database alias \"%1\" is not a plain name (no \"/\", not \".\" or \"..\")")
                .arg(alias));
    if (s.isEmbedded())
        return openSqliteFile(QDir(dataFolder).filePath(alias + QStringLiteral(".db")), missing);
    if (s.port <= 0 || s.port > 65535)
        throw Error(
            ErrorCode::ConnectionFailed,
            QStringLiteral("port %1 of server %2 is out of range (1-65535)").arg(s.port).arg(s.serverName));
    const QString name = s.serverName.trimmed();
    // In a name such as "main@box" only the part after the first "@" is the host.
    const qsizetype at = name.indexOf(QLatin1Char('@'));
    QString host = at >= 0 ? name.mid(at + 1) : name;
    // libpq takes a host that begins with "/" as a socket folder. The port still counts, as it is
    // part of the socket's name.
    if (s.protocol == 1)
        host = localSocketFolder();
    return openPostgres(host, s.port, alias, credentials);
}

std::unique_ptr<Database> Database::openSqliteFile(const QString& path, MissingFile missing) {
    const QFileInfo info(path);
    if (missing == MissingFile::Refuse && !info.exists())
        throw Error(ErrorCode::ConnectionFailed,
                    QStringLiteral("the database %1 does not exist").arg(info.absoluteFilePath()));
    const QString canonical = info.absoluteFilePath();
    // The new handle shares the connection and any transaction open on it; the setup below is
    // already done.
    if (auto existing = PhysicalConnection::findSqlite(canonical))
        return std::unique_ptr<Database>(new Database(existing));
    if (!makePrivateFolder(info.absolutePath()))
        throw Error(ErrorCode::ConnectionFailed,
                    QStringLiteral("cannot create the folder %1").arg(info.absolutePath()));
    // SQLite gives a new file the umask's mode and its -wal and -shm the file's own; the file holds the
    // users' password hashes.
    QFile(canonical).open(QIODevice::WriteOnly | QIODevice::NewOnly,
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner);

    const QString desc = QStringLiteral("SQLite %1").arg(canonical);
    // Made before the Qt connection is added, so that a throw further down closes and removes that
    // connection through its destructor.
    auto physical =
        std::make_shared<PhysicalConnection>(nextConnectionName(), Engine::Sqlite, canonical, desc);
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), physical->connectionName);
    db.setDatabaseName(canonical);
    // In milliseconds: a statement waits up to ten seconds for another connection's lock before it
    // fails as busy.
    db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=10000"));
    if (!db.open())
        throw Error(ErrorCode::ConnectionFailed,
                    QStringLiteral("cannot open %1: %2").arg(desc, db.lastError().text()));
    sqlite3* handle = sqliteHandle(db);
    if (!handle)
        throw Error(ErrorCode::ConnectionFailed,
                    QStringLiteral("the SQLite driver gives no handle for %1").arg(desc));
    // Has to precede statements that touch columns or indexes using CZECH_CI, which SQLite could
    // not compare otherwise.
    registerCzechCollation(handle);
    registerRowKept(handle);
    std::unique_ptr<Database> result(new Database(physical));
    try {
        result->exec(QStringLiteral("PRAGMA journal_mode=WAL")).finish();
        // SQLite opens a file without reading it, so one that is no database shows itself only at
        // a read. finish() releases the statement and its read lock.
        result->exec(QStringLiteral("SELECT count(*) FROM sqlite_master")).finish();
    } catch (const Error& e) {
        throw Error(ErrorCode::ConnectionFailed, QStringLiteral("%1 is not a usable database").arg(canonical),
                    std::current_exception());
    }
    // Done last, so that later opens can't pick up a connection that failed its checks.
    PhysicalConnection::rememberSqlite(canonical, physical);
    return result;
}

std::unique_ptr<Database> Database::openPostgres(const QString& host, int port, const QString& database,
                                                 const Credentials& credentials) {
    const QString desc = QStringLiteral("PostgreSQL %1 on %2:%3").arg(database, host).arg(port);
    auto physical =
        std::make_shared<PhysicalConnection>(nextConnectionName(), Engine::Postgres, QString(), desc);
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), physical->connectionName);
    db.setHostName(host);
    db.setPort(port);
    db.setDatabaseName(database);
    // An empty user or password is left unset, and libpq falls back on its own defaults.
    if (!credentials.user.isEmpty())
        db.setUserName(credentials.user);
    if (!credentials.password.isEmpty())
        db.setPassword(credentials.password);
    db.setConnectOptions(QStringLiteral("connect_timeout=5"));
    // Numeric values arrive as text and so are not rounded through a double.
    db.setNumericalPrecisionPolicy(QSql::HighPrecision);
    if (!db.open())
        throw Error(
            ErrorCode::ConnectionFailed,
            QStringLiteral("cannot connect to %1: %2").arg(desc, db.lastError().databaseText().trimmed()));
    std::unique_ptr<Database> result(new Database(physical));
    result->exec(QStringLiteral("SET client_min_messages = warning")).finish();
    return result;
}

std::unique_ptr<Database> Database::openSeparateConnection() const {
    if (engine() != Engine::Postgres)
        throw Error(ErrorCode::InvalidState,
                    QStringLiteral("%1 has no separate connections").arg(description()));
    // Takes host, port and login from the open connection. The new one has its own session, so its
    // transactions are independent of this one's.
    const QSqlDatabase main = connection();
    return openPostgres(main.hostName(), main.port(), main.databaseName(),
                        {main.userName(), main.password()});
}

const SqlDialect& Database::dialect() const {
    return SqlDialect::of(physical_->engine);
}

QSqlDatabase Database::connection() const {
    return QSqlDatabase::database(physical_->connectionName, false);
}

QString Database::description() const {
    return physical_->description;
}

QString Database::filePath() const {
    return physical_->filePath;
}

void Database::startTransaction() {
    if (inTransaction_)
        throw Error(ErrorCode::InvalidState,
                    QStringLiteral("%1 is already in a transaction").arg(description()));
    generation_ = physical_->begin(*this);
    // Set only after begin succeeds; otherwise a later rollback would act on a transaction this
    // handle never had.
    inTransaction_ = true;
}

void Database::commit() {
    if (!inTransaction_)
        throw Error(ErrorCode::InvalidState,
                    QStringLiteral("%1 has no transaction to commit").arg(description()));
    // Cleared first: when the commit throws, the transaction is already over and the destructor
    // must not try to roll it back.
    inTransaction_ = false;
    physical_->commit(*this, generation_);
}

void Database::rollback() {
    if (!inTransaction_)
        return;
    inTransaction_ = false;
    physical_->rollback(*this, generation_);
}

QSqlQuery Database::prepare(const QString& sql) const {
    physical_->settleStream();
    QSqlQuery q(connection());
    // Rows can be read once, in order, so the driver need not hold the whole result.
    q.setForwardOnly(true);
    if (!q.prepare(sql))
        raise(q.lastError(), sql);
    return q;
}

void Database::exec(QSqlQuery& q) const {
    requireNoNul(q);
    physical_->settleStream();
    if (!q.exec())
        raise(q.lastError(), q.lastQuery());
}

QSqlQuery Database::exec(const QString& sql, const QVariantList& params) const {
    physical_->settleStream();
    // Dropped before the statement runs, and only from the cache: a caller still holding one keeps
    // it alive.
    if (changesStructure(sql))
        physical_->kept.clear();
    QSqlQuery q(connection());
    q.setForwardOnly(true);
    // Without parameters the text goes to the engine directly; otherwise it is prepared, bound by
    // position and run through the overload that checks for NUL.
    if (params.isEmpty()) {
        if (!q.exec(sql))
            raise(q.lastError(), sql);
        return q;
    }
    if (!q.prepare(sql))
        raise(q.lastError(), sql);
    for (const QVariant& p : params)
        q.addBindValue(p);
    exec(q);
    return q;
}

std::shared_ptr<QSqlQuery> Database::kept(const QString& sql) const {
    physical_->settleStream(); // releasing a kept statement is a statement too
    QHash<QString, std::shared_ptr<QSqlQuery>>& kept = physical_->kept;
    if (const auto found = kept.constFind(sql); found != kept.constEnd())
        return *found;
    // The texts are made of catalogue names with the values bound, so they are few; texts made of values
    // would fill the server with statements.
    if (kept.size() >= kKeptStatements)
        kept.clear();
    // Prepared before it is inserted, so a text the engine refuses leaves no entry.
    auto query = std::make_shared<QSqlQuery>(prepare(sql));
    kept.insert(sql, query);
    return query;
}

// Calls with the same text share one statement, so running it again ends the reading of an earlier
// result. Values are bound by position over those of the last run; pass one for each placeholder,
// or an old value stays in force.
KeptQuery Database::execKept(const QString& sql, const QVariantList& params) const {
    std::shared_ptr<QSqlQuery> q = kept(sql);
    for (qsizetype i = 0; i < params.size(); ++i)
        q->bindValue(int(i), params[i]);
    exec(*q);
    return KeptQuery(std::move(q));
}

// Runs once per connection, not per handle. The flag is set after the last statement and cleared
// by a rollback, so the statements must bear being run again.
void Database::ensurePrepared() {
    if (physical_->prepared)
        return;
    for (const QString& sql : dialect().prepareDatabase())
        exec(sql).finish();
    physical_->prepared = true;
}

QStringList Database::tableNames() const {
    if (engine() == Engine::Sqlite)
        return connection().tables(QSql::Tables);
    // Qt's PostgreSQL driver leaves out tables whose names begin with "Inv" (InvHl, InvRd are ours).
    QSqlQuery q = exec(QStringLiteral("SELECT table_name FROM information_schema.tables WHERE table_schema = "
                                      "current_schema() AND table_type = 'BASE TABLE' ORDER BY table_name"));
    QStringList names;
    while (q.next())
        names << q.value(0).toString();
    return names;
}

bool Database::tableExists(const QString& table) const {
    if (engine() == Engine::Sqlite) {
        // Case is ignored, so a hit may be spelled differently from the name asked for.
        const KeptQuery q = execKept(
            QStringLiteral("SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = ? COLLATE NOCASE"),
            {table});
        return q->next();
    }
    const KeptQuery q = execKept(
        QStringLiteral("SELECT 1 FROM information_schema.tables WHERE table_schema = current_schema() "
                       "AND lower(table_name) = lower(?)"),
        {table});
    return q->next();
}

void Database::checkLink() const {
    // On systems that let an open file be deleted, SQLite goes on working with it and the SELECT
    // below would succeed, so the path itself is tested.
    if (engine() == Engine::Sqlite && !QFileInfo::exists(filePath()))
        throw Error(ErrorCode::LinkLost, QStringLiteral("the database file %1 is gone").arg(filePath()));
    exec(QStringLiteral("SELECT 1")).finish();
}

void Database::raise(const QSqlError& error, const QString& context) const {
    const QSqlDatabase db = connection();
    // All three texts go in with one arg call, so a "%1" inside the SQL is not taken for a
    // placeholder. The statement is cut to 300 characters.
    const QString text =
        QStringLiteral("%1: %2 [%3]").arg(description(), error.text().trimmed(), context.left(300));
    ErrorCode code = ErrorCode::Sql;
    // A lost link is tested first, so it wins over Busy. This function does not return.
    if (isLostLink(db, engine(), error))
        code = ErrorCode::LinkLost;
    else if (isBusy(engine(), error))
        code = ErrorCode::Busy;
    throw Error(code, text);
}

TransactionGuard::~TransactionGuard() {
    if (!done_) {
        try {
            db_.rollback();
        } catch (...) {
            // a failed rollback leaves nothing for us to do; the engine discards the transaction
        }
    }
}

void TransactionGuard::commit() {
    // Set before the commit: if that throws, the transaction has already ended and the destructor
    // has nothing to undo.
    done_ = true;
    db_.commit();
}

} // namespace vtx::db
