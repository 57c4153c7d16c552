// Open CPU and Update as the loader sees them: fetched, read, kept as
// "diag.tmp", and a failed fetch that changes nothing.
#include <gtest/gtest.h>

#include <chrono>

#include "core/device/cpu_event_file.h"
#include "event_file_builder.h"
#include "fetch_fixture.h"
#include "ftp_test_server.h"

namespace {

// Adds to the fetch fixture a history that outlives the single loads of a test, so that a later
// failed load can be checked against what an earlier one left.
class CpuLoad : public FetchFixture {
  protected:
    nsFTP::CLogonInfo Logon() const {
        nsFTP::CLogonInfo logon;
        logon.user = "service";
        logon.password = "secret";
        return logon;
    }
    // Open CPU or Update from the server as the station.
    CStatus Load(const CFtpTestServer& server, const nsFTP::CRateFloor& floor = {}) {
        // The port differs from server to server, so it is filled in here. Without a floor
        // argument a default CRateFloor applies.
        nsFTP::CLogonInfo logon = Logon();
        logon.port = server.Port();
        return LoadHistorySource(history, logon, kTestTimeout, m_program.Str(), m_progress, floor);
    }
    CEventHistory history;
};

TEST_F(CpuLoad, FetchedFileIsLoadedAndKeptAsDiagTmp) {
    const std::string file =
        CEventFileBuilder(2, 0, {1, 2, 3, 4}, 0x11).Record(CRecordSpec{}).Empty(1).Bytes();
    Serve("E:\\CpuEventRam_cr.bin", file);
    CFtpTestServer server(m_station.Str());
    nsFTP::CLogonInfo logon = Logon();
    logon.port = server.Port();

    // Stores address and file code in the history; LoadHistorySource takes its source from there,
    // while logon brings user, password and port. Code 0x11 selects the file served above.
    ChooseCpuFile(history, "127.0.0.1", 0x11);
    ASSERT_TRUE(
        LoadHistorySource(history, logon, kTestTimeout, m_program.Str(), m_progress).IsOk());
    EXPECT_EQ(std::string(history.buffer->Bytes().begin(), history.buffer->Bytes().end()), file);
    EXPECT_EQ(ProgramFiles(), std::vector<std::string>{"diag.tmp"});
    EXPECT_EQ(ReadBytes(DiagTmp()), file);
    // The order matters: the session is logged out and done before the fetched file is opened and
    // read.
    EXPECT_EQ(m_progress.texts,
              (std::vector<std::string>{"login on RZ5 cpu", "transfer diag information",
                                        "logout from cpu", "done", "open diagnosis file",
                                        "reading information", "data ready"}));
}

TEST_F(CpuLoad, AFailedFetchKeepsTheHistoryAndTheOldDiagTmp) {
    const std::string file = CEventFileBuilder().Record(CRecordSpec{}).Bytes();
    Serve("E:\\CpuEventRam_cr.bin", file);
    // The first load must replace this content; only then can the later check against file show
    // that the failed load left diag.tmp alone.
    WriteBytes(DiagTmp(), "an older station's file");
    CFtpTestServer server(m_station.Str());
    nsFTP::CLogonInfo logon = Logon();
    logon.port = server.Port();
    ChooseCpuFile(history, "127.0.0.1", 0x11);
    ASSERT_TRUE(
        LoadHistorySource(history, logon, kTestTimeout, m_program.Str(), m_progress).IsOk());
    // Compared as a pointer below: a failed load must leave the very same buffer in place, not an
    // equal one read again.
    const CEventBufferPtr good = history.buffer;

    // The station's file is gone: nothing is fetched, nothing changes.
    std::filesystem::remove(NativePath(StationFile(m_station.Str(), "E:\\CpuEventRam_cr.bin")));
    const CStatus failed =
        LoadHistorySource(history, logon, kTestTimeout, m_program.Str(), m_progress);
    EXPECT_EQ(failed.Message().text,
              "No data transfered from \ncpu : 127.0.0.1\nfile:\nE:\\CpuEventRam_cr.bin");
    EXPECT_EQ(history.buffer, good);
    EXPECT_EQ(ReadBytes(DiagTmp()), file);

    // A refused logon, likewise.
    logon.password = "wrong";
    EXPECT_EQ(
        LoadHistorySource(history, logon, kTestTimeout, m_program.Str(), m_progress).Message().text,
        "CPU login not possible.");
    EXPECT_EQ(history.buffer, good);
}

// Open CPU and Update on a station that sends a trickle: the transfer is
// broken off at the rate floor, with the reason, and nothing changes.
TEST_F(CpuLoad, AStationBelowTheRateFloorIsBrokenOff) {
    const std::string file = CEventFileBuilder().Record(CRecordSpec{}).Bytes();
    Serve("E:\\CpuEventRam_cr.bin", file);
    ChooseCpuFile(history, "127.0.0.1", 0x11);
    // The temporary server lives until the end of this statement, long enough for the load. This
    // load without a trickle gives the history something to keep.
    ASSERT_TRUE(Load(CFtpTestServer(m_station.Str())).IsOk());
    const CEventBufferPtr loaded = history.buffer;

    Serve("E:\\CpuEventRam_cr.bin", StationBytes(40000, 7));
    // The server sends 16 bytes every 0.05 s, about 320 bytes per second. In a window of 400 ms
    // that makes some 128 bytes, where 1024 bytes per second would need about 409, so the floor
    // breaks the transfer off.
    const CStatus failed = Load(CFtpTestServer(m_station.Str(), {"trickle=16:0.05"}),
                                nsFTP::CRateFloor{1024, std::chrono::milliseconds(400)});
    EXPECT_EQ(failed.Message().text,
              "Transfer of the event file failed.\ncpu : 127.0.0.1\nfile:\nE:\\CpuEventRam_cr.bin");
    EXPECT_EQ(failed.Kind(), EStatusKind::kTransferFailed);
    // rfind from position 0 returns 0 only when the text begins this way; the byte count after the
    // bracket depends on timing and is left open.
    EXPECT_EQ(failed.Diagnosis().rfind("the data rate stayed below 1 KiB/s for 400 ms (", 0), 0u)
        << failed.Diagnosis();
    EXPECT_EQ(history.buffer, loaded);
    EXPECT_EQ(ReadBytes(DiagTmp()), file);

    // The watch's loads are bounded the same way, by default.
    EXPECT_GT(HistorySourceRequest(history, Logon(), kTestTimeout, m_program.Str())
                  .rateFloor.BytesPerWindow(),
              0);
}

TEST_F(CpuLoad, AnEmptyStationFileIsReportedAsNoData) {
    Serve("A:\\CpuEventFlash_cf.bin", "");
    CFtpTestServer server(m_station.Str());
    nsFTP::CLogonInfo logon = Logon();
    logon.port = server.Port();
    ChooseCpuFile(history, "127.0.0.1", 0x21);
    // The file exists but holds no bytes; the user gets the same text as for a missing file.
    EXPECT_EQ(
        LoadHistorySource(history, logon, kTestTimeout, m_program.Str(), m_progress).Message().text,
        "No data transfered from \ncpu : 127.0.0.1\nfile:\nA:\\CpuEventFlash_cf.bin");
    EXPECT_FALSE(history.HasData());
}

TEST_F(CpuLoad, ALocalSourceIsReadFromDisk) {
    const std::string path = m_station.File("saved.bin");
    WriteBytes(path, CEventFileBuilder().Bytes());
    ChooseLocalFile(history, path);
    ASSERT_TRUE(
        LoadHistorySource(history, Logon(), kTestTimeout, m_program.Str(), m_progress).IsOk());
    // No diag.tmp appears: a local file is read where it lies, and no server runs in this test.
    EXPECT_TRUE(ProgramFiles().empty());
}

}  // namespace
