/*
 * Writes the rows of the event list to a file in one of three data formats, each started by its
 * own menu command. Export checks that data is loaded, asks for the path, checks the target and
 * only then writes. Rows that come from an archive listing of several stations go through the
 * merged writer, which puts the station before each row; other rows go through the plain one.
 * Failures are shown through m_messages, and a cancelled file choice ends quietly.
 */
#include "gui/app/data_export_feature.h"

#include <QAction>
#include <numeric>

#include "core/archive/archive_listing.h"
#include "core/text/cp1252.h"
#include "core/view/data_export.h"
#include "core/view/export.h"
#include "gui/app/annotations_feature.h"
#include "gui/app/archive_browser.h"
#include "gui/app/main_menu.h"
#include "gui/app/main_window_template.h"
#include "gui/kit/wait_cursor.h"
#include "gui/view/list_cntrl_ext.h"

namespace {

struct CDataFormatFile {
    int command;
    EDataFormat format;
    const char* filter;
    const char* extension;
};

// One entry per format ties the menu command to the file filter and extension. The constructor
// connects from this table and Export looks the format up in it, so a new format needs an entry
// here.
constexpr CDataFormatFile kDataFormatFiles[] = {
    {kCmdExportJsonLines, EDataFormat::kJsonLines,
     "JSON Lines (*.jsonl)|*.jsonl|All Files (*.*)|*.*||", ".jsonl"},
    {kCmdExportTsv, EDataFormat::kTsv, "TSV (*.tsv)|*.tsv|All Files (*.*)|*.*||", ".tsv"},
    {kCmdExportSheet, EDataFormat::kSheet, "Spreadsheet CSV (*.csv)|*.csv|All Files (*.*)|*.*||",
     ".csv"},
};

}  // namespace

CDataExportFeature::CDataExportFeature(const QMenuBar& menuBar, CListCntrlExt* list,
                                       const CEventHistory& history,
                                       const CAnnotationsFeature& annotations,
                                       const CArchiveBrowser& archive, IFileChooser& files,
                                       IMessageSink& messages, QWidget* window, IHost& host)
    : m_list(list),
      m_history(history),
      m_annotations(annotations),
      m_archive(archive),
      m_files(files),
      m_messages(messages),
      m_window(window),
      m_host(host) {
    for (const CDataFormatFile& file : kDataFormatFiles) {
        connect(MenuCommand(menuBar, file.command), &QAction::triggered, this,
                [this, format = file.format] { Export(format); });
    }
}

void CDataExportFeature::Export(EDataFormat format) {
    if (const CStatus loaded = CheckDataLoaded(m_history); !loaded) {
        m_messages.ShowMessage(m_window, loaded);
        return;
    }
    const CDataFormatFile* file = nullptr;
    for (const CDataFormatFile& candidate : kDataFormatFiles) {
        if (candidate.format == format) {
            file = &candidate;
        }
    }
    // The extension is added to the proposed name here: "station1" saved as TSV is offered as
    // "station1.tsv".
    const std::optional<std::string> path = m_files.ChooseSaveFile(
        m_window, {file->filter, file->extension, m_host.ProposedExportName() + file->extension});
    if (!path) {
        return;
    }
    // Checked before a writer opens the path, since the export must not replace the file its
    // history was read from.
    if (const CStatus target = CheckExportTarget(*path, m_host.ReadFrom()); !target) {
        m_messages.ShowMessage(m_window, target);
        return;
    }
    const CWaitCursor wait;
    const CEventList& rows = m_list->Rows();
    const CColumnFlags columns = m_host.ShownColumns();
    const CSlotAnnotations& annotations = m_annotations.Annotations();
    const CArchivedListing* listing = m_archive.Listing();
    CStatus written;
    // The buffer must still be the listing's own: StationOf is asked by slot, and slots of another
    // history would be given the wrong stations.
    if (listing != nullptr && listing->stations.size() > 1 && rows.BufferPtr() == listing->buffer) {
        // As the command line merges several: one list here, each row with its station.
        std::vector<std::string> stations;
        for (const CStationRecord& station : listing->stations) {
            // Kept in the order of listing->stations, because StationOf's result indexes this
            // vector. The names are converted once here, not again for each row.
            stations.push_back(Utf8ToCp1252(station.name));
        }
        // All rows are in list 0 and keep the order shown: three rows give {0, 0}, {0, 1}, {0, 2}.
        std::vector<CMergedRow> order(rows.RowCount());
        for (uint32_t row = 0; row < order.size(); ++row) {
            order[row] = {0, row};
        }
        const std::vector<const CEventList*> lists = {&rows};
        const CLeadFields lead{true, false};
        // Goes from the row shown to its slot in the buffer and from there to the station; the
        // second lead value stays empty, as that field is switched off above.
        const CLeadOf leadOf = [&](const CMergedRow& row) {
            return CLeadValues{stations[listing->StationOf(rows.Row(row.row).slot)], {}};
        };
        const CMergedDataView view{
            lists, order,
            lead,  leadOf,
            {},    [&](const CMergedRow& row) {
                                       return annotations.Find(rows.Row(row.row).slot); }};
        written = MergedDataExportToFile(format, view, columns, *path);
    } else {
        written = DataExportToFile(format, rows, columns, *path, nullptr, &annotations);
    }
    if (!written) {
        m_messages.ShowMessage(m_window, written);
    }
}
