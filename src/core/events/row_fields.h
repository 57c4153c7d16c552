#pragma once
// The thirteen texts of a row made without a string of their own: each
// written straight into the caller's memory (PutColumnText), or all of them
// as views (CRowFields) for what reads the texts and keeps none (the column
// measure, the text search). Exports write lines from them a few thousand
// rows at a time on several threads, so nothing here allocates or changes
// anything shared.
#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "core/config/event_text_catalog.h"
#include "core/events/event_record.h"
#include "core/events/list_columns.h"

// The longest text PutColumnText writes for any column but Name and Text
// (which lie in the catalogue snapshot): a hex AddInfo of 127 bytes.
inline constexpr size_t kMaxFormattedColumnText = 3 * 127;
// The room for the formatted texts of all columns of a row together.
inline constexpr size_t kFormattedRowRoom = 512;

// The texts of one row as views: formatted into the fields' own storage,
// the task name and event text in the snapshot, characters of additional
// information in the event buffer. Valid while the fields, the snapshot and
// the buffer stay as they are.
class CRowFields {
  public:
    CRowFields() = default;
    CRowFields(const CRowFields&) = delete;
    CRowFields& operator=(const CRowFields&) = delete;

    // Makes the texts of the wanted columns (flag exactly 1), or of all
    // without flags; the others are left empty.
    void Make(const CEventRecord& record, uint32_t counter, const CEventTextSnapshot& texts,
              const CColumnFlags* wanted = nullptr);

    std::string_view Text(size_t column) const { return m_text[column]; }
    const std::array<std::string_view, kColumnCount>& Texts() const { return m_text; }

  private:
    std::array<std::string_view, kColumnCount> m_text{};
    std::array<char, kFormattedRowRoom> m_storage{};
};
