// Windows has no signals to speak of: Ctrl+C, Ctrl+Break and a closed
// console window reach the tool as console events, in a thread of their own.
// The temporary files of an export or a fetch in progress are removed there,
// and the system then ends the tool as it would without the handler.
#include <windows.h>

#include <atomic>

#include "cli/cli_interrupt.h"
#include "core/files/temporary_files.h"

namespace {

std::atomic<bool> g_stopRequested{false};

// Ctrl+C and Ctrl+Break ask the command to stop; the console's close and
// the end of the session end it as without the handler.
BOOL WINAPI OnStopEvent(DWORD event) {
    if (event == CTRL_C_EVENT || event == CTRL_BREAK_EVENT) {
        g_stopRequested.store(true);
        return TRUE;
    }
    return FALSE;
}

BOOL WINAPI OnConsoleEvent(DWORD event) {
    switch (event) {
        case CTRL_C_EVENT:
        case CTRL_BREAK_EVENT:
        case CTRL_CLOSE_EVENT:
        case CTRL_LOGOFF_EVENT:
        case CTRL_SHUTDOWN_EVENT:
            RemoveRegisteredTemporaryFiles();
            break;
        default:
            break;
    }
    return FALSE;
}

}  // namespace

void RemoveTemporaryFilesWhenInterrupted() {
    ::SetConsoleCtrlHandler(OnConsoleEvent, TRUE);
}

void StopOnInterrupt() {
    ::SetConsoleCtrlHandler(OnStopEvent, TRUE);
}

bool StopRequested() {
    return g_stopRequested.load();
}
