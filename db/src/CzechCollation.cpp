/*
 * Orders text by Czech rules through one shared ICU collator, both inside SQLite as the collation
 * CZECH_CI and in memory through compareCzech, so the two sort alike.
 */
#include "vtx/db/CzechCollation.h"

#include "vtx/platform/Error.h"

#include <sqlite3.h>
#include <unicode/ucol.h>

namespace vtx::db {

namespace {

UCollator* czechCollator() {
    // One collator for the process; every connection is used on the main thread only.
    static UCollator* collator = [] {
        UErrorCode status = U_ZERO_ERROR;
        // When this throws, the static stays unset and the next caller tries again.
        UCollator* c = ucol_open("cs", &status);
        if (U_FAILURE(status))
            throw Error(ErrorCode::General, QStringLiteral("the Czech collation is not available (%1)")
                                                .arg(QString::fromLatin1(u_errorName(status))));
        ucol_setStrength(c, UCOL_SECONDARY); // accents count, case does not
        return c;
    }();
    return collator;
}

// SQLite passes back the collator given at registration. Lengths are in bytes, and the texts need
// not end with a NUL.
int collateCzechUtf8(void* collator, int lengthA, const void* a, int lengthB, const void* b) {
    UErrorCode status = U_ZERO_ERROR;
    const UCollationResult r =
        ucol_strcollUTF8(static_cast<UCollator*>(collator), static_cast<const char*>(a), lengthA,
                         static_cast<const char*>(b), lengthB, &status);
    return r == UCOL_LESS ? -1 : r == UCOL_GREATER ? 1 : 0;
}

} // namespace

// A collation belongs to one connection and is not stored in the file, so each newly opened handle
// needs this call.
void registerCzechCollation(sqlite3* handle) {
    if (sqlite3_create_collation(handle, "CZECH_CI", SQLITE_UTF8, czechCollator(), collateCzechUtf8) !=
        SQLITE_OK)
        throw Error(ErrorCode::ConnectionFailed, QStringLiteral("cannot register the Czech collation"));
}

// "Praha" and "praha" give 0; a caller that needs a strict order must break such ties itself.
int compareCzech(QStringView a, QStringView b) {
    const UCollationResult r = ucol_strcoll(czechCollator(), a.utf16(), static_cast<int32_t>(a.size()),
                                            b.utf16(), static_cast<int32_t>(b.size()));
    return r == UCOL_LESS ? -1 : r == UCOL_GREATER ? 1 : 0;
}

} // namespace vtx::db
