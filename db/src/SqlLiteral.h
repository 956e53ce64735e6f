#pragma once

#include <QString>

namespace vtx::db {

// 'text' with embedded quotes doubled, for DDL that takes no bound values (defaults, trigger bodies); only
// catalogue names and defaults reach it, never a user's or a row's value.
inline QString quoteLiteral(const QString& text) {
    QString out = text;
    out.replace(QLatin1Char('\''), QLatin1String("''"));
    return QLatin1Char('\'') + out + QLatin1Char('\'');
}

} // namespace vtx::db
