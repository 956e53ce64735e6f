#pragma once

#include "vtx/db/Database.h"
#include "vtx/db/Dataset.h"

#include <QObject>

namespace vtx::fieldclient {

// Central lookups of the stock screens; lives for the whole run, and so do its datasets. They are closed
// until opened and refuse to open while no central database is bound.
class TDMLookUp : public QObject {
    Q_OBJECT
public:
    explicit TDMLookUp(QObject* parent = nullptr);

    void bind(db::Database* central);

    db::Dataset* fftMatCisLU = nullptr;
    db::Dataset* fftSkladStavLU = nullptr;
    db::Dataset* fftPartneriLU = nullptr;
    db::Dataset* fftStrojeLU = nullptr;
    db::Dataset* nxDrPohUct = nullptr;
    db::Dataset* nxSklDokRLU = nullptr;
    db::Dataset* nxSklDokHLU = nullptr;
    db::Dataset* nxCisSklUmistLU = nullptr;
    db::Dataset* nxCisDruhyMatLU = nullptr;
    db::Dataset* nxCisSkupMatLU = nullptr;
    db::Dataset* nxCisDimenzeLU = nullptr;
    db::Dataset* nxCisSkladLU = nullptr;
    db::Dataset* nxSkladStavUmistLU = nullptr;
};

} // namespace vtx::fieldclient
