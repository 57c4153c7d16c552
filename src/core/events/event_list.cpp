/*
 * Rebuilds a row's texts from its slot and counter whenever they are asked for: RecordAt decodes
 * the slot from the shared buffer, and CRowTextMaker formats it with the snapshot held beside it.
 * Nothing is cached, so every request decodes again. CountPerGroup rewrites the counters in place,
 * which changes both the counter text and what IsNew answers.
 */
#include "core/events/event_list.h"

#include "core/events/row_fields.h"

void CRowTextMaker::MakeTexts(CEventRecord& record, uint32_t counter, CRowTexts& texts) const {
    CRowFields fields;
    fields.Make(record, counter, *m_texts);
    for (size_t column = 0; column < kColumnCount; ++column) {
        texts[column].assign(fields.Text(column));
    }
    // As a reader of the texts expects: behind the entry's continuation slots.
    if (record.InfoDescriptor() != 0) {
        static_cast<void>(record.ReadInfo());
    }
}

CEventList::CEventList()
    : m_buffer(std::make_shared<const CEventBuffer>()),
      m_texts(std::make_shared<const CEventTextSnapshot>()) {}

CEventList::CEventList(CEventBufferPtr buffer, std::shared_ptr<const CEventTextSnapshot> texts,
                       std::vector<CEventRow> rows, int32_t previousMark)
    : m_buffer(std::move(buffer)),
      m_texts(std::move(texts)),
      m_rows(std::move(rows)),
      m_previousMark(previousMark) {}

void CEventList::GetRowTexts(size_t index, CRowTexts& texts) const {
    CEventRecord record = RecordAt(index);
    CRowTextMaker(*m_texts).MakeTexts(record, m_rows[index].counter, texts);
}

// Builds the whole row to return one text, so GetRowTexts is cheaper for several columns.
std::string CEventList::GetCellText(size_t index, size_t column) const {
    CRowTexts texts;
    GetRowTexts(index, texts);
    return std::move(texts[column]);
}

void CEventList::CountPerGroup(const std::vector<uint16_t>& groupOfSlot) {
    std::vector<uint32_t> next;
    // Newest first: the oldest row is the last.
    for (size_t i = m_rows.size(); i-- > 0;) {
        CEventRow& row = m_rows[i];
        // A slot beyond the table counts in group 0. Groups 1, 0, 1 from oldest to newest give the
        // counters 1, 1, 2.
        const uint16_t group = row.slot < groupOfSlot.size() ? groupOfSlot[row.slot] : 0;
        if (group >= next.size()) {
            next.resize(size_t{group} + 1, 1);
        }
        row.counter = next[group]++;
    }
}
