#pragma once

#include "vtx/fieldclient/StromStroju.h"

#include <QTreeView>

class QMenu;

namespace vtx::db {
class Dataset;
}

namespace vtx::fieldclient {

// The machine tree list `SMDBGridStrojeHier`: the tree of its dataset's rows (key `ID`, parent `ParentID`,
// root -1), its focused node and the dataset's cursor following each other, and its layout (columns' order,
// captions, widths, visibility) kept in a file of its own.
class StromStrojuView : public QTreeView {
    Q_OBJECT
public:
    explicit StromStrojuView(QWidget* parent = nullptr);

    // None: the tree is empty (the view has no data source).
    void setDataset(db::Dataset* dataset);
    db::Dataset* dataset() const { return strom_->dataset(); }
    StromStroju* strom() const { return strom_; }

    // The layout file: the columns as it lists them; a missing or unreadable file keeps the columns.
    void nacistRozvrzeni(const QString& soubor);
    // Writes the columns' order, captions, widths and visibility; a failed write raises.
    void ulozitRozvrzeni(const QString& soubor) const;
    // The columns as the view shows them now, in its order.
    QList<SloupecStromu> sloupce() const;
    void setSloupce(const QList<SloupecStromu>& sloupce);

    // The navigator's moves on the tree: the first, previous, next and last node as the tree shows them.
    void prvniUzel();
    void predchoziUzel();
    void dalsiUzel();
    void posledniUzel();
    // One page up or down.
    void strankaNahoru();
    void strankaDolu();

    // `pmHier`: Rozbalit, Sbalit, Skrýt / zobrazit sloupce and, where shown, Změnit názvy hlaviček sloupců.
    QMenu* pmHier;
    QAction* Rozbalit1;
    QAction* Sbalit1;
    QAction* Skrtzobrazitsloupce1;
    QAction* Zmnitnzvy1;
    // The column customisation (show and hide columns); not modal.
    void Skrtzobrazitsloupce1Click();

signals:
    // A column title was clicked: the column's field.
    void ColumnHeaderClick(const QString& pole, const QString& titulek);

protected:
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    void sledovatKurzor();
    void presunout(const QModelIndex& kam);
    StromStroju* strom_;
    bool sleduje_ = false;
};

} // namespace vtx::fieldclient
