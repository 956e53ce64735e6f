#pragma once

#include "vtx/core/StockPosting.h"

namespace vtx::fieldclient {

// The two commits of the terminal's posting of its saved stock document, by the push of the two-database
// rule: the central transaction records the document's push key with the posted number and commits first,
// then the local document is deleted. A retry after a central commit whose local side did not follow (or
// whose outcome the link took with it) finds the key, posts nothing again and only deletes the local
// document. Without a saved document (CDokl 0, as for a maintenance without its issue slip) there is nothing
// to push: the routine runs in a central transaction that is rolled back, for its refusal.
core::StockPostingCommits pushCommits(db::Database& local, db::Database& central,
                                      const core::LocalStockDocument& document);

} // namespace vtx::fieldclient
