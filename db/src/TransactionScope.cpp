#include "vtx/db/TransactionScope.h"

namespace vtx::db {

namespace {
const QString kSavepoint = QStringLiteral("vtx_operation");
}

TransactionScope::TransactionScope(Database& db) : db_(db) {
    if (!db.inTransaction()) {
        own_.emplace(db);
        return;
    }
    db.exec(QStringLiteral("SAVEPOINT ") + kSavepoint).finish();
    savepointOpen_ = true;
}

TransactionScope::~TransactionScope() {
    if (!savepointOpen_)
        return; // an own transaction rolls back with its guard
    try {
        db_.exec(QStringLiteral("ROLLBACK TO SAVEPOINT ") + kSavepoint).finish();
        db_.exec(QStringLiteral("RELEASE SAVEPOINT ") + kSavepoint).finish();
    } catch (...) {
        // the link is gone; the caller's transaction fails with it
    }
}

void TransactionScope::commit() {
    if (own_) {
        own_->commit();
        return;
    }
    db_.exec(QStringLiteral("RELEASE SAVEPOINT ") + kSavepoint).finish();
    savepointOpen_ = false;
}

} // namespace vtx::db
