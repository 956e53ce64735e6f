#pragma once

// The central database of a benchmark: a SQLite file in a folder, or a database of its own on the PostgreSQL
// test cluster (VTX_TEST_PGHOST, VTX_TEST_PGPORT, VTX_TEST_PGUSER), dropped again at the end.

#include "vtx/db/Database.h"

#include <QString>
#include <memory>

namespace vtx::bench {

class ScratchCentral {
public:
    // `name` names the PostgreSQL database (the process id is added) or the SQLite file in `folder`.
    ScratchCentral(bool onPostgres, const QString& folder, const QString& name);
    ~ScratchCentral();
    ScratchCentral(const ScratchCentral&) = delete;
    ScratchCentral& operator=(const ScratchCentral&) = delete;

    // libpq's connection string of the PostgreSQL database, for a raw side.
    QByteArray pgConninfo() const;
    // The SQLite file, for a raw side.
    const QString& sqliteFile() const { return sqliteFile_; }

    const bool postgres;
    std::unique_ptr<db::Database> db;

private:
    std::unique_ptr<db::Database> admin() const;

    QString host_;
    int port_ = 0;
    db::Credentials credentials_;
    QString pgName_;
    QString sqliteFile_;
};

} // namespace vtx::bench
