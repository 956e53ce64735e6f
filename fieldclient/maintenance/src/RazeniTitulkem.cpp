/*
 * Sorts a grid by clicks on its column titles. A click passes the column's field and current mark
 * to razeniPoKliknuti, which finds the rule for that field and answers with the new mark and the
 * name of the index to use. kliknuto then remembers the mark, moves the header's arrow and
 * switches the dataset's index. One column at most is marked at a time.
 */
#include "vtx/fieldclient/RazeniTitulkem.h"

#include "vtx/core/DatasetGrid.h"

#include <QHeaderView>

namespace vtx::fieldclient {

Razeni razeniPoKliknuti(std::span<const PravidloRazeni> pravidla, const QString& pole, ZnackaRazeni dosud) {
    for (const PravidloRazeni& p : pravidla) {
        if (pole.compare(QLatin1String(p.pole), Qt::CaseInsensitive) != 0)
            continue;
        // Without a descending index the column can only sort upwards, so a second click returns
        // an empty index name and the order stays.
        if (!p.sestupne)
            return dosud == ZnackaRazeni::Vzestupne
                       ? Razeni{ZnackaRazeni::Vzestupne, {}}
                       : Razeni{ZnackaRazeni::Vzestupne, QLatin1String(p.vzestupne)};
        // Clicks alternate: an unmarked column becomes ascending, an ascending one descending, and
        // a descending one ascending again.
        if (dosud == ZnackaRazeni::Vzestupne)
            return {ZnackaRazeni::Sestupne, QLatin1String(p.sestupne)};
        return {ZnackaRazeni::Vzestupne, QLatin1String(p.vzestupne)};
    }
    return {};
}

RazeniTitulkem::RazeniTitulkem(core::DatasetGrid& grid, std::span<const PravidloRazeni> pravidla)
    : QObject(&grid), grid_(&grid), pravidla_(pravidla) {
    grid.horizontalHeader()->setSectionsClickable(true);
    connect(grid.horizontalHeader(), &QHeaderView::sectionClicked, this, &RazeniTitulkem::kliknuto);
}

void RazeniTitulkem::kliknuto(int pozice) {
    if (!grid_ || pozice < 0 || pozice >= grid_->columns().size())
        return;
    const Razeni r = razeniPoKliknuti(pravidla_, grid_->column(pozice).fieldName, znacka(pozice));
    // Only one position is kept, so marking a column takes the mark from the previous one; -1
    // means that none is marked and hides the arrow.
    oznaceny_ = r.znacka == ZnackaRazeni::Zadna ? -1 : pozice;
    znacka_ = r.znacka;
    QHeaderView* hlavicka = grid_->horizontalHeader();
    hlavicka->setSortIndicatorShown(oznaceny_ >= 0);
    if (oznaceny_ >= 0)
        hlavicka->setSortIndicator(pozice, znacka_ == ZnackaRazeni::Vzestupne ? Qt::AscendingOrder
                                                                              : Qt::DescendingOrder);
    // An empty name means "leave the order alone", so it must not reach setIndexName.
    if (!r.index.isEmpty() && grid_->dataset())
        grid_->dataset()->setIndexName(r.index);
}

} // namespace vtx::fieldclient
