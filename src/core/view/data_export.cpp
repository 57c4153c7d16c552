/*
 * Exports event rows as a header followed by lines made in blocks. Each export prepares the
 * opening and its line writers first, then hands WriteRowBlocks a callback that fills a block for
 * a range of rows, and the bytes leave through the sink. The file variants use an atomic file
 * writer as that sink and commit only once the whole export has been written.
 */
#include "core/view/data_export.h"

#include "core/files/atomic_file.h"
#include "core/view/row_blocks_writer.h"

bool WriteDataExport(EDataFormat format, const CEventList& rows, const CColumnFlags& columns,
                     const CByteSink& sink, const CStationZone* zone,
                     const CSlotAnnotations* annotations) {
    std::string opening;
    // JSON Lines have no header, so the opening stays empty for them.
    AppendDataHeader(format, columns, opening);
    const CEventTextSnapshot& texts = rows.Texts();
    // JSON Lines hold every field; TSV and sheet lines are about as long as
    // the station's CSV lines.
    const size_t lineBytes = format == EDataFormat::kJsonLines ? 384 : 128;
    // Made once, before the blocks: for TSV and the sheet its constructor checks the whole
    // catalogue for texts that need rewriting, and the threads then share the result read-only.
    const CDataLineWriter writer(format, texts, columns);
    return WriteRowBlocks<COutputBlock>(
        rows.RowCount(), lineBytes, opening,
        [&](size_t begin, size_t end, COutputBlock& out) {
            for (size_t row = begin; row < end; ++row) {
                // Annotations are looked up by the row's slot, not by its position in the list.
                const CEventAnnotation* annotation =
                    annotations != nullptr ? annotations->Find(rows.Row(row).slot) : nullptr;
                writer.Append(out, rows.RecordAt(row), rows.Row(row).counter, {}, {},
                              CJsonExtras{zone, {}, annotation});
            }
        },
        sink);
}

CStatus DataExportToFile(EDataFormat format, const CEventList& rows, const CColumnFlags& columns,
                         const std::string& path, const CStationZone* zone,
                         const CSlotAnnotations* annotations) {
    CAtomicFileWriter writer(path);
    if (!writer.Open()) {
        return writer.Failure();
    }
    const bool written = WriteDataExport(
        format, rows, columns, [&writer](std::string_view bytes) { return writer.Write(bytes); },
        zone, annotations);
    // A refused write skips the commit; either failure is reported through the writer.
    if (!written || !writer.Commit()) {
        return writer.Failure();
    }
    return CStatus::Ok();
}

// The view refers to its lists, order and lead fields without owning them, so they must outlive
// the call.
bool WriteMergedDataExport(EDataFormat format, const CMergedDataView& view,
                           const CColumnFlags& columns, const CByteSink& sink) {
    std::string opening;
    AppendDataHeader(format, columns, opening, view.lead);
    // The lead fields (a station's address, a change's word) add a few bytes.
    const size_t lineBytes = (format == EDataFormat::kJsonLines ? 384 : 128) + 32;
    // One writer per list, at the list's own index, because each list brings its own text
    // snapshot.
    std::vector<CDataLineWriter> writers;
    writers.reserve(view.lists.size());
    for (const CEventList* list : view.lists) {
        writers.emplace_back(format, list->Texts(), columns);
    }
    return WriteRowBlocks<COutputBlock>(
        view.order.size(), lineBytes, opening,
        [&](size_t begin, size_t end, COutputBlock& out) {
            for (size_t i = begin; i < end; ++i) {
                // The row names its list and its position in that list; neither index is checked
                // here.
                const CMergedRow& row = view.order[i];
                const CEventList& list = *view.lists[row.list];
                // The zones may be fewer than the lists: with three lists and one zone, rows of
                // lists 1 and 2 get none.
                const CStationZone* zone =
                    row.list < view.zones.size() ? view.zones[row.list] : nullptr;
                // leadOf is called for every row, even when no lead field is shown, so it must
                // hold a function; annotationOf may be empty and is tested first.
                writers[row.list].Append(
                    out, list.RecordAt(row.row), list.Row(row.row).counter, view.lead,
                    view.leadOf(row),
                    CJsonExtras{zone, {}, view.annotationOf ? view.annotationOf(row) : nullptr});
            }
        },
        sink);
}

CStatus MergedDataExportToFile(EDataFormat format, const CMergedDataView& view,
                               const CColumnFlags& columns, const std::string& path) {
    CAtomicFileWriter writer(path);
    if (!writer.Open()) {
        return writer.Failure();
    }
    const bool written = WriteMergedDataExport(
        format, view, columns, [&writer](std::string_view bytes) { return writer.Write(bytes); });
    // As in DataExportToFile, the commit is tried only after every block was accepted.
    if (!written || !writer.Commit()) {
        return writer.Failure();
    }
    return CStatus::Ok();
}
