#pragma once

#include "vtx/db/Dataset.h"

#include <QWidget>
#include <memory>

class QPushButton;

namespace vtx::core {
class DatasetGrid;
}

namespace vtx::fieldclient {

// `TabMatCis` ("Materiál"): the local material catalogue, from which materials go to the document lines by a
// double click.
class TabMatCis : public QWidget {
    Q_OBJECT
public:
    explicit TabMatCis(QWidget* parent = nullptr);

    // Shows the working copy's m_MatCis (read again every time).
    void otevrit(db::Database& local);
    db::Dataset* materialy() const { return materialy_.get(); }
    // The current material's code and usual location; empty without a row.
    QString kodPol() const;
    QString umisteni() const;

    void LMDButton15Click(); // a page up
    void LMDButton21Click(); // a page down

    core::DatasetGrid* SMDBGridMatCis;
    QPushButton* LMDButton15;
    QPushButton* LMDButton21;
    QPushButton* LMDButton22; // reads a material

signals:
    void SMDBGridMatCisDblClick();

private:
    void posunout(int smer);
    std::unique_ptr<db::Dataset> materialy_;
};

} // namespace vtx::fieldclient
