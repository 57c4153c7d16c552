// quellon: the desktop program for the event history of an RZ5 Ethernet CPU.
#include <optional>
#include <string>
#include <vector>

#include "core/files/temporary_files.h"
#include "gui/app/desktop_options.h"
#include "gui/app/display_check.h"
#include "gui/app/quellon_app.h"

int main(int argc, char** argv) {
    // --help and --version need no display: answered before Qt starts.
    const std::vector<std::string> arguments(argv, argv + argc);
    if (const std::optional<int> answered = AnswerInformationOption(arguments)) {
        return *answered;
    }
    if (const std::optional<int> refused = RefuseStartWithoutDisplay(arguments)) {
        return *refused;
    }
    CDisplayOpenGuard opening;
    CQuellonApp app(argc, argv);
    opening.End();
    app.InitInstance();
    // A watch's fetch that still runs when the window has closed is
    // abandoned: its unfinished copy goes with the process.
    RemoveRegisteredTemporaryFiles();
    return app.ExitStatus();
}
