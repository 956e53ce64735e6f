/*
 * Provides a button bar for moving through a list and deleting its current row, with a position
 * counter, and a helper that binds a grid to a dataset. The bar starts without a list; pripojit
 * gives it one, and may be called again to swap the list or, with null, to detach it. From then on
 * the dataset's signals keep the counter current, while the page buttons act on the view rather
 * than on the dataset.
 */
#include "vtx/fieldclient/NavigaceSeznamu.h"

#include "vtx/core/DatasetGrid.h"
#include "vtx/core/DatasetNavigator.h"
#include "vtx/db/Dataset.h"
#include "vtx/fieldclient/ZapisObrazovky.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>

namespace vtx::fieldclient {

void pripojitMrizku(core::DatasetGrid& grid, db::Dataset& seznam,
                    const QList<std::pair<QString, QString>>& sloupce) {
    // Columns are passed only while the grid has none, so binding another dataset later keeps the
    // columns already set up.
    if (grid.columns().isEmpty())
        grid.setDataset(seznam, sloupce);
    else
        grid.setDataset(seznam);
}

NavigaceSeznamu::NavigaceSeznamu(const QString& navigator, const QString& pgUp, const QString& pgDn,
                                 const QString& pocitadloName, QWidget* parent)
    : QWidget(parent), navigatorName_(navigator) {
    btnSmazat = new QPushButton(QStringLiteral("Smazat"), this);
    btnSmazat->setObjectName(navigator + QStringLiteral("Delete"));
    PgUp = new QPushButton(QStringLiteral("PgUp"), this);
    PgUp->setObjectName(pgUp);
    PgDn = new QPushButton(QStringLiteral("PgDn"), this);
    PgDn->setObjectName(pgDn);
    pocitadlo = new QLabel(this);
    pocitadlo->setObjectName(pocitadloName);
    layout_ = new QHBoxLayout(this);
    layout_->setContentsMargins(0, 0, 0, 0);
    layout_->addWidget(btnSmazat);
    layout_->addWidget(PgUp);
    layout_->addWidget(PgDn);
    layout_->addStretch(1);
    layout_->addWidget(pocitadlo);
    connect(btnSmazat, &QPushButton::clicked, this, &NavigaceSeznamu::smazatRadek);
    connect(PgUp, &QPushButton::clicked, this, [this] { poslatKlavesu(Qt::Key_PageUp); });
    connect(PgDn, &QPushButton::clicked, this, [this] { poslatKlavesu(Qt::Key_PageDown); });
}

void NavigaceSeznamu::pripojit(db::Dataset* seznam, QAbstractItemView* grid) {
    // Without this the former list would go on refreshing the counter, and attaching the same list
    // twice would double its signals.
    if (seznam_)
        disconnect(seznam_, nullptr, this, nullptr);
    delete navigator_; // it moved the list that went
    navigator_ = nullptr;
    seznam_ = seznam;
    grid_ = grid;
    if (seznam) {
        // The navigator takes its dataset at construction, so a change of list needs a new one.
        // Index 0 puts it back in front of the delete button.
        navigator_ = new core::DatasetNavigator(*seznam, this);
        navigator_->setObjectName(navigatorName_);
        layout_->insertWidget(0, navigator_);
        connect(seznam, &db::Dataset::currentChanged, this, &NavigaceSeznamu::ukazatPozici);
        connect(seznam, &db::Dataset::rowsReset, this, &NavigaceSeznamu::ukazatPozici);
    }
    ukazatPozici();
}

void NavigaceSeznamu::smazatRadek() {
    // A negative recNo means there is no current row to delete, so the question is not even asked.
    if (!seznam_ || !seznam_->isActive() || seznam_->recNo() < 0)
        return;
    if (ano(QStringLiteral("Smazat záznam?")))
        seznam_->remove();
}

void NavigaceSeznamu::ukazatPozici() {
    // recNo counts from zero, so recNo 4 in a list of 12 shows "5 / 12". Without an open list the
    // label is blank.
    pocitadlo->setText(seznam_ && seznam_->isActive()
                           ? QStringLiteral("%1 / %2").arg(seznam_->recNo() + 1).arg(seznam_->recordCount())
                           : QString());
}

void NavigaceSeznamu::poslatKlavesu(int key) {
    if (!grid_)
        return;
    grid_->setFocus();
    // The view receives an ordinary key press and decides itself how far a page reaches. sendEvent
    // handles the event before it returns and does not take ownership, so the event may live on
    // the stack.
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
    QApplication::sendEvent(grid_, &press);
}

} // namespace vtx::fieldclient
