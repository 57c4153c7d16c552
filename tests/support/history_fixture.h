#pragma once
// An event file on disk, loaded and refreshed as Open File does it, with a
// catalogue of the test's own beside it.
#include <string>
#include <vector>

#include "core/config/event_text_catalog.h"
#include "core/events/address_selection.h"
#include "core/events/event_history.h"
#include "core/events/filter.h"
#include "core/events/refresh.h"
#include "temp_dir.h"

// Writes a small catalogue: tasks "Supervisor", "IoScan", "Ethernet"; a few
// texts in each class file (code 0x001 "Cpu started", 0x407 "Module missing",
// 0x805 "Wire break", 0xC05 "Link down").
void WriteTestCatalog(const CTempDir& dir);

class CHistoryFixture {
  public:
    CHistoryFixture();

    // Writes the bytes as the file "event.bin" and opens it (Open File).
    CStatus Open(const std::string& bytes);
    // Writes the bytes over the same file and runs Update (load and refresh).
    CStatus Update(const std::string& bytes);
    // Refreshes the loaded bytes again (a change of the filter).
    CRefreshResult& Refresh();

    // The slot index of every row, in list order.
    std::vector<uint32_t> RowSlots() const;
    std::vector<uint32_t> RowCounters() const;
    std::string Cell(size_t row, size_t column) const { return last.rows.GetCellText(row, column); }

    CTempDir dir;
    CEventTextCatalog catalog;
    CEventHistory history;
    CFilterState filter;
    CAddressSelection address;
    CRefreshResult last;
    std::string path;
};
