#pragma once

#include "vtx/gridkit/TDBGridSaver.h"

#include <QList>
#include <QPointer>
#include <QWidget>
#include <memory>
#include <utility>
#include <vector>

namespace vtx::gridkit {

// The layout savers of one form, each for the grid of a given objectName on it. Created with the form; a
// saver binds once its grid is on the form (bindGrids), adds its menu item and restores once the screen has
// made the grid's columns; the form runs OwnerFormDestroy before its own destroy handler, so every layout is
// written first.
class FormGridSavers {
public:
    // savers: the saver's name and its grid's name, in creation order.
    FormGridSavers(QWidget& form, const QString& ownerClassName,
                   const QList<std::pair<QString, QString>>& savers);
    ~FormGridSavers();

    TDBGridSaver* saver(const QString& name) const;
    // Binds every unbound saver whose grid is on the form now.
    void bindGrids();
    // Saves from the saver bound last to the one bound first, each then switched off; the files that cannot
    // be written are reported together in one error box.
    void OwnerFormDestroy();

private:
    struct Entry {
        std::unique_ptr<TDBGridSaver> saver;
        QString grid;
    };
    QPointer<QWidget> form_;
    std::vector<Entry> savers_;
    QList<TDBGridSaver*> bound_; // in binding order
};

} // namespace vtx::gridkit
