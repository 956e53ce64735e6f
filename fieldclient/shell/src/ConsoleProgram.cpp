#include "vtx/fieldclient/ConsoleProgram.h"

#include "vtx/core/WaitCursor.h"

#include <QCoreApplication>
#include <QProcess>

namespace vtx::fieldclient {

namespace {

constexpr qint64 kFirstReadBytes = 255;
constexpr int kCloseWaitMs = 3000;

void endProgram(QProcess& process) {
    if (process.state() == QProcess::NotRunning)
        return;
    process.terminate();
    if (!process.waitForFinished(kCloseWaitMs)) {
        process.kill();
        process.waitForFinished();
    }
}

} // namespace

QString SpustitKonzolovyProgram(const ProgramCall& call, const QString& workingFolder) {
    const core::WaitCursor wait;
    QCoreApplication::processEvents();
    QProcess process;
    // Only standard output carries a code: zbarcam without a camera explains itself on standard error
    // ("ERROR: zbar processor ...: ..."), which would otherwise be taken for a code.
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process.setInputChannelMode(QProcess::ForwardedInputChannel);
    process.setWorkingDirectory(workingFolder);
    process.start(call.program, call.arguments, QIODevice::ReadOnly);
    if (!process.waitForStarted())
        return {};
    // Like the reader's own console, this blocks until the reader prints or is closed by the user.
    QString output;
    if (process.waitForReadyRead(-1))
        output = QString::fromLocal8Bit(process.read(kFirstReadBytes));
    endProgram(process);
    return codeFromReaderOutput(output);
}

} // namespace vtx::fieldclient
