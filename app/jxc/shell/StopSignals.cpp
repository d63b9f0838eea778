/*
 * Carries a stop signal from its handler into Qt's event loop. The handler stores the number and
 * writes a byte to a pipe; the notifier on the read end then has OnReadable empty the pipe and
 * emit SigStop. Pipe and number are file-wide because a signal handler gets no object.
 */
#include "shell/StopSignals.h"

#include <QSocketNotifier>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace {
const int kStopSignals[] = {SIGTERM, SIGINT, SIGHUP};

int g_pipe[2] = {-1, -1};
volatile sig_atomic_t g_signal = 0;

void OnStopSignal(int signo)
{
    // write may change errno, which the interrupted code may be about to read.
    const int saved = errno;
    g_signal = signo;
    const char byte = char(signo);
    // Non-blocking: a full pipe means the GUI thread has a wake-up waiting already.
    [[maybe_unused]] const ssize_t written = ::write(g_pipe[1], &byte, 1);
    errno = saved;
}
} // namespace

StopSignals::StopSignals(QObject* parent) : QObject(parent)
{
    if (::pipe2(g_pipe, O_CLOEXEC | O_NONBLOCK) != 0) {
        g_pipe[0] = g_pipe[1] = -1;
        return;
    }
    m_notifier = new QSocketNotifier(g_pipe[0], QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &StopSignals::OnReadable);
    struct sigaction action;
    std::memset(&action, 0, sizeof action);
    action.sa_handler = OnStopSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    // Hooked last, once the pipe exists; when pipe2 fails the signals keep their former action.
    for (int signo : kStopSignals)
        ::sigaction(signo, &action, nullptr);
}

StopSignals::~StopSignals()
{
    // Unhooked before the pipe closes, so that the handler does not write to a closed descriptor.
    for (int signo : kStopSignals)
        ::signal(signo, SIG_DFL);
    delete m_notifier;
    for (int& fd : g_pipe) {
        if (fd >= 0)
            ::close(fd);
        fd = -1;
    }
    g_signal = 0;
}

bool StopSignals::Requested()
{
    return g_signal != 0;
}

int StopSignals::Signal()
{
    return g_signal;
}

void StopSignals::OnReadable()
{
    char bytes[16];
    while (::read(g_pipe[0], bytes, sizeof bytes) > 0)
        continue;
    emit SigStop(g_signal);
}
