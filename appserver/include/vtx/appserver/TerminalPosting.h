#pragma once

namespace vtx::appserver {

struct TerminalImport;

// Walks the staged Pohyby rows once, in staging order, passing over error rows and processed ones. Rows in
// a row with the same DOCID, TYPPOH, KODSKL and (transfers) KODSKLKAM make one stock document, posted in a
// transaction of its own under the posting lock: a failing row is reported ("\err\ERR.txt" after the
// commit, an internal message) and turned red, the others are posted and marked "zpracovano"; a document
// that cannot be built (an unknown TYPPOH, a KODFRM that is no partner number) turns its rows red. Processed
// rows are deleted at the end. A lost link ends the walk, the rows wait; other failures end only their
// document.
void postTerminalDocuments(const TerminalImport& run);

} // namespace vtx::appserver
