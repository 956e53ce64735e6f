#pragma once

#include "vtx/db/Catalogue.h"
#include "vtx/db/RowReader.h"

#include <QString>
#include <QVariant>
#include <optional>

namespace vtx::gridkit {

// A value as the exported files show it, whatever the machine's locale: dates d.M.yyyy, times H:mm:ss,
// a decimal comma without grouping, booleans True and False; null gives an empty text.
QString exportValueText(const QVariant& value);

// The same text of a value of the field as the engine holds it, in UTF-8 (numbers are made in scratch); none
// where the engine's form is not plain enough here (dates and times, a text longer than the field, a kind the
// field does not normally hold): take exportValueText of the read value then. Null gives an empty text.
std::optional<QByteArrayView> exportValueText(const db::FieldDef& field, const db::EngineValue& value,
                                              QByteArray& scratch);

} // namespace vtx::gridkit
