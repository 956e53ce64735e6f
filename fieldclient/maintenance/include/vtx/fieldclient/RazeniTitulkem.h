#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <span>

namespace vtx::core {
class DatasetGrid;
}

namespace vtx::fieldclient {

// How a list sorts when a column title is clicked: the field, its ascending index and its descending one.
// Without a descending index the first click sorts ascending and further clicks change nothing.
struct PravidloRazeni {
    const char* pole;
    const char* vzestupne;
    const char* sestupne = nullptr;
};

enum class ZnackaRazeni { Zadna, Vzestupne, Sestupne };

struct Razeni {
    ZnackaRazeni znacka = ZnackaRazeni::Zadna;
    QString index; // empty: the order stays as it is
};

// The sort mark and index a click on the title of `pole` gives, the column's mark having been `dosud`; a
// field without a rule gives no mark and keeps the order.
Razeni razeniPoKliknuti(std::span<const PravidloRazeni> pravidla, const QString& pole, ZnackaRazeni dosud);

// Sorts a grid's dataset by its rules when a column title is clicked and shows the mark on that column only.
class RazeniTitulkem : public QObject {
    Q_OBJECT
public:
    RazeniTitulkem(core::DatasetGrid& grid, std::span<const PravidloRazeni> pravidla);

    // The title of the column at `pozice` was clicked.
    void kliknuto(int pozice);
    ZnackaRazeni znacka(int pozice) const { return pozice == oznaceny_ ? znacka_ : ZnackaRazeni::Zadna; }

private:
    QPointer<core::DatasetGrid> grid_;
    std::span<const PravidloRazeni> pravidla_;
    int oznaceny_ = -1;
    ZnackaRazeni znacka_ = ZnackaRazeni::Zadna;
};

} // namespace vtx::fieldclient
