#pragma once
// The rows of one refresh, in list order (newest first). A row keeps only
// where its entry lies and its counter; its thirteen texts are made when
// asked, from the same bytes and the same catalogue snapshot as the refresh
// that made the row, so they are always the texts of that refresh.
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/config/event_text_catalog.h"
#include "core/events/event_buffer.h"
#include "core/events/event_record.h"
#include "core/events/list_columns.h"

struct CEventRow {
    uint32_t slot;     // index of the entry's record slot (1 = directly behind the header)
    uint32_t counter;  // the event counter: 1 for the oldest shown entry
};

using CRowTexts = std::array<std::string, kColumnCount>;

// Makes the thirteen texts of a record.
class CRowTextMaker {
  public:
    explicit CRowTextMaker(const CEventTextSnapshot& texts) : m_texts(&texts) {}
    // The record's position must lie directly behind its record slot; the
    // additional information is read last and moves it behind the entry.
    void MakeTexts(CEventRecord& record, uint32_t counter, CRowTexts& texts) const;

  private:
    const CEventTextSnapshot* m_texts;
};

class CEventList {
  public:
    CEventList();
    CEventList(CEventBufferPtr buffer, std::shared_ptr<const CEventTextSnapshot> texts,
               std::vector<CEventRow> rows, int32_t previousMark);

    size_t RowCount() const { return m_rows.size(); }
    bool IsEmpty() const { return m_rows.empty(); }
    const CEventRow& Row(size_t index) const { return m_rows[index]; }
    // The event is new since the previous refresh of the same source.
    bool IsNew(size_t index) const {
        return m_previousMark > 1 && static_cast<int64_t>(m_rows[index].counter) >= m_previousMark;
    }
    void GetRowTexts(size_t index, CRowTexts& texts) const;
    std::string GetCellText(size_t index, size_t column) const;
    // The row's record, its position directly behind its record slot, for
    // formats that write the fields themselves.
    CEventRecord RecordAt(size_t index) const {
        CEventRecord record(*m_buffer);
        record.Seek(uint64_t{m_rows[index].slot} * kSlotSize);
        record.ReadNext();
        return record;
    }
    // The catalogue snapshot the rows' texts come from.
    const CEventTextSnapshot& Texts() const { return *m_texts; }
    // The same rows with their texts from another snapshot (the catalogue
    // in another language).
    CEventList WithTexts(std::shared_ptr<const CEventTextSnapshot> texts) const {
        return CEventList(m_buffer, std::move(texts), m_rows, m_previousMark);
    }
    const CEventBuffer& Buffer() const { return *m_buffer; }
    // The bytes the rows lie in, shared: which history the rows come from.
    const CEventBufferPtr& BufferPtr() const { return m_buffer; }
    const std::vector<CEventRow>& AllRows() const { return m_rows; }

    // The counters counted anew per group of entries (several stations'
    // histories in one buffer, groupOfSlot giving each record slot's
    // station): each group's oldest row is 1, as in a list of its own.
    void CountPerGroup(const std::vector<uint16_t>& groupOfSlot);

  private:
    CEventBufferPtr m_buffer;
    std::shared_ptr<const CEventTextSnapshot> m_texts;
    std::vector<CEventRow> m_rows;
    int32_t m_previousMark = 1;
};
