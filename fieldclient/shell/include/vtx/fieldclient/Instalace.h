#pragma once

#include <QString>

namespace vtx::fieldclient {

// The customer installation the terminal serves, read from Param.
struct TInstalace {
    QString AdrKod;            // six-digit installation code
    bool JeFiltrPrac = false;  // worker lists limited by the user's worker rights
    bool JenInventura = false; // inventory-only installation (200027)

    int code() const { return AdrKod.trimmed().toInt(); }
    // Plants that take reports over: a report stays pending until it is taken, with captions of its own.
    bool hasPendingReportsFromVtx() const {
        const int c = code();
        return c == 200010 || c == 150884 || c == 150814;
    }
};

} // namespace vtx::fieldclient
