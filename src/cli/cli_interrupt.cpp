/*
 * Two kinds of signal handler are installed here: one removes the registered temporary files and
 * lets the signal end the process, the other sets a flag that StopRequested reads. Each installer
 * first asks for a signal's current action and leaves SIG_IGN alone. Calling StopOnInterrupt
 * second replaces the removing handler for SIGINT and SIGTERM.
 */
#include "cli/cli_interrupt.h"

#include <atomic>

#include "core/files/temporary_files.h"

#if !defined(_WIN32)
#include <signal.h>
#endif

namespace {

std::atomic<bool> g_stopRequested{false};
static_assert(std::atomic<bool>::is_always_lock_free, "set in a signal handler");

#if !defined(_WIN32)
constexpr int kEndingSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGPIPE};

extern "C" void OnEndingSignal(int signal) {
    RemoveRegisteredTemporaryFiles();
    // SA_RESETHAND has given the signal its default action back; blocked
    // while this handler runs, the signal raised here ends the process as
    // soon as the handler returns.
    ::raise(signal);
}

extern "C" void OnStopSignal(int) {
    g_stopRequested.store(true);
}
#endif

}  // namespace

void RemoveTemporaryFilesWhenInterrupted() {
#if !defined(_WIN32)
    struct sigaction action {};
    action.sa_handler = OnEndingSignal;
    action.sa_flags = SA_RESETHAND;
    sigemptyset(&action.sa_mask);
    // While the handler runs, the other ending signals are blocked, so none can break into the
    // removal halfway.
    for (const int signal : kEndingSignals) {
        sigaddset(&action.sa_mask, signal);
    }
    for (const int signal : kEndingSignals) {
        struct sigaction previous {};
        if (::sigaction(signal, nullptr, &previous) == 0 && previous.sa_handler != SIG_IGN) {
            ::sigaction(signal, &action, nullptr);
        }
    }
#endif
}

void StopOnInterrupt() {
#if !defined(_WIN32)
    // The flags stay zero: the handler remains for a second Ctrl+C, and without SA_RESTART a
    // waiting call can return with EINTR.
    struct sigaction action {};
    action.sa_handler = OnStopSignal;
    sigemptyset(&action.sa_mask);
    for (const int signal : {SIGINT, SIGTERM}) {
        struct sigaction previous {};
        if (::sigaction(signal, nullptr, &previous) == 0 && previous.sa_handler != SIG_IGN) {
            ::sigaction(signal, &action, nullptr);
        }
    }
#endif
}

bool StopRequested() {
    return g_stopRequested.load();
}
