/*
 * Store choice that clears the filter text of the store dataset first and then refreshes it if it
 * was already open, so rows loaded earlier are read again.
 */
#include "vtx/fieldclient/TfrmVyberSkladOffline.h"

namespace vtx::fieldclient {

TfrmVyberSkladOffline::TfrmVyberSkladOffline(const StoreChoiceSources& sources, QWidget* parent)
    : StoreChoiceDialog(sources, QStringLiteral("TfrmVyberSkladOffline"),
                        QStringLiteral("MemoVyberSkladOffline"), parent),
      MemoVyberSkladOffline(memo()) {
    setObjectName(QStringLiteral("frmVyberSkladOffline"));
    stores().setFilter(QString());
    if (stores().isActive())
        stores().refresh();
    else
        stores().open();
}

} // namespace vtx::fieldclient
