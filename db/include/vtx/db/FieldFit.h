#pragma once

#include "vtx/db/Catalogue.h"

#include <QVariant>

namespace vtx::db {

// Whether the field stores the value as it is, so that nothing is cut or refused on writing: a text within
// the field's size, a whole number within its type's range. Null fits every field; other types are not
// looked at.
bool fitsField(const FieldDef& field, const QVariant& value);

} // namespace vtx::db
