#include "cli/cli_show.h"

#include <cstdio>
#include <string>
#include <string_view>

#include "cli/cli_console.h"
#include "cli/cli_report.h"
#include "core/text/cp1252.h"
#include "core/view/export.h"

int RunShow(const CHistoryOptions& options, const std::string& usage) {
    CShownHistory shown;
    if (const CStatus prepared = PrepareView(options, shown); !prepared) {
        return Usage(prepared, usage);
    }
    const CCliFile input = InputFileOf(options.eventFile);
    if (StdoutIsTheInput(input)) {
        return ReportFailure(StdoutOverwritesInput(), input, NamedFiles(input));
    }
    if (const CStatus loaded = LoadAndRefresh(input, shown); !loaded) {
        return ReportFailure(loaded, input, NamedFiles(input));
    }
    const std::string separator =
        options.separator ? Utf8ToCp1252(*options.separator) : shown.settings.diag.GetSepAscii();
    const CExportView view{shown.result.infoLines, shown.result.rows, shown.result.widths,
                           shown.columns, separator};
    const bool written = WriteExport(EExportFormat::kAscii, view, [](std::string_view bytes) {
        return WriteToStdout(TerminalText(bytes));
    });
    return written && std::fflush(stdout) == 0 ? 0 : StdoutWriteFailed(input);
}
