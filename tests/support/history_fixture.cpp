/*
 * Gives tests an event history read from a real file, with a catalogue in the same temporary
 * directory. Open picks the file and hands over to Update, which writes the bytes, loads them and,
 * on success, calls Refresh. Refresh leaves its result in last, from which the row helpers read.
 * Open has to come before the first Update, because only Open chooses the file.
 */
#include "history_fixture.h"

void WriteTestCatalog(const CTempDir& dir) {
    WriteBytes(dir.File("ClassId.ini"),
               "[TaskId]\r\ntask0=Supervisor\r\ntask1=idIoScan\r\ntask2=Ethernet\r\n");
    WriteBytes(dir.File("Class0.ini"), "[EventClass0]\r\nmsg1=Cpu started\r\n");
    WriteBytes(dir.File("Class1.ini"), "[EventClass1]\r\nmsg7=Module missing\r\n");
    WriteBytes(dir.File("Class2.ini"), "[EventClass2]\r\nmsg5=Wire break\r\n");
    WriteBytes(dir.File("Class3.ini"), "[EventClass3]\r\nmsg5=Link down\r\n");
}

// dir is declared ahead of catalog and path, so it exists when they take their paths from it.
CHistoryFixture::CHistoryFixture() : catalog(dir.Str()), path(dir.File("event.bin")) {
    WriteTestCatalog(dir);
    catalog.LoadTaskList();
}

CStatus CHistoryFixture::Open(const std::string& bytes) {
    ChooseLocalFile(history, path);
    return Update(bytes);
}

CStatus CHistoryFixture::Update(const std::string& bytes) {
    WriteBytes(path, bytes);
    CNoProgress progress;
    CStatus status = LoadEventFile(history, progress);
    // After a failed load, last keeps the rows of the previous refresh.
    if (status) {
        Refresh();
    }
    return status;
}

CRefreshResult& CHistoryFixture::Refresh() {
    CNoProgress progress;
    ReadAddressFilter(filter, address, history.IsFileKnown());
    last = RefreshEventList(history, filter, catalog, progress);
    return last;
}

std::vector<uint32_t> CHistoryFixture::RowSlots() const {
    std::vector<uint32_t> slots;
    for (size_t i = 0; i < last.rows.RowCount(); ++i) {
        slots.push_back(last.rows.Row(i).slot);
    }
    return slots;
}

std::vector<uint32_t> CHistoryFixture::RowCounters() const {
    std::vector<uint32_t> counters;
    for (size_t i = 0; i < last.rows.RowCount(); ++i) {
        counters.push_back(last.rows.Row(i).counter);
    }
    return counters;
}
