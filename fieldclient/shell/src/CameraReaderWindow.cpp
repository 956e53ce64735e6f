#include "vtx/fieldclient/CameraReaderWindow.h"

#include <QPlainTextEdit>

namespace vtx::fieldclient {

CameraReaderWindow::CameraReaderWindow(QWidget* over, QPlainTextEdit* memoSnimac)
    : QWidget(over, Qt::Tool), memoSnimac_(memoSnimac) {
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(tr("Čtečka kódů"));
}

CameraReaderWindow* CameraReaderWindow::openOrRaise(QWidget* over, int /*videoDevice*/,
                                                    QPlainTextEdit* memoSnimac) {
    auto* window =
        over ? over->findChild<CameraReaderWindow*>(QString(), Qt::FindDirectChildrenOnly) : nullptr;
    if (!window)
        window = new CameraReaderWindow(over, memoSnimac);
    window->show();
    window->raise();
    window->activateWindow();
    return window;
}

} // namespace vtx::fieldclient
