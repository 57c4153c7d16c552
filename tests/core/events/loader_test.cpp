// Loading a file into the event buffer, the header check, the info lines and
// the title.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <thread>

#include "core/events/file_codes.h"
#include "core/events/parallel_blocks.h"
#include "event_file_builder.h"
#include "history_fixture.h"
#include "scoped_environment.h"
#if !defined(_WIN32)
#include "odd_files.h"
#endif
#if defined(__linux__)
#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#endif

namespace {

std::string OneEventFile(uint8_t version = 2, std::array<uint8_t, 4> ip = {192, 168, 0, 7},
                         uint8_t fileCode = 0x11) {
    CEventFileBuilder file(version, 0, ip, fileCode);
    file.Record(CRecordSpec{});
    file.Empty(1);
    return file.Bytes();
}

TEST(Loader, InfoLinesAndTitleOfALocalFile) {
    CHistoryFixture fixture;
    ASSERT_TRUE(fixture.Open(OneEventFile()).IsOk());
    const std::vector<std::string>& lines = fixture.last.infoLines;
    // The count is an ASSERT because the lines below index up to lines[7]; a shorter list has to
    // end the test here.
    ASSERT_EQ(lines.size(), 8u);
    // With start position 0, rfind can match only at the very beginning, so this is a "starts
    // with" check. The date and time behind it are checked by length alone, since their value is
    // not fixed here.
    EXPECT_EQ(lines[0].rfind("Diagnostics File <", 0), 0u);
    EXPECT_EQ(lines[0].size(), std::string("Diagnostics File <2011/06/30, 14:05:09>").size());
    EXPECT_EQ(lines[1], "================");
    EXPECT_EQ(lines[2], "  File : CpuEventRam_cr.bin");
    EXPECT_EQ(lines[3], "  Path : E:\\");
    EXPECT_EQ(lines[4], "  IP Adr: 192.168.0.7");
    EXPECT_EQ(lines[5], "  Version : 2");
    EXPECT_EQ(lines[6], "  Rollover : 0");
    EXPECT_EQ(lines[7], "  Events : 1 / new: 1");
    // The title names the local file that was opened, event.bin, while the "File" line above names
    // the station file that the header's code stands for.
    EXPECT_EQ(fixture.last.title, "7316 - RZ5 Ethernet CPU - Orvanel <local> <File: event.bin>");
    // The header read names the station file in the history.
    EXPECT_EQ(fixture.history.loadedSource.fileCode, 0x11);
    // The "Path" and "File" lines are the two halves of this one string: "E:\" and
    // "CpuEventRam_cr.bin".
    EXPECT_EQ(fixture.history.loadedSource.remotePath, "E:\\CpuEventRam_cr.bin");
    EXPECT_EQ(fixture.history.stationAddress, "192.168.0.7");
}

TEST(Loader, FileLinesOfEveryFileCode) {
    // Three codes with a name and two without. An unknown code is no error: the file still opens,
    // the name becomes "unknown index" and the path stays empty.
    const struct {
        uint8_t code;
        const char *file, *path;
    } cases[] = {
        {0x10, "  File : Event.bin", "  Path : E:\\"},
        {0x21, "  File : CpuEventFlash_cf.bin", "  Path : A:\\"},
        {0x22, "  File : SocEventFlash_sf.bin", "  Path : B:\\"},
        {0x00, "  File : unknown index", "  Path : "},
        {0x13, "  File : unknown index", "  Path : "},
    };
    for (const auto& c : cases) {
        CHistoryFixture fixture;
        ASSERT_TRUE(fixture.Open(OneEventFile(2, {1, 2, 3, 4}, c.code)).IsOk());
        EXPECT_EQ(fixture.last.infoLines[2], c.file);
        EXPECT_EQ(fixture.last.infoLines[3], c.path);
    }
}

// Bytes of a pattern that repeats nowhere near a block's size.
std::string PatternBytes(size_t size) {
    std::string bytes(size, '\0');
    // The fixed start value gives the same bytes on each run, so a failure can be repeated.
    uint32_t state = 12345;
    for (char& byte : bytes) {
        // The unsigned arithmetic wraps at 2^32 by design. In such a generator the low bits repeat
        // soon (the lowest eight every 256 steps), so the byte is taken from bits 23 to 30. The
        // lowest of these repeats after 2^24 steps, about 16.7 million, which is more than the 9
        // MiB used below; a block put in the wrong place therefore shows.
        state = state * 1103515245u + 12345u;
        byte = static_cast<char>(state >> 23);
    }
    return bytes;
}

// Calls ReadEventFile directly, without a history or a header check, so any bytes will do as
// content. A failed read is recorded as a test failure and gives an empty string, which the
// caller's comparison then refuses too.
std::string ReadBack(const std::string& path) {
    CNoProgress progress;
    CEventSource source;
    source.localPath = path;
    const CResult<CEventBufferPtr> read = ReadEventFile(path, source, progress);
    // GoogleTest's ASSERT macros can't be used in a function that returns a value, so the failure
    // is noted here and the return follows by hand.
    EXPECT_TRUE(read.IsOk());
    if (!read.IsOk()) {
        return {};
    }
    const CEventBuffer& buffer = *read.Value();
    return std::string(reinterpret_cast<const char*>(buffer.Data()), buffer.GetLength());
}

// Every byte as the file holds it: a file read in parts on several threads
// (and on one), and one of no size known beforehand, larger than the blocks
// it is read in.
TEST(Loader, ReadsEveryByteOfLargeFilesAndOfPipes) {
    CTempDir dir;
    const std::string large = PatternBytes((size_t{9} << 20) + 123);
    const std::string path = dir.File("large.bin");
    WriteBytes(path, large);
    for (const std::string threads : {"1", "3", "8"}) {
        SCOPED_TRACE(threads + " threads");
        const CScopedEnvironment variable(kThreadsVariable, threads);
        EXPECT_TRUE(ReadBack(path) == large);
    }
#if !defined(_WIN32)
    const std::string piped = PatternBytes((size_t{3} << 20) + 5);
    const std::string fifo = dir.File("pipe.bin");
    MakeFifo(fifo);
    std::thread writer([&] {
        std::FILE* out = std::fopen(fifo.c_str(), "wb");
        ASSERT_NE(out, nullptr);
        for (size_t at = 0; at < piped.size(); at += 100'000) {
            std::fwrite(piped.data() + at, 1, std::min<size_t>(100'000, piped.size() - at), out);
        }
        std::fclose(out);
    });
    const std::string read = ReadBack(fifo);
    writer.join();
    EXPECT_TRUE(read == piped);
#endif
}

#if defined(__linux__)
// Whether this system gives this process a read lease on the file: then a
// load maps the file instead of reading it.
bool LeasesWork(const std::string& path) {
    const int descriptor = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    const bool leased = descriptor >= 0 && ::fcntl(descriptor, F_SETLEASE, F_RDLCK) == 0;
    if (descriptor >= 0) {
        ::fcntl(descriptor, F_SETLEASE, F_UNLCK);
        ::close(descriptor);
    }
    return leased;
}

CEventBufferPtr Load(const std::string& path) {
    CNoProgress progress;
    CEventSource source;
    source.localPath = path;
    CResult<CEventBufferPtr> read = ReadEventFile(path, source, progress);
    EXPECT_TRUE(read.IsOk());
    return read.IsOk() ? std::move(read).Value() : std::make_shared<const CEventBuffer>();
}

std::string BytesOf(const CEventBuffer& buffer) {
    return std::string(reinterpret_cast<const char*>(buffer.Data()), buffer.GetLength());
}

// A load keeps the bytes it read, whatever another program does to the file
// afterwards: shortened to nothing, written over in place, grown, written
// anew. Where the file was mapped, the writer waits until the mapped bytes
// are copied; the buffer then holds them at the same addresses.
TEST(Loader, ALoadKeepsItsBytesWhateverHappensToTheFileAfterwards) {
    CTempDir dir;
    const std::string bytes = PatternBytes((size_t{2} << 20) + 48);
    const struct {
        const char* name;
        const char* command;  // run by the shell on the file $0
    } changes[] = {
        {"shortened to nothing", ": > \"$0\""},
        {"written over in place",
         "printf XXXXXXXX | dd of=\"$0\" bs=1 seek=1000 conv=notrunc 2>/dev/null"},
        {"grown", "printf 0123456789ABCDEF >> \"$0\""},
        {"written anew, shorter", "printf 0123456789ABCDEF > \"$0\""},
    };
    for (const auto& change : changes) {
        SCOPED_TRACE(change.name);
        const std::string path = dir.File("station.bin");
        WriteBytes(path, bytes);
        const bool mapped = LeasesWork(path);
        const CEventBufferPtr buffer = Load(path);
        EXPECT_EQ(buffer->IsMapped(), mapped);
        const uint8_t* before = buffer->Data();
        // Another program: it waits for the lease, if there is one.
        const std::string command = std::string("sh -c '") + change.command + "' " + path;
        ASSERT_EQ(std::system(command.c_str()), 0);
        EXPECT_FALSE(ReadBytes(path) == bytes);
        EXPECT_EQ(buffer->Data(), before);
        EXPECT_TRUE(BytesOf(*buffer) == bytes);
    }
}

// A file another program holds open for writing is read, never mapped: its
// writes could not wait for a lease that was never given.
TEST(Loader, AFileOpenForWritingIsRead) {
    CTempDir dir;
    const std::string path = dir.File("station.bin");
    const std::string bytes = PatternBytes(100'000);
    WriteBytes(path, bytes);
    std::FILE* writer = std::fopen(path.c_str(), "ab");
    ASSERT_NE(writer, nullptr);
    const CEventBufferPtr buffer = Load(path);
    EXPECT_FALSE(buffer->IsMapped());
    std::fputs("more", writer);
    std::fclose(writer);
    EXPECT_TRUE(BytesOf(*buffer) == bytes);
}
#endif

TEST(Loader, RefusedFilesAndTheirMessages) {
    CHistoryFixture fixture;
    // An empty file: nothing is refreshed.
    WriteBytes(fixture.path, "");
    ChooseLocalFile(fixture.history, fixture.path);
    CNoProgress progress;
    CStatus empty = LoadEventFile(fixture.history, progress);
    EXPECT_EQ(empty.Message().text, "No data found in event file:\n" + fixture.path);
    EXPECT_EQ(empty.Message().caption, "7316 - RZ5 Ethernet CPU - Error");
    EXPECT_EQ(empty.Kind(), EStatusKind::kNoData);

    // A missing file and a directory cannot be read.
    for (const std::string& path : {fixture.dir.File("missing.bin"), fixture.dir.Str()}) {
        // Each round chooses its file first, because LoadEventFile takes no path and works on the
        // source held in the history.
        ChooseLocalFile(fixture.history, path);
        CStatus status = LoadEventFile(fixture.history, progress);
        EXPECT_EQ(status.Message().text, "Error reading diag file.");
        EXPECT_EQ(status.Message().caption, "7316 - RZ5 Ethernet CPU - Orvanel");
        EXPECT_EQ(status.Kind(), EStatusKind::kReadFailed);
    }

    // Over 256 MiB (a sparse file, so the test writes nothing of it).
    const std::string huge = fixture.dir.File("huge.bin");
    WriteBytes(huge, OneEventFile());
    // One byte over the limit: 268,435,457. The file still begins with a valid header and record,
    // so its size is the only reason left to refuse it.
    std::filesystem::resize_file(huge, 256ull * 1024 * 1024 + 1);
    ChooseLocalFile(fixture.history, huge);
    CStatus tooLarge = LoadEventFile(fixture.history, progress);
    EXPECT_EQ(tooLarge.Message().text, "Event file too large:\n" + huge);
    EXPECT_EQ(tooLarge.Message().caption, "7316 - RZ5 Ethernet CPU - Error");
    EXPECT_EQ(tooLarge.Kind(), EStatusKind::kTooLarge);
    // Four loads have failed by now (empty, missing, directory, too large), and none of them left
    // data behind.
    EXPECT_FALSE(fixture.history.HasData());
}

TEST(Loader, ShortHeaderAndWrongVersion) {
    {
        CHistoryFixture fixture;
        // Open reports on loading the bytes, and that succeeds with 15 of them. The short header
        // is found by the refresh, whose own status is in fixture.last.
        ASSERT_TRUE(fixture.Open(std::string(15, '\x02')).IsOk());
        const CRefreshResult& result = fixture.last;
        ASSERT_FALSE(result.status.IsOk());
        EXPECT_EQ(result.status.Kind(), EStatusKind::kHeaderInvalid);
        EXPECT_EQ(result.status.Message().text, "Wrong header size.");
        EXPECT_EQ(result.status.Message().caption, "7316 - RZ5 Ethernet CPU - Error");
        ASSERT_EQ(result.infoLines.size(), 4u);
        EXPECT_EQ(result.infoLines[2], "read error data record nr 1");
        EXPECT_EQ(result.infoLines[3], "----------------");
        EXPECT_EQ(result.title, "7316 - RZ5 Ethernet CPU - Orvanel");
        EXPECT_TRUE(result.rows.IsEmpty());
        EXPECT_TRUE(fixture.history.HasData());  // the buffer is kept
    }
    // The version just below and the one just above the supported 2, so neither older nor newer
    // files are accepted.
    for (int version : {1, 3}) {
        CHistoryFixture fixture;
        ASSERT_TRUE(
            fixture.Open(OneEventFile(static_cast<uint8_t>(version), {1, 2, 3, 4}, 0x21)).IsOk());
        const CRefreshResult& result = fixture.last;
        ASSERT_FALSE(result.status.IsOk());
        EXPECT_EQ(result.status.Kind(), EStatusKind::kHeaderInvalid);
        EXPECT_EQ(result.status.Message().text,
                  "Version number of event file not compatible.\n File Version: " +
                      std::to_string(version) + "\n Program Version: 2");
        ASSERT_EQ(result.infoLines.size(), 4u);
        EXPECT_EQ(result.infoLines[3], "  Path : A:\\");
        EXPECT_EQ(result.title, "7316 - RZ5 Ethernet CPU - Orvanel <local> <File: event.bin>");
        // The file code is taken over although the version is refused, and the title names the
        // file as well. After a header that is too short the title has neither part.
        EXPECT_EQ(fixture.history.loadedSource.fileCode, 0x21);
        EXPECT_TRUE(result.rows.IsEmpty());
    }
}

TEST(Loader, HeaderOnlyFileShowsEveryLineAndNoRow) {
    CHistoryFixture fixture;
    // A complete header with neither a record nor an empty slot behind it is a valid file, unlike
    // the 15 bytes above.
    ASSERT_TRUE(fixture.Open(CEventFileBuilder().Bytes()).IsOk());
    EXPECT_EQ(fixture.last.infoLines.size(), 8u);
    EXPECT_EQ(fixture.last.infoLines.back(), "  Events : 0 / new: 0");
    EXPECT_TRUE(fixture.last.rows.IsEmpty());
}

TEST(Loader, FailedLoadKeepsTheLastGoodHistory) {
    CHistoryFixture fixture;
    ASSERT_TRUE(fixture.Open(OneEventFile()).IsOk());
    // Kept to compare the pointer later: a new buffer with equal bytes would count as a replaced
    // history.
    const CEventBufferPtr good = fixture.history.buffer;
    const int64_t loadTime = fixture.history.loadTime;

    // Update on a file that became empty, then Open File of a missing file.
    CNoProgress progress;
    // No file is chosen again here, so the load goes to the same path, which now holds nothing.
    WriteBytes(fixture.path, "");
    EXPECT_FALSE(LoadEventFile(fixture.history, progress).IsOk());
    ChooseLocalFile(fixture.history, fixture.dir.File("missing.bin"));
    EXPECT_FALSE(LoadEventFile(fixture.history, progress).IsOk());

    EXPECT_EQ(fixture.history.buffer, good);
    EXPECT_EQ(fixture.history.loadTime, loadTime);
    // A re-filter of the kept bytes still names the file they came from.
    CRefreshResult& again = fixture.Refresh();
    EXPECT_EQ(again.title, "7316 - RZ5 Ethernet CPU - Orvanel <local> <File: event.bin>");
    EXPECT_EQ(again.rows.RowCount(), 1u);
    // ... while Update goes on trying the newly chosen file.
    EXPECT_EQ(fixture.history.source.localPath, fixture.dir.File("missing.bin"));
}

TEST(Loader, CloseKeepsTheSourceForUpdate) {
    CHistoryFixture fixture;
    ASSERT_TRUE(fixture.Open(OneEventFile()).IsOk());
    CloseHistory(fixture.history);
    EXPECT_FALSE(fixture.history.HasData());
    EXPECT_TRUE(fixture.history.IsFileKnown());
    // Loading works after a close without choosing a file again, because only the data was dropped
    // and the source stayed.
    ASSERT_TRUE(fixture.Update(OneEventFile()).IsOk());
    EXPECT_EQ(fixture.last.rows.RowCount(), 1u);
}

TEST(Loader, CpuSourceTitleAndAddress) {
    CHistoryFixture fixture;
    WriteBytes(fixture.path, OneEventFile(2, {192, 168, 0, 7}, 0x11));
    ChooseCpuFile(fixture.history, "10.0.0.2", 0x11);
    CNoProgress progress;
    const std::string fetched = fixture.path;
    // Takes the place of the transfer from the CPU: it is handed the source and returns the path
    // of a local file to load. The remote path must already be filled in from code 0x11 when it is
    // called.
    auto fetch = [&fetched](const CEventSource& source, IProgressSink&) {
        EXPECT_EQ(source.remotePath, "E:\\CpuEventRam_cr.bin");
        return CResult<std::string>(fetched);
    };
    ASSERT_TRUE(LoadEventFile(fixture.history, progress, fetch).IsOk());
    CRefreshResult& result = fixture.Refresh();
    EXPECT_EQ(result.title,
              "7316 - RZ5 Ethernet CPU - Orvanel <IP: 10.0.0.2> <File: CpuEventRam_cr.bin>");
    EXPECT_EQ(result.infoLines[4], "  IP Adr: 10.0.0.2");
}

TEST(Loader, CpuSourceKeepsItsFileWhenTheHeaderNamesNone) {
    CHistoryFixture fixture;
    // 0x5A is a code without a name, while the CPU file was chosen as 0x12. The info line reports
    // what the header says, but the source keeps the choice, so a later load still asks for a real
    // file.
    WriteBytes(fixture.path, OneEventFile(2, {1, 2, 3, 4}, 0x5A));
    ChooseCpuFile(fixture.history, "10.0.0.2", 0x12);
    CNoProgress progress;
    auto fetch = [&](const CEventSource&, IProgressSink&) {
        return CResult<std::string>(fixture.path);
    };
    ASSERT_TRUE(LoadEventFile(fixture.history, progress, fetch).IsOk());
    CRefreshResult& result = fixture.Refresh();
    EXPECT_EQ(result.infoLines[2], "  File : unknown index");
    EXPECT_EQ(fixture.history.source.remotePath, "E:\\SocEventRam_sr.bin");
    EXPECT_EQ(fixture.history.source.fileCode, 0x12);

    // A header with a known code does replace it.
    WriteBytes(fixture.path, OneEventFile(2, {1, 2, 3, 4}, 0x21));
    // The same source and the same fetch as before; only the bytes behind the path have changed.
    ASSERT_TRUE(LoadEventFile(fixture.history, progress, fetch).IsOk());
    fixture.Refresh();
    EXPECT_EQ(fixture.history.source.remotePath, "A:\\CpuEventFlash_cf.bin");
}

// Name and tag each have a fallback for unknown codes, "unknown index" and "xx", so callers get a
// printable text for these too.
TEST(FileCodes, NamesAndTags) {
    EXPECT_EQ(RemoteEventFileName(0x10), "E:\\Event.bin");
    EXPECT_EQ(RemoteEventFileTag(0x22), "SF");
    EXPECT_EQ(RemoteEventFileName(0), "unknown index");
    EXPECT_EQ(RemoteEventFileTag(0x99), "xx");
}

}  // namespace
