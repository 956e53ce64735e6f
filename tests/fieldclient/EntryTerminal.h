#pragma once

#include "SynchTerminal.h"
#include "vtx/db/RowInserter.h"
#include "vtx/fieldclient/TDM.h"
#include "vtx/testsupport/TableRows.h"

namespace vtx::test {

// A terminal with every local table and the data module bound to its working copy; NOVAK is logged in.
// Never shown: the first show would ask for a login.
struct EntryTerminal : SynchTerminal {
    fieldclient::TDM dm;

    EntryTerminal() {
        for (const db::TableDef& table : db::Catalogue::local().tables())
            if (!local().tableExists(table.name))
                db::createTable(local(), table);
        prihlaseni.JmenoUIS = QStringLiteral("NOVAK");
        prihlaseni.CeleJmeno = QStringLiteral("Jan Novák");
    }
    void bind() {
        dm.setEnvironment({&prihlaseni, &form->Instalace, {}, &clock, QLocale(QLocale::Czech)});
        dm.bind(&local(), form->connections().NxDbMain2());
    }

    void insert(const char* table, const QVariantMap& values) {
        db::insertRecord(local(), db::Catalogue::local().require(QLatin1String(table)), values);
    }
    QList<QVariantList> rows(const char* table, const QStringList& fields) {
        return tableRows(local(), db::Catalogue::local().require(QLatin1String(table)), fields);
    }
};

} // namespace vtx::test
