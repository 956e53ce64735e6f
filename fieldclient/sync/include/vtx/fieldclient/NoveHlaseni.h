#pragma once

namespace vtx::db {
class Dataset;
}

namespace vtx::fieldclient {

// The number of the last pending report in the list (opened when closed, read anew); 0 for an empty list.
int posledniPorHlas(db::Dataset& nevyrizenaHlaseni);

} // namespace vtx::fieldclient
