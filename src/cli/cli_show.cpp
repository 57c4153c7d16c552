#include "cli/cli_show.h"

#include <cstdio>
#include <string>
#include <string_view>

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
    // The terminal reads UTF-8 lines.
    const bool written = WriteExport(EExportFormat::kAscii, view, [](std::string_view bytes) {
        std::string text = Cp1252ToUtf8(bytes);
        std::string lines;
        lines.reserve(text.size());
        for (size_t i = 0; i < text.size(); ++i) {
            if (!(text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n')) {
                lines.push_back(text[i]);
            }
        }
        return WriteToStdout(lines);
    });
    return written && std::fflush(stdout) == 0 ? 0 : StdoutWriteFailed(input);
}
