#pragma once

#include "vtx/db/Catalogue.h"
#include "vtx/db/Dataset.h"
#include "vtx/platform/Error.h"

#include <span>

namespace vtx::db {

// One table dataset of a data module: the member it lives in, its table (m_X local, X central), its order,
// its master link and whether it starts filtered.
template <class Module> struct DatasetSpec {
    Dataset* Module::*member;
    const char* name;
    const char* table;
    const char* index = nullptr;       // a catalogue index of the table
    const char* orderFields = nullptr; // or an order by fields, "A;B"
    Dataset* Module::*master = nullptr;
    const char* masterFields = nullptr; // "A;B" of the master, matched by detailFields of this table
    const char* detailFields = nullptr;
    bool filtered = false;
};

#define VTX_DATASET(ModuleClass, dataset) .member = &ModuleClass::dataset, .name = #dataset

namespace detail {
inline QStringList fieldList(const char* fields) {
    return QString::fromLatin1(fields).split(QLatin1Char(';'));
}
} // namespace detail

// Deletes the module's table datasets and builds them anew, closed, as children of the module: local tables
// on `local`, central ones on `central`; a dataset whose database is null stays null.
template <class Module>
void bindDatasets(Module& module, std::span<const DatasetSpec<Module>> specs, Database* local,
                  Database* central) {
    for (const DatasetSpec<Module>& spec : specs) {
        delete (module.*spec.member);
        module.*spec.member = nullptr;
    }
    for (const DatasetSpec<Module>& spec : specs) {
        const QString table = QString::fromLatin1(spec.table);
        const bool isLocal = table.startsWith(QLatin1String("m_"));
        Database* database = isLocal ? local : central;
        if (!database)
            continue;
        const Catalogue& catalogue = isLocal ? Catalogue::local() : Catalogue::central();
        auto* dataset = new Dataset(*database, catalogue.require(table), {}, &module);
        dataset->setObjectName(QString::fromLatin1(spec.name));
        module.*spec.member = dataset;
    }
    // Orders and links once every master exists.
    for (const DatasetSpec<Module>& spec : specs) {
        Dataset* dataset = module.*spec.member;
        if (!dataset)
            continue;
        if (spec.index)
            dataset->setIndexName(QString::fromLatin1(spec.index));
        if (spec.orderFields)
            dataset->setIndexFieldNames(detail::fieldList(spec.orderFields));
        if (spec.master) {
            Dataset* master = module.*spec.master;
            if (!master)
                throw Error(ErrorCode::InvalidState,
                            QStringLiteral("%1: its master is not bound").arg(dataset->objectName()));
            dataset->setMaster(master, detail::fieldList(spec.masterFields),
                               detail::fieldList(spec.detailFields));
        }
        dataset->setFiltered(spec.filtered);
    }
}

} // namespace vtx::db
