/*
 * Turns SIGTERM and SIGINT into the Qt signal received, using a pipe between the signal handler
 * and the event loop. The pipe is shared by the whole process, so a second object throws while the
 * first one lives.
 */
#include "vtx/platform/TerminationSignals.h"

#include "vtx/platform/Error.h"

#include <QSocketNotifier>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <unistd.h>

namespace vtx {

namespace {

// The write end is all a signal handler may touch: it passes the signal number on to the event loop.
int pipeEnds[2] = {-1, -1};

void forwardSignal(int signalNumber) {
    // write may change errno, which the interrupted code might be about to read.
    const int savedErrno = errno;
    const unsigned char byte = static_cast<unsigned char>(signalNumber);
    [[maybe_unused]] const ssize_t written = write(pipeEnds[1], &byte, 1);
    errno = savedErrno;
}

void setHandler(void (*handler)(int)) {
    struct sigaction action {};
    action.sa_handler = handler;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    sigaction(SIGTERM, &action, nullptr);
    sigaction(SIGINT, &action, nullptr);
}

} // namespace

TerminationSignals::TerminationSignals(QObject* parent) : QObject(parent) {
    if (pipeEnds[0] >= 0)
        throw Error(ErrorCode::InvalidState, QStringLiteral("the termination signals are handled already"));
    // Non-blocking ends keep the handler from hanging on a full pipe and let the read loop stop
    // once it is empty.
    if (pipe2(pipeEnds, O_CLOEXEC | O_NONBLOCK) != 0)
        throw Error(ErrorCode::Io, QStringLiteral("cannot create the pipe for termination signals"));
    notifier_ = new QSocketNotifier(pipeEnds[0], QSocketNotifier::Read, this);
    connect(notifier_, &QSocketNotifier::activated, this, [this] {
        unsigned char byte = 0;
        while (read(pipeEnds[0], &byte, 1) == 1)
            emit received(byte);
    });
    setHandler(forwardSignal);
}

TerminationSignals::~TerminationSignals() {
    // The handlers go first, so that no signal writes to a closed descriptor.
    setHandler(SIG_DFL);
    delete notifier_;
    close(pipeEnds[0]);
    close(pipeEnds[1]);
    pipeEnds[0] = pipeEnds[1] = -1;
}

} // namespace vtx
