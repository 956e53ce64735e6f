#pragma once

#include "vtx/db/Catalogue.h"
#include "vtx/db/Dataset.h"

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

inline bool isLocalTable(const char* table) {
    return QLatin1String(table).startsWith(QLatin1String("m_"));
}
} // namespace detail

// Makes the module's table datasets once, closed and on no database, as children of the module, with their
// orders and master links. They live as long as the module.
template <class Module> void createDatasets(Module& module, std::span<const DatasetSpec<Module>> specs) {
    for (const DatasetSpec<Module>& spec : specs) {
        const QString table = QString::fromLatin1(spec.table);
        const Catalogue& catalogue =
            detail::isLocalTable(spec.table) ? Catalogue::local() : Catalogue::central();
        auto* dataset = new Dataset(catalogue.require(table), {}, &module);
        dataset->setObjectName(QString::fromLatin1(spec.name));
        module.*spec.member = dataset;
    }
    // Orders and links once every master exists.
    for (const DatasetSpec<Module>& spec : specs) {
        Dataset* dataset = module.*spec.member;
        if (spec.index)
            dataset->setIndexName(QString::fromLatin1(spec.index));
        if (spec.orderFields)
            dataset->setIndexFieldNames(detail::fieldList(spec.orderFields));
        if (spec.master)
            dataset->setMaster(module.*spec.master, detail::fieldList(spec.masterFields),
                               detail::fieldList(spec.detailFields));
        dataset->setFiltered(spec.filtered);
    }
}

// Points the module's table datasets at the databases: local tables at `local`, central ones at `central`
// (nullptr: none). A dataset whose database changes closes; one whose database stays is left as it is.
template <class Module>
void bindDatasets(Module& module, std::span<const DatasetSpec<Module>> specs, Database* local,
                  Database* central) {
    for (const DatasetSpec<Module>& spec : specs)
        (module.*spec.member)->setDatabase(detail::isLocalTable(spec.table) ? local : central);
}

// Opens the dataset, or reads its rows again when it is open: what another writer changed shows.
inline void openCurrent(Dataset& dataset) {
    if (dataset.isActive())
        dataset.refresh();
    else
        dataset.open();
}

// Reads the open ones of `datasets` on `table` again: a bulk copy replaced the table's rows under them.
inline void refreshOpenDatasets(const QList<Dataset*>& datasets, const QString& table) {
    for (Dataset* dataset : datasets)
        if (dataset->isActive() && dataset->table().name.compare(table, Qt::CaseInsensitive) == 0)
            dataset->refresh();
}

} // namespace vtx::db
