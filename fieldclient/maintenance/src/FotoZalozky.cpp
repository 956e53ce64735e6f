/*
 * Manages three photo tabs beside a description page, each tied to the path slot of the same
 * index. A visible tab is the mark of a slot in use: vlozit fills the first hidden one and skryt
 * frees it. The tab widget, the description page and the slots are held by reference and must
 * outlive this object.
 */
#include "vtx/fieldclient/FotoZalozky.h"

#include "vtx/fieldclient/FotoProhlizec.h"

#include <QMenu>
#include <QTabWidget>
#include <QVBoxLayout>
#include <algorithm>

namespace vtx::fieldclient {

FotoZalozky::FotoZalozky(QTabWidget& stranky, QWidget& popis, FotoSloty& sloty, const QString& zalozka,
                         const QString& prohlizec, QMenu* menu)
    : stranky_(stranky), popis_(popis), sloty_(sloty) {
    for (int i = 0; i < 3; ++i) {
        zalozky[i] = new QWidget(&stranky);
        zalozky[i]->setObjectName(zalozka + QString::number(i + 1));
        prohlizece[i] = new FotoProhlizec(zalozky[i]);
        prohlizece[i]->setObjectName(prohlizec + QString::number(i + 1));
        if (menu) {
            FotoProhlizec* p = prohlizece[i];
            p->setContextMenuPolicy(Qt::CustomContextMenu);
            QObject::connect(p, &QWidget::customContextMenuRequested, p,
                             [menu, p](const QPoint& at) { menu->popup(p->mapToGlobal(at)); });
        }
        (new QVBoxLayout(zalozky[i]))->addWidget(prohlizece[i]);
        stranky.addTab(zalozky[i], QStringLiteral("Foto %1").arg(i + 1));
        // Needs the tab added first, since skryt finds it by its index; it also clears the
        // caller's slot.
        skryt(i);
    }
}

bool FotoZalozky::plno() const {
    return std::all_of(std::begin(zalozky), std::end(zalozky),
                       [this](QWidget* tab) { return stranky_.isTabVisible(stranky_.indexOf(tab)); });
}

// Fills gaps first: with Foto 1 and Foto 3 visible, the new photo becomes Foto 2. False means all
// three are taken and nothing changed.
bool FotoZalozky::vlozit(const QString& cesta) {
    for (int i = 0; i < 3; ++i) {
        const int tab = stranky_.indexOf(zalozky[i]);
        if (stranky_.isTabVisible(tab))
            continue;
        sloty_[i] = cesta;
        prohlizece[i]->hide();
        stranky_.setTabVisible(tab, true);
        stranky_.setCurrentIndex(tab);
        prohlizece[i]->show();
        prohlizece[i]->nacist(cesta);
        return true;
    }
    return false;
}

// The other photos keep their slots and do not move up. When the current page is no photo tab,
// nothing is removed and just the description comes to the front.
void FotoZalozky::odstranitAktivni() {
    const auto aktivni = std::find(std::begin(zalozky), std::end(zalozky), stranky_.currentWidget());
    if (aktivni != std::end(zalozky))
        skryt(int(aktivni - std::begin(zalozky)));
    stranky_.setCurrentWidget(&popis_);
}

void FotoZalozky::vyprazdnit() {
    for (int i = 0; i < 3; ++i)
        skryt(i);
}

void FotoZalozky::skryt(int i) {
    stranky_.setTabVisible(stranky_.indexOf(zalozky[i]), false);
    prohlizece[i]->vyprazdnit();
    sloty_[i].clear();
}

} // namespace vtx::fieldclient
