#pragma once

#include <QString>
#include <QVariant>

namespace vtx::gridkit {

// A value as the exported files show it, whatever the machine's locale: dates d.M.yyyy, times H:mm:ss,
// a decimal comma without grouping, booleans True and False; null gives an empty text.
QString exportValueText(const QVariant& value);

} // namespace vtx::gridkit
