#pragma once

namespace vtx::db {
class Database;
}

namespace vtx::vtxdb {

// Photos of two demo machines, drawn at seeding: a JPEG of LIS-01 and a Windows bitmap of VST-01.
void seedDemoPhotos(db::Database& db);

} // namespace vtx::vtxdb
