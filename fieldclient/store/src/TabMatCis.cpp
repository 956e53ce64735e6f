/*
 * Lists the materials of the local m_MatCis table in a read-only grid and pages through them with
 * two large buttons. otevrit() has to come first: until then kodPol() and umisteni() return empty
 * strings and paging does nothing. Afterwards both getters read the dataset's current row, the
 * same one that posunout() moves.
 */
#include "vtx/fieldclient/TabMatCis.h"

#include "vtx/core/DatasetGrid.h"
#include "vtx/fieldclient/NavigaceSeznamu.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QVBoxLayout>

namespace vtx::fieldclient {

TabMatCis::TabMatCis(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("TabMatCis"));
    SMDBGridMatCis = new core::DatasetGrid(this);
    SMDBGridMatCis->setObjectName(QStringLiteral("SMDBGridMatCis"));
    SMDBGridMatCis->setReadOnly(true);
    LMDButton15 = new QPushButton(QStringLiteral("▲"), this);
    LMDButton15->setObjectName(QStringLiteral("LMDButton15"));
    LMDButton21 = new QPushButton(QStringLiteral("▼"), this);
    LMDButton21->setObjectName(QStringLiteral("LMDButton21"));
    LMDButton22 = new QPushButton(QStringLiteral("Čtečka"), this);
    LMDButton22->setObjectName(QStringLiteral("LMDButton22"));
    auto* tlacitka = new QVBoxLayout;
    for (QPushButton* b : {LMDButton15, LMDButton21, LMDButton22}) {
        b->setMinimumSize(60, 60);
        tlacitka->addWidget(b);
    }
    tlacitka->addStretch(1);
    auto* layout = new QHBoxLayout(this);
    layout->addWidget(SMDBGridMatCis, 1);
    layout->addLayout(tlacitka);
    connect(LMDButton15, &QPushButton::clicked, this, &TabMatCis::LMDButton15Click);
    connect(LMDButton21, &QPushButton::clicked, this, &TabMatCis::LMDButton21Click);
    connect(SMDBGridMatCis, &QAbstractItemView::doubleClicked, this, &TabMatCis::SMDBGridMatCisDblClick);
}

void TabMatCis::otevrit(db::Database& local) {
    // Each call builds a new dataset on the connection passed in, and the assignment destroys the
    // previous one, so no pointer to it may be kept across calls.
    materialy_ =
        std::make_unique<db::Dataset>(local, db::Catalogue::local().require(QStringLiteral("m_MatCis")));
    materialy_->setObjectName(QStringLiteral("tblMatCis"));
    materialy_->setIndexName(QStringLiteral("byKodMat"));
    materialy_->open();
    // The columns are made once; later openings keep them as the user and the stored layout left them.
    pripojitMrizku(*SMDBGridMatCis, *materialy_,
                   {{QStringLiteral("KodMat"), QStringLiteral("Kód")},
                    {QStringLiteral("NazevMat"), QStringLiteral("Název")},
                    {QStringLiteral("Jednotka"), QStringLiteral("MJ")},
                    {QStringLiteral("Umisteni"), QStringLiteral("Umístění")}});
}

QString TabMatCis::kodPol() const {
    return materialy_ ? materialy_->value(QStringLiteral("KodMat")).toString() : QString();
}

QString TabMatCis::umisteni() const {
    return materialy_ ? materialy_->value(QStringLiteral("Umisteni")).toString() : QString();
}

void TabMatCis::posunout(int smer) {
    if (!materialy_ || materialy_->isEmpty())
        return;
    // Rows in one visible page: a viewport 400 high with rows of 30 gives 13. The inner qMax
    // prevents a division by zero, the outer one keeps the step at one row or more when the
    // viewport is lower than a row.
    const int radku = qMax(1, SMDBGridMatCis->viewport()->height() /
                                  qMax(1, SMDBGridMatCis->verticalHeader()->defaultSectionSize()));
    // Stops at the first and last row: from row 15 of 20 a step of 13 down would reach 28 and
    // becomes 19. The empty table is turned away above, as its upper bound would be -1.
    const int cil = qBound(0, materialy_->recNo() + smer * radku, materialy_->recordCount() - 1);
    materialy_->moveTo(cil);
}

void TabMatCis::LMDButton15Click() {
    posunout(-1);
}

void TabMatCis::LMDButton21Click() {
    posunout(1);
}

} // namespace vtx::fieldclient
