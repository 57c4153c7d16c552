// Sessions that succeed, against a real FTP server: the commands on the wire,
// the bytes that arrive, and "diag.tmp".
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <ostream>
#include <string>
#include <vector>

#include "fetch_fixture.h"
#include "ftp_test_server.h"

namespace {

using Commands = std::vector<std::string>;

// The logon as the server records it for the user and password that Request() sets. A test that
// changes the logon can't use this list and spells out its own commands.
const Commands kLogon = {"USER service", "PASS secret", "CWD /"};

// Takes the first list by value, so the shared kLogon constant is copied and stays intact. The
// order of the arguments counts, because the lists are compared element by element with what the
// server recorded.
Commands Concat(Commands a, const Commands& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// The end of a session that delivers a file. "<port>" is the placeholder WithPortMasked() puts in,
// so the recorded commands must go through that function before they are compared with this list;
// a malformed port turns into "<bad:...>" there and doesn't match.
Commands Download(const std::string& remotePath) {
    return {"TYPE I", "PORT 127,0,0,1,<port>", "RETR " + remotePath, "QUIT"};
}

struct CFileCase {
    int code;
    std::string remotePath;
    // The SIZE commands expected between the logon and "TYPE I"; empty for the codes whose file is
    // requested without asking for its size first.
    Commands sizeQueries;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// CFileCase. Failure output then names the remote path.
void PrintTo(const CFileCase& c, std::ostream* out) {
    *out << c.remotePath;
}

class FetchEveryFile : public FetchFixture, public ::testing::WithParamInterface<CFileCase> {};

TEST_P(FetchEveryFile, FetchesTheStationFileByteForByte) {
    const CFileCase& c = GetParam();
    // All five files lie on the station; only the chosen one may arrive.
    const char* const names[] = {"E:\\Event.bin", "E:\\CpuEventRam_cr.bin",
                                 "E:\\SocEventRam_sr.bin", "A:\\CpuEventFlash_cf.bin",
                                 "B:\\SocEventFlash_sf.bin"};
    unsigned seed = 1;
    for (const char* name : names) {
        // Length and content both depend on the seed: the first file has 50001 bytes, the last
        // 50005. A fetch of the wrong file therefore differs in size as well as in bytes.
        Serve(name, StationBytes(50000 + seed, seed));
        ++seed;
    }
    const std::string expected = ReadBytes(StationFile(m_station.Str(), c.remotePath));
    CFtpTestServer server(m_station.Str());

    CResult<CFetchedEventFile> result = FetchEventFile(Request(server.Port(), c.code), m_progress);

    ASSERT_TRUE(result.IsOk()) << result.Message().text;
    EXPECT_EQ(WithPortMasked(server.Commands()),
              Concat(Concat(kLogon, c.sizeQueries), Download(c.remotePath)));
    // The path, the count and the copy are checked separately: the result could hold the right
    // bytes and still report the wrong name or length. This happens before Commit(), while the
    // bytes lie under the copy's own name.
    EXPECT_EQ(result->remotePath, c.remotePath);
    EXPECT_EQ(result->bytes, static_cast<int64_t>(expected.size()));
    EXPECT_EQ(ReadBytes(result->file.Path()), expected);
    EXPECT_EQ(m_progress.texts,
              (std::vector<std::string>{"login on RZ5 cpu", "transfer diag information",
                                        "logout from cpu", "done"}));

    // Loaded from the process's own file; kept as "diag.tmp" afterwards.
    EXPECT_TRUE(result->file.Commit().IsOk());
    EXPECT_EQ(ReadBytes(DiagTmp()), expected);
    // Comparing the whole listing shows two things: the copy no longer exists under its own name,
    // and none of the other four station files arrived.
    EXPECT_EQ(ProgramFiles(), std::vector<std::string>{"diag.tmp"});
}

INSTANTIATE_TEST_SUITE_P(FileCodes, FetchEveryFile,
                         ::testing::Values(CFileCase{0x10, "E:\\Event.bin", {"SIZE E:\\Event.bin"}},
                                           CFileCase{0x11, "E:\\CpuEventRam_cr.bin", {}},
                                           CFileCase{0x12, "E:\\SocEventRam_sr.bin", {}},
                                           CFileCase{0x21, "A:\\CpuEventFlash_cf.bin", {}},
                                           CFileCase{0x22, "B:\\SocEventFlash_sf.bin", {}}),
                         [](const ::testing::TestParamInfo<CFileCase>& testInfo) {
                             // GoogleTest needs a unique name of letters, digits and underscores
                             // for each case. The code is printed in decimal, so 0x10 appears as
                             // "Code16" and 0x22 as "Code34".
                             return "Code" + std::to_string(testInfo.param.code);
                         });

class FetchCompleteHistory : public FetchFixture {};

TEST_F(FetchCompleteHistory, FallsBackToTheSecondNameWhenTheFirstIsMissingOrEmpty) {
    const std::string history = StationBytes(4096, 7);
    for (const bool emptyFirst : {false, true}) {
        SCOPED_TRACE(emptyFirst ? "empty E:\\Event.bin" : "no E:\\Event.bin");
        // A new station for each round, so that the empty first file and the recorded commands of
        // one round can't affect the other. The program directory is shared, but the uncommitted
        // copy goes with the result at the end of the round.
        CTempDir station;
        WriteBytes(StationFile(station.Str(), "E:\\AllEventRam_ar.bin"), history);
        if (emptyFirst) {
            WriteBytes(StationFile(station.Str(), "E:\\Event.bin"), "");
        }
        CFtpTestServer server(station.Str());

        CResult<CFetchedEventFile> result =
            FetchEventFile(Request(server.Port(), 0x10), m_progress);

        ASSERT_TRUE(result.IsOk()) << result.Message().text;
        EXPECT_EQ(result->remotePath, "E:\\AllEventRam_ar.bin");
        EXPECT_EQ(ReadBytes(result->file.Path()), history);
        // Both names are asked for their size, but only the second is retrieved: an empty first
        // file counts the same as a missing one and is not downloaded.
        EXPECT_EQ(WithPortMasked(server.Commands()),
                  Concat(Concat(kLogon, {"SIZE E:\\Event.bin", "SIZE E:\\AllEventRam_ar.bin"}),
                         Download("E:\\AllEventRam_ar.bin")));
    }
}

TEST_F(FetchCompleteHistory, ReportsNotFoundAfterClosingTheSession) {
    Serve("E:\\Event.bin", "");
    CFtpTestServer server(m_station.Str());

    const CResult<CFetchedEventFile> result =
        FetchEventFile(Request(server.Port(), 0x10), m_progress);

    EXPECT_EQ(result.Message(), (CMessage{"Event file not found"}));
    // What the station said of each name.
    const std::string reason =
        "E:\\Event.bin has 0 bytes; the station refused \"SIZE E:\\AllEventRam_ar.bin\": 550 ";
    EXPECT_EQ(result.Status().Diagnosis().substr(0, reason.size()), reason);
    EXPECT_EQ(server.Commands(),
              Concat(kLogon, {"SIZE E:\\Event.bin", "SIZE E:\\AllEventRam_ar.bin", "QUIT"}));
    EXPECT_TRUE(ProgramFiles().empty());
}

// A slow station that keeps the rate floor is fetched whole, and the front
// end is told of the bytes as they come, with the size where the station
// gave one (its answer to "SIZE", or its announcement in the reply to "RETR").
TEST_F(FetchCompleteHistory, ASlowStationAboveTheFloorIsFetchedWholeWithItsProgress) {
    const std::string history = StationBytes(6000, 4);
    Serve("E:\\Event.bin", history);
    Serve("E:\\CpuEventRam_cr.bin", history);
    const struct {
        std::vector<std::string> switches;
        int code;
        int64_t expected;
    } cases[] = {
        {{"trickle=1000:0.05"}, 0x10, 6000},  // SIZE
        {{"trickle=1000:0.05"}, 0x11, 6000},  // "150 ... (6000 bytes)."
        {{}, 0x11, -1},                       // no size given
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        CFtpTestServer server(m_station.Str(), c.switches);
        CFetchRequest request = Request(server.Port(), c.code);
        request.rateFloor.window = std::chrono::milliseconds(200);  // judged several times
        std::vector<int64_t> received;
        request.onData = [&](int64_t bytes, int64_t expected) {
            received.push_back(bytes);
            EXPECT_EQ(expected, c.expected);
        };

        const CResult<CFetchedEventFile> result = FetchEventFile(request, m_progress);

        ASSERT_TRUE(result.IsOk()) << result.Status().Diagnosis();
        EXPECT_EQ(ReadBytes(result->file.Path()), history);
        ASSERT_FALSE(received.empty());
        EXPECT_TRUE(std::is_sorted(received.begin(), received.end()));
        EXPECT_EQ(received.back(), 6000);
        if (!c.switches.empty()) {
            EXPECT_GE(received.size(), 6u);  // a piece at a time
        }
    }
}

// The station's replies in forms a naive reader would trip over, and another
// host that connects to the data port first with forged bytes.
class FetchOddServers : public FetchFixture,
                        public ::testing::WithParamInterface<std::vector<std::string>> {};

// Whatever the switches make the server do, the client must send the same commands as with plain
// replies and end up with the same bytes.
TEST_P(FetchOddServers, CompletesTheSession) {
    const std::string history = StationBytes(20000, 3);
    Serve("E:\\Event.bin", history);
    CFtpTestServer server(m_station.Str(), GetParam());

    const CResult<CFetchedEventFile> result =
        FetchEventFile(Request(server.Port(), 0x10), m_progress);

    ASSERT_TRUE(result.IsOk()) << result.Message().text;
    EXPECT_EQ(ReadBytes(result->file.Path()), history);
    EXPECT_EQ(WithPortMasked(server.Commands()),
              Concat(Concat(kLogon, {"SIZE E:\\Event.bin"}), Download("E:\\Event.bin")));
}

INSTANTIATE_TEST_SUITE_P(Replies, FetchOddServers,
                         ::testing::Values(std::vector<std::string>{"multiline"},
                                           std::vector<std::string>{"split-replies"},
                                           std::vector<std::string>{"multiline", "split-replies"},
                                           std::vector<std::string>{"foreign-data-connection"}),
                         [](const ::testing::TestParamInfo<std::vector<std::string>>& testInfo) {
                             std::string name;
                             for (const std::string& s : testInfo.param) {
                                 for (const char c : s) {
                                     // A hyphen isn't allowed in a GoogleTest name, so
                                     // "split-replies" becomes "split_replies". The switches of
                                     // one case are joined without a separator: the third case is
                                     // called "multilinesplit_replies", which still differs from
                                     // the other three.
                                     name += c == '-' ? '_' : c;
                                 }
                             }
                             return name;
                         });

class FetchLogon : public FetchFixture {};

TEST_F(FetchLogon, SendsTheAccountOnlyWhenTheStationAsks) {
    Serve("E:\\CpuEventRam_cr.bin", "x");
    CFtpTestServer server(m_station.Str(), {"acct"});
    CFetchRequest request = Request(server.Port(), 0x11);
    request.logon.account = "rz5";

    const CResult<CFetchedEventFile> result = FetchEventFile(request, m_progress);

    ASSERT_TRUE(result.IsOk()) << result.Message().text;
    // The place of ACCT matters: it answers the server's request after the password and must
    // precede the first CWD.
    EXPECT_EQ(WithPortMasked(server.Commands()),
              Concat({"USER service", "PASS secret", "ACCT rz5", "CWD /"},
                     Download("E:\\CpuEventRam_cr.bin")));
}

TEST_F(FetchLogon, EmptyUserNameLogsOnAsAnonymous) {
    Serve("E:\\CpuEventRam_cr.bin", "x");
    CFtpTestServer server(m_station.Str());
    CFetchRequest request = Request(server.Port(), 0x11);
    request.logon.user.clear();
    request.logon.password = "guest";

    const CResult<CFetchedEventFile> result = FetchEventFile(request, m_progress);

    ASSERT_TRUE(result.IsOk()) << result.Message().text;
    // Only the first command is checked, as the user name is all that this test is about.
    EXPECT_EQ(server.Commands().at(0), "USER anonymous");
}

TEST_F(FetchLogon, ASecondFetchReplacesDiagTmpWithoutLeftovers) {
    // The first file is much longer than the second. If the second fetch wrote over "diag.tmp"
    // without replacing it, 8900 old bytes would remain after the 100 new ones.
    Serve("E:\\CpuEventRam_cr.bin", StationBytes(9000, 1));
    Serve("E:\\SocEventRam_sr.bin", StationBytes(100, 2));
    CFtpTestServer server(m_station.Str());

    for (const int code : {0x11, 0x12}) {
        CResult<CFetchedEventFile> result =
            FetchEventFile(Request(server.Port(), code), m_progress);
        ASSERT_TRUE(result.IsOk()) << result.Message().text;
        ASSERT_TRUE(result->file.Commit().IsOk());
    }
    EXPECT_EQ(ReadBytes(DiagTmp()), StationBytes(100, 2));
    EXPECT_EQ(ProgramFiles(), std::vector<std::string>{"diag.tmp"});
    // One server sees both fetches, so the count shows that each fetch opens a control connection
    // of its own and doesn't reuse the earlier one.
    EXPECT_EQ(server.ConnectionCount(), 2);
}

TEST_F(FetchLogon, AnUncommittedCopyIsRemoved) {
    Serve("E:\\CpuEventRam_cr.bin", "x");
    CFtpTestServer server(m_station.Str());
    {
        // The inner block ends the life of the result. The copy exists as long as the result does,
        // and its destructor has to run before the directory is listed again.
        const CResult<CFetchedEventFile> result =
            FetchEventFile(Request(server.Port(), 0x11), m_progress);
        ASSERT_TRUE(result.IsOk()) << result.Message().text;
        EXPECT_EQ(ProgramFiles().size(), 1u);
    }
    EXPECT_TRUE(ProgramFiles().empty());
}

}  // namespace
