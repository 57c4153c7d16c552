// Windows has no signals to speak of: Ctrl+C, Ctrl+Break and a closed
// console window reach the tool as console events, in a thread of their own.
// The temporary files of an export or a fetch in progress are removed there,
// and the system then ends the tool as it would without the handler.
#include <windows.h>

#include "cli/cli_interrupt.h"
#include "core/files/temporary_files.h"

namespace {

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
