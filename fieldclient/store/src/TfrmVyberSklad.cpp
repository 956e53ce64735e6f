/*
 * Store choice that opens the store dataset when it is still closed and otherwise takes it over
 * with its present filter and rows.
 */
#include "vtx/fieldclient/TfrmVyberSklad.h"

namespace vtx::fieldclient {

TfrmVyberSklad::TfrmVyberSklad(const StoreChoiceSources& sources, QWidget* parent)
    : StoreChoiceDialog(sources, QStringLiteral("TfrmVyberSklad"), QStringLiteral("MemoVyberSklad"), parent),
      MemoVyberSklad(memo()) {
    setObjectName(QStringLiteral("frmVyberSklad"));
    if (!stores().isActive())
        stores().open();
}

} // namespace vtx::fieldclient
