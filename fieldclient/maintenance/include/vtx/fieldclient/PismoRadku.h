#pragma once

#include "vtx/core/GridColumn.h"

#include <QStyledItemDelegate>
#include <functional>

namespace vtx::fieldclient {

// Draws each cell of a list with the font its screen gives the cell's row (the grid's GetCellParams).
class PismoRadku final : public QStyledItemDelegate {
public:
    using Pismo = std::function<void(int recNo, core::GridFont& font)>;
    PismoRadku(Pismo pismo, QObject* parent) : QStyledItemDelegate(parent), pismo_(std::move(pismo)) {}

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override;

private:
    Pismo pismo_;
};

} // namespace vtx::fieldclient
