#pragma once

#include "vtx/fieldclient/NumberEdit.h"

#include <functional>

namespace vtx::core {
class DatasetGrid;
}
namespace vtx::db {
class Dataset;
}

namespace vtx::fieldclient {

// The cell editors of the capture grid, chosen by the column's field so that a saved layout may move the
// columns: a location box over Umisteni (the store's locations), a number editor `dbInvStav` over InvStav,
// nothing over the fields the terminal fills (KodMat, ZmenaKdy, ZmenaKdo, DatCasZapisu), the standard editor
// elsewhere.
class InvPorizEditory : public NumberDelegate {
    Q_OBJECT
public:
    InvPorizEditory(core::DatasetGrid& grid, std::function<db::Dataset*()> umisteni,
                    std::function<void()> dbInvStavClick);

    static bool jenCteni(const QString& pole);

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const override;
    void setEditorData(QWidget* editor, const QModelIndex& index) const override;
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QString pole(const QModelIndex& index) const;

    core::DatasetGrid& grid_;
    std::function<db::Dataset*()> umisteni_;
    std::function<void()> dbInvStavClick_;
};

} // namespace vtx::fieldclient
