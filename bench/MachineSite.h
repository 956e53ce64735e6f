#pragma once

// The site the machine benchmarks share: 100,000 machines in m_Stroje, filled by the engine itself, on SQLite
// or on a database of its own on the PostgreSQL cluster of the tests.

#include "vtx/db/Catalogue.h"
#include "vtx/db/Database.h"

#include <QStringList>
#include <QTemporaryDir>
#include <memory>

namespace vtx::bench {

constexpr int kMachineRows = 100000;

const db::TableDef& machines();
// The 22 columns of the machine list's layout.
const QStringList& machineLayoutFields();

struct MachineSite {
    db::Engine engine;
    QTemporaryDir dir;
    std::unique_ptr<db::Database> db;
    QString dropOnExit; // the PostgreSQL database made for the run
    std::unique_ptr<db::Database> admin;

    explicit MachineSite(db::Engine e);
    ~MachineSite();
};

} // namespace vtx::bench
