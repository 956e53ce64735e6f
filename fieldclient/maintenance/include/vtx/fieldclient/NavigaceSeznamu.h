#pragma once

#include <QPointer>
#include <QWidget>

class QAbstractItemView;
class QHBoxLayout;
class QLabel;
class QPushButton;

namespace vtx::core {
class DatasetNavigator;
class DatasetGrid;
} // namespace vtx::core
namespace vtx::db {
class Dataset;
}

namespace vtx::fieldclient {

// Gives the grid the rows of a list of the data module; its columns only the first time, so that a layout the
// grid holds stays.
void pripojitMrizku(core::DatasetGrid& grid, db::Dataset& seznam,
                    const QList<std::pair<QString, QString>>& sloupce);

// The bar under a list of saved rows: the navigator, the delete of a row that waits to be pushed (after a
// question), "PgUp" and "PgDn" for the list's grid, and the record counter ("position / count"), all
// following the list they are bound to.
class NavigaceSeznamu : public QWidget {
    Q_OBJECT
public:
    // Object names of the navigator, the two paging buttons and the counter.
    NavigaceSeznamu(const QString& navigator, const QString& pgUp, const QString& pgDn,
                    const QString& pocitadlo, QWidget* parent = nullptr);

    // Binds the bar to the list and its grid; none: the bar is empty.
    void pripojit(db::Dataset* seznam, QAbstractItemView* grid);

    core::DatasetNavigator* navigator() const { return navigator_; }
    // Deletes the current row once the question is answered Yes.
    void smazatRadek();

    QPushButton* btnSmazat;
    QPushButton* PgUp;
    QPushButton* PgDn;
    QLabel* pocitadlo;

private:
    void ukazatPozici();
    void poslatKlavesu(int key);

    QString navigatorName_;
    QHBoxLayout* layout_;
    core::DatasetNavigator* navigator_ = nullptr;
    QPointer<db::Dataset> seznam_;
    QPointer<QAbstractItemView> grid_;
};

} // namespace vtx::fieldclient
