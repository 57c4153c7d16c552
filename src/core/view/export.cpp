/*
 * Writes the event list as CSV or as ASCII with padded columns. WriteExport puts the info lines
 * and the header into one opening text, then has the rows rendered block by block and passed to a
 * byte sink; ExportToFile supplies an atomic file writer as that sink. CheckDataLoaded and
 * CheckExportTarget are not called by either, so a caller has to run them beforehand.
 */
#include "core/view/export.h"

#include <filesystem>
#include <system_error>

#include "core/files/atomic_file.h"
#include "core/files/native_path.h"
#include "core/files/same_file.h"
#include "core/view/export_lines.h"
#include "core/view/row_blocks_writer.h"
#include "core/view/view_messages.h"

const CExportFormatInfo& ExportFormatInfo(EExportFormat format) {
    static const CExportFormatInfo kCsv{".csv",
                                        "Diagnostics CSV(*.csv)|*.csv|All Files (*.*)|*.*||"};
    static const CExportFormatInfo kAscii{".txt",
                                          "Diagnostics ASCII(*.txt)|*.txt|All Files (*.*)|*.*||"};
    return format == EExportFormat::kCsv ? kCsv : kAscii;
}

CStatus CheckDataLoaded(const CEventHistory& history) {
    return history.HasData() ? CStatus::Ok() : NoDataForExport();
}

bool WriteExport(EExportFormat format, const CExportView& view, const CByteSink& sink) {
    // From here on a non-null pointer is what marks ASCII: it switches on both the padding and the
    // ruler.
    const CColumnWidths* widths = format == EExportFormat::kAscii ? &view.widths : nullptr;
    std::string opening;
    for (const std::string& line : view.infoLines) {
        opening += line;
        opening += kLineEnd;
    }
    opening += BuildHeaderLine(view.flags, view.separator, widths);
    if (widths != nullptr) {
        opening += BuildRulerLine(view.flags, *widths);
    }
    const CEventList& rows = view.rows;
    const CRecordLineWriter writer(rows.Texts(), view.flags, view.separator, widths);
    // Each call renders the half-open row range from begin to end into the block it is given.
    // Append is const, so the blocks can share the one writer.
    return WriteRowBlocks<COutputBlock>(
        rows.RowCount(), writer.LineBytes(), opening,
        [&](size_t begin, size_t end, COutputBlock& out) {
            for (size_t row = begin; row < end; ++row) {
                writer.Append(out, rows.RecordAt(row), rows.Row(row).counter);
            }
        },
        sink);
}

CStatus CheckExportTarget(const std::string& targetPath, const std::string& eventFilePath) {
    // Only a file can be overwritten: an event file read from a pipe is not at risk.
    std::error_code error;
    // The error_code overload reports failure as false instead of throwing, so an event file that
    // no longer exists skips the comparison and only the target is checked.
    if (!eventFilePath.empty() &&
        std::filesystem::is_regular_file(NativePath(eventFilePath), error) &&
        IsSameFile(targetPath, eventFilePath)) {
        return OutputOverwritesEventFile(targetPath);
    }
    return CheckWriteTarget(targetPath);
}

CStatus ExportToFile(EExportFormat format, const CExportView& view, const std::string& path) {
    CAtomicFileWriter writer(path);
    if (!writer.Open()) {
        return writer.Failure();
    }
    const bool written = WriteExport(
        format, view, [&writer](std::string_view bytes) { return writer.Write(bytes); });
    // The order matters: after a refused write the short circuit skips Commit, so a partial export
    // is never committed.
    if (!written || !writer.Commit()) {
        return writer.Failure();
    }
    return CStatus::Ok();
}
