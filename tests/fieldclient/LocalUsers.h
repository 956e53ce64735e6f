#pragma once

#include "vtx/db/RowInserter.h"
#include "vtx/db/Structure.h"
#include "vtx/fieldclient/LoginRules.h"
#include "vtx/platform/PasswordHash.h"
#include "vtx/testsupport/ScratchDatabase.h"

#include <memory>

namespace vtx::test {

// A local working copy whose m_Uis holds NOVAK (password "novak"), DVORAK ("Dvořák1") and ČERNÁ ("sklad"),
// passwords stored as the hash of their upper case.
struct LocalUsers {
    ScratchDatabase scratch{db::Engine::Sqlite};
    std::unique_ptr<db::Database> local = scratch.connect();

    LocalUsers() { fill(*local); }

    // Creates m_Uis in `local` with the three users.
    static void fill(db::Database& local) {
        const db::TableDef& uis = db::Catalogue::local().require(QStringLiteral("m_Uis"));
        db::createTable(local, uis);
        struct User {
            int kod;
            const char* jmeno;
            const char* celeJmeno;
            const char* heslo;
            int osCis;
            const char* domena;
            int typ;
        };
        for (const User& u : {User{1, "NOVAK", "Petr Novák", "novak", 101, "MECH", 2},
                              User{2, "DVORAK", "Jan Dvořák", "Dvořák1", 102, "", 1},
                              User{3, "ČERNÁ", "Lucie Černá", "sklad", 104, "SKL", 2}})
            db::insertRecord(
                local, uis,
                {{QStringLiteral("KODUIS"), u.kod},
                 {QStringLiteral("JMENOUIS"), QString::fromUtf8(u.jmeno)},
                 {QStringLiteral("CELEJMENO"), QString::fromUtf8(u.celeJmeno)},
                 {QStringLiteral("HESLO"), hashPassword(QString::fromUtf8(u.heslo).toUpper(), 1000)},
                 {QStringLiteral("OsCis"), u.osCis},
                 {QStringLiteral("Domena"), QString::fromUtf8(u.domena)},
                 {QStringLiteral("TypUIS"), u.typ}});
    }
};

} // namespace vtx::test

namespace vtx::fieldclient {
// Readable entries in failed expectations.
inline void PrintTo(const LoginEntry& entry, std::ostream* out) {
    *out << '"' << entry.jmenoUIS.toStdString() << "\" / \"" << entry.heslo.toStdString() << '"';
}
} // namespace vtx::fieldclient
