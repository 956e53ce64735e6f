#pragma once

#include "vtx/db/Catalogue.h"

#include <QVariant>

namespace vtx::db {

// Raises when an integer value lies outside what its field's type holds (a negative number in an unsigned
// field, 70000 in a U16), naming table and field. Values of other types, and null, pass.
void requireInRange(const TableDef& table, const FieldDef& field, const QVariant& value);
// Whether the field's type holds the number; types without a range hold any.
bool holdsNumber(FieldType type, qint64 n);

} // namespace vtx::db
