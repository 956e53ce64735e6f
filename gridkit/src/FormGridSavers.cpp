/*
 * Creates the grid savers of one form, ties each to a grid found by its object name and tells the
 * tied ones when the form goes away. The constructor only records the grid names; bindGrids does
 * the lookup once the grids exist. The savers it ties are listed in bound_, which OwnerFormDestroy
 * works through.
 */
#include "vtx/gridkit/FormGridSavers.h"

#include "vtx/core/DatasetGrid.h"
#include "vtx/gridkit/MessageWindows.h"

namespace vtx::gridkit {

FormGridSavers::FormGridSavers(QWidget& form, const QString& ownerClassName,
                               const QList<std::pair<QString, QString>>& savers)
    : form_(&form) {
    for (const auto& [name, grid] : savers) {
        auto saver = std::make_unique<TDBGridSaver>(&form);
        saver->setObjectName(name);
        saver->OwnerClassName = ownerClassName;
        savers_.push_back({std::move(saver), grid});
    }
}

FormGridSavers::~FormGridSavers() = default;

TDBGridSaver* FormGridSavers::saver(const QString& name) const {
    for (const Entry& entry : savers_)
        if (entry.saver->objectName() == name)
            return entry.saver.get();
    return nullptr;
}

void FormGridSavers::bindGrids() {
    if (!form_)
        return;
    for (Entry& entry : savers_) {
        // Makes repeated calls harmless: a saver that has its grid is left alone, and one whose
        // grid was not found is tried again.
        if (entry.saver->ThisGrid())
            continue;
        if (auto* grid = form_->findChild<core::DatasetGrid*>(entry.grid)) {
            entry.saver->SetThisGrid(grid);
            entry.saver->Loaded();
            bound_.append(entry.saver.get());
        }
    }
}

void FormGridSavers::OwnerFormDestroy() {
    QStringList failures;
    // Savers are told in the reverse of the order in which they were bound.
    for (auto it = bound_.rbegin(); it != bound_.rend(); ++it)
        (*it)->OwnerFormDestroy(&failures);
    // One folder that cannot be written fails every saver alike: one box for them all.
    if (!failures.isEmpty())
        ShowErrorBox(failures.join(QLatin1Char('\n')));
}

} // namespace vtx::gridkit
