#pragma once

#include "vtx/db/Database.h"

#include <QList>
#include <QStringList>
#include <QVariantMap>

namespace vtx::core {

// The rows of a catalogue table that match a condition, read into maps by field name as the program holds
// them: the fields given, or every field; the first `limit` rows only when it is above 0.
QList<QVariantMap> selectRows(db::Database& db, const QString& table, const QString& where,
                              const QVariantList& params, const QString& orderBy = {},
                              const QStringList& fields = {}, int limit = 0);

} // namespace vtx::core
