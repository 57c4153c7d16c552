#include "core/view/data_export.h"

#include "core/files/atomic_file.h"

namespace {

// As the station's exports: large enough for fast writes, small enough that
// a million rows never sit in memory as text.
constexpr size_t kChunkSize = 1 << 20;

}  // namespace

bool WriteDataExport(EDataFormat format, const CEventList& rows, const CColumnFlags& columns,
                     const CByteSink& sink) {
    std::string chunk;
    chunk.reserve(kChunkSize + 4096);
    AppendDataHeader(format, columns, chunk);
    const CEventTextSnapshot& texts = rows.Texts();
    for (size_t row = 0; row < rows.RowCount(); ++row) {
        AppendDataLine(format, rows.RecordAt(row), rows.Row(row).counter, texts, columns, chunk);
        if (chunk.size() >= kChunkSize) {
            if (!sink(chunk)) {
                return false;
            }
            chunk.clear();
        }
    }
    return sink(chunk);
}

CStatus DataExportToFile(EDataFormat format, const CEventList& rows, const CColumnFlags& columns,
                         const std::string& path) {
    CAtomicFileWriter writer(path);
    if (!writer.Open()) {
        return WriteFileError(path);
    }
    const bool written = WriteDataExport(
        format, rows, columns, [&writer](std::string_view bytes) { return writer.Write(bytes); });
    if (!written || !writer.Commit()) {
        return WriteFileError(path);
    }
    return CStatus::Ok();
}

bool WriteMergedDataExport(EDataFormat format, const CMergedDataView& view,
                           const CColumnFlags& columns, const CByteSink& sink) {
    std::string chunk;
    chunk.reserve(kChunkSize + 4096);
    AppendDataHeader(format, columns, chunk, view.lead);
    for (const CMergedRow& row : view.order) {
        const CEventList& list = *view.lists[row.list];
        AppendDataLine(format, list.RecordAt(row.row), list.Row(row.row).counter, list.Texts(),
                       columns, chunk, view.lead, view.leadOf(row));
        if (chunk.size() >= kChunkSize) {
            if (!sink(chunk)) {
                return false;
            }
            chunk.clear();
        }
    }
    return sink(chunk);
}

CStatus MergedDataExportToFile(EDataFormat format, const CMergedDataView& view,
                               const CColumnFlags& columns, const std::string& path) {
    CAtomicFileWriter writer(path);
    if (!writer.Open()) {
        return WriteFileError(path);
    }
    const bool written = WriteMergedDataExport(
        format, view, columns, [&writer](std::string_view bytes) { return writer.Write(bytes); });
    if (!written || !writer.Commit()) {
        return WriteFileError(path);
    }
    return CStatus::Ok();
}
