#pragma once
// The lines of the CSV and ASCII exports: the shown columns only, each text
// followed by the separator, the separator's characters trimmed off the end.
// No quoting of any kind: the files are read by the station's own tools.
#include <string>
#include <string_view>

#include "core/config/event_text_catalog.h"
#include "core/events/event_list.h"
#include "core/events/event_record.h"
#include "core/events/list_columns.h"
#include "core/view/output_block.h"

inline constexpr const char* kLineEnd = "\r\n";

// The text with blanks appended up to the width; never cut.
std::string PadRight(const std::string& text, int width);
void AppendPadded(std::string& line, std::string_view text, int width);

// Header and row lines, with their line end. Without widths (CSV) the texts
// are not padded.
std::string BuildHeaderLine(const CColumnFlags& flags, std::string_view separator,
                            const CColumnWidths* widths);
std::string BuildRowLine(const CRowTexts& texts, const CColumnFlags& flags,
                         std::string_view separator, const CColumnWidths* widths);
void AppendRowLine(std::string& out, const CRowTexts& texts, const CColumnFlags& flags,
                   std::string_view separator, const CColumnWidths* widths);
// The row lines of an export made straight from the records into an output
// block, the same bytes as AppendRowLine of the row's texts. Only reads what
// it holds, so one writer serves several threads.
class CRecordLineWriter {
  public:
    // The snapshot, the flags, the separator and the widths (none: CSV) must
    // outlive the writer.
    CRecordLineWriter(const CEventTextSnapshot& texts, const CColumnFlags& flags,
                      std::string_view separator, const CColumnWidths* widths);
    // The line of the record (its position directly behind its record slot;
    // left there) with its counter.
    void Append(COutputBlock& out, const CEventRecord& record, uint32_t counter) const;
    // About how long a line is: the widths where texts are padded to them,
    // otherwise what a line of the station's CSV usually holds.
    size_t LineBytes() const { return m_lineBytes; }

  private:
    const CEventTextSnapshot* m_texts;
    CColumnFlags m_flags;
    std::string_view m_separator;
    const CColumnWidths* m_widths;
    size_t m_fixedRoom;
    size_t m_lineBytes;
};

// The ASCII ruler: per shown column width times "-" and one "+"; no trim.
std::string BuildRulerLine(const CColumnFlags& flags, const CColumnWidths& widths);
