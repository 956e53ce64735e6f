#include "RegistryStore.h"
#include "vtx/db/Database.h"

#include <QSqlQuery>

namespace vtx::db {

namespace {

// Roles reach the registry and the messages only through these functions, which run with their owner's
// rights: a role registers and unregisters its own connection alone, and every message names the role that
// sent it. The search path is fixed so that no caller's schema or temporary table can stand in for ours.
QStringList statements(const QString& schema) {
    const QString definer =
        QStringLiteral("SECURITY DEFINER SET search_path = %1, pg_temp").arg(SqlDialect::quote(schema));
    return {
        QStringLiteral("CREATE TABLE IF NOT EXISTS vtx_client_registry (backend_pid integer PRIMARY KEY, "
                       "backend_start timestamptz, name text NOT NULL, flag boolean NOT NULL, "
                       "host text NOT NULL, process_id bigint NOT NULL, registered_at timestamptz NOT NULL)"),
        // Where an older program created the table, its start column refused the null that a backend of
        // another role shows to an owner without the right to read every role's activity.
        QStringLiteral("ALTER TABLE vtx_client_registry ALTER COLUMN backend_start DROP NOT NULL"),
        QStringLiteral("REVOKE ALL ON vtx_client_registry FROM PUBLIC"),
        QStringLiteral("CREATE TABLE IF NOT EXISTS vtx_messages (id bigint GENERATED ALWAYS AS IDENTITY "
                       "PRIMARY KEY, sender text NOT NULL, recipient text NOT NULL, message text NOT NULL, "
                       "sent_at timestamptz NOT NULL)"),
        QStringLiteral("REVOKE ALL ON vtx_messages FROM PUBLIC"),
        QStringLiteral(
            "CREATE OR REPLACE FUNCTION vtx_register_client(client_name text, client_flag boolean, "
            "client_host text, client_process bigint) RETURNS void LANGUAGE sql %1 AS $f$ "
            "INSERT INTO vtx_client_registry (backend_pid, backend_start, name, flag, host, process_id, "
            "registered_at) VALUES (pg_backend_pid(), (SELECT backend_start FROM pg_stat_activity "
            "WHERE pid = pg_backend_pid()), client_name, client_flag, client_host, client_process, now()) "
            "ON CONFLICT (backend_pid) DO UPDATE SET backend_start = excluded.backend_start, "
            "name = excluded.name, flag = excluded.flag, host = excluded.host, "
            "process_id = excluded.process_id, registered_at = excluded.registered_at $f$")
            .arg(definer),
        QStringLiteral(
            "CREATE OR REPLACE FUNCTION vtx_unregister_client() RETURNS void LANGUAGE sql %1 AS $f$ "
            "DELETE FROM vtx_client_registry WHERE backend_pid = pg_backend_pid() $f$")
            .arg(definer),
        // A row is live while its backend runs. The backend's start time tells it from a later backend that
        // got the same pid where the owner may see that time; otherwise the pid alone decides, and rows of
        // ended backends are dropped at every listing, which keeps that window short.
        QStringLiteral(
            "CREATE OR REPLACE FUNCTION vtx_registered_clients() RETURNS TABLE (client_name text, "
            "client_flag boolean, client_host text, client_process bigint, client_backend integer, "
            "client_since timestamptz) LANGUAGE plpgsql %1 AS $f$ BEGIN "
            "DELETE FROM vtx_client_registry r WHERE NOT EXISTS (SELECT 1 FROM pg_stat_activity a "
            "WHERE a.pid = r.backend_pid AND (a.backend_start IS NULL OR r.backend_start IS NULL "
            "OR a.backend_start = r.backend_start)); "
            "RETURN QUERY SELECT r.name, r.flag, r.host, r.process_id, r.backend_pid, r.registered_at "
            "FROM vtx_client_registry r ORDER BY r.registered_at, r.backend_pid; END $f$")
            .arg(definer),
        // Messages live a day: long enough for every listener to read its own, short enough to stay small.
        QStringLiteral(
            "CREATE OR REPLACE FUNCTION vtx_send_message(message_recipient text, message_text text) "
            "RETURNS bigint LANGUAGE plpgsql %1 AS $f$ DECLARE sent bigint; BEGIN "
            "DELETE FROM vtx_messages WHERE sent_at < now() - interval '1 day'; "
            "INSERT INTO vtx_messages (sender, recipient, message, sent_at) VALUES (session_user, "
            "coalesce(message_recipient, ''), message_text, clock_timestamp()) RETURNING id INTO sent; "
            "PERFORM pg_notify('vtx_messages', sent::text); RETURN sent; END $f$")
            .arg(definer),
        QStringLiteral(
            "CREATE OR REPLACE FUNCTION vtx_message(message_id bigint) RETURNS TABLE (message_sender "
            "text, message_recipient text, message_text text, message_sent timestamptz) "
            "LANGUAGE sql STABLE %1 AS $f$ SELECT m.sender, m.recipient, m.message, m.sent_at "
            "FROM vtx_messages m WHERE m.id = message_id $f$")
            .arg(definer),
        // Every role that may connect to the database runs a terminal or the server; the site decides who
        // connects, so the functions are open to all of them.
        QStringLiteral("GRANT EXECUTE ON FUNCTION vtx_register_client(text, boolean, text, bigint), "
                       "vtx_unregister_client(), vtx_registered_clients(), vtx_send_message(text, text), "
                       "vtx_message(bigint) TO PUBLIC"),
    };
}

} // namespace

void installPostgresRegistry(Database& db) {
    QSqlQuery q = db.exec(QStringLiteral("SELECT current_schema()"));
    const QString schema = q.next() ? q.value(0).toString() : QStringLiteral("public");
    q.finish();
    for (const QString& sql : statements(schema))
        db.exec(sql).finish();
}

} // namespace vtx::db
