#pragma once

#include "vtx/db/Database.h"

#include <optional>

namespace vtx::db {

// One operation's writes as a unit: its own transaction when none is open, otherwise a savepoint inside the
// caller's, so that a failure undoes exactly this operation and leaves the caller's transaction usable.
// Rolled back unless commit() is called.
class TransactionScope {
public:
    explicit TransactionScope(Database& db);
    ~TransactionScope();
    void commit();
    TransactionScope(const TransactionScope&) = delete;
    TransactionScope& operator=(const TransactionScope&) = delete;

private:
    Database& db_;
    std::optional<TransactionGuard> own_;
    bool savepointOpen_ = false;
};

} // namespace vtx::db
