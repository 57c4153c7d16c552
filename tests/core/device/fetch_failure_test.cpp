// Sessions that fail: the message the user gets, no copy left behind, an
// older "diag.tmp" untouched, and an end within the time limit whatever the
// server does.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include "fetch_fixture.h"
#include "ftp_test_server.h"

namespace {

const std::string kLoginFailed = "CPU login not possible.";
// Used where the logon worked but not one byte of the file arrived; once some bytes have come, the
// message is kFailedCr instead.
const std::string kNoDataCr =
    "No data transfered from \ncpu : 127.0.0.1\nfile:\nE:\\CpuEventRam_cr.bin";
const std::string kFailedCr =
    "Transfer of the event file failed.\ncpu : 127.0.0.1\nfile:\nE:\\CpuEventRam_cr.bin";
// For the complete history the message names the file of the table.
const std::string kFailedAr =
    "Transfer of the event file failed.\ncpu : 127.0.0.1\nfile:\nE:\\Event.bin";

// One row of the table below: how the server misbehaves, which file is asked for, and the message,
// kind and diagnosis that must result. The last two members have defaults, so most rows leave them
// out.
struct CFailureCase {
    // Becomes the end of the test's name, so it must be unique in the table and made of letters,
    // digits or underscores.
    const char* name;
    // Handed to the test server as they are; an empty list gives a server that behaves normally,
    // so the failure then comes from the file itself.
    std::vector<std::string> switches;
    // Selects the station's file: 0x10 is E:\Event.bin, 0x11 E:\CpuEventRam_cr.bin, 0x12
    // E:\SocEventRam_sr.bin and 0x21 A:\CpuEventFlash_cf.bin.
    int fileCode;
    std::string message;
    EStatusKind kind;
    // Why, beside the message: the station's reply or the system's reason
    // ("<n>" for a number).
    std::string diagnosis;
    // The session's time limit; 0: the fixture's.
    std::chrono::milliseconds timeout{0};
    // How long the data may stay below 1 KiB/s; 0: the default.
    std::chrono::milliseconds floorWindow{0};
};

// For the sessions that wait out the time limit.
constexpr std::chrono::milliseconds kWaitedOut{300};

// GoogleTest finds this function by the argument's type and prints the row's name in its output
// instead of the raw bytes of the struct.
void PrintTo(const CFailureCase& c, std::ostream* out) {
    *out << c.name;
}

class FetchFailures : public FetchFixture, public ::testing::WithParamInterface<CFailureCase> {};

// Runs one session per row against a server with that row's switches, then checks three things:
// what the user is told, what is left on disk and how long it took. The time bound is the larger
// of 2 s and five time limits, so a row with 300 ms (five make 1.5 s) gets 2 s.
TEST_P(FetchFailures, ReportsTheFailureAndKeepsNothingOfIt) {
    const CFailureCase& c = GetParam();
    // The same files are served for each row. E:\SocEventRam_sr.bin is deliberately not among
    // them, which is what the MissingFile row needs. The size of 40000 bytes matters too: the rows
    // that stop halfway expect exactly 20000 bytes in their diagnosis.
    Serve("E:\\Event.bin", StationBytes(40000, 1));
    Serve("E:\\CpuEventRam_cr.bin", StationBytes(40000, 2));
    Serve("A:\\CpuEventFlash_cf.bin", "");
    // Put there before the session, so that a fetch that writes to diag.tmp too early would be
    // noticed.
    WriteBytes(DiagTmp(), "an earlier station's file");
    CFtpTestServer server(m_station.Str(), c.switches);
    CFetchRequest request = Request(server.Port(), c.fileCode);
    // A zero in the row means "not set"; copying it into the request would replace the fixture's
    // limit with a wait of no length.
    if (c.timeout.count() > 0) {
        request.timeout = c.timeout;
    }
    if (c.floorWindow.count() > 0) {
        request.rateFloor.window = c.floorWindow;
    }

    // The steady clock is not moved by changes of the system time, so the measured span can be
    // trusted for the bound below.
    const auto start = std::chrono::steady_clock::now();
    const CResult<CFetchedEventFile> result = FetchEventFile(request, m_progress);
    const auto elapsed = std::chrono::steady_clock::now() - start;

    // Text and title are compared together; the title is the same for all rows.
    EXPECT_EQ(result.Message(), (CMessage{c.message, "7316 - RZ5 Ethernet CPU - Error"}));
    EXPECT_EQ(result.Kind(), c.kind);
    // Ports and byte counts change from run to run, so "<n>" in the expected text stands for a
    // number and the rest must match.
    EXPECT_TRUE(MatchesWithNumbers(result.Status().Diagnosis(), c.diagnosis))
        << result.Status().Diagnosis();
    EXPECT_EQ(result.Status().Diagnosis().find("secret"), std::string::npos);  // the password
    EXPECT_FALSE(result.IsOk());                                               // no copy to load
    // The list must hold diag.tmp alone: a partial copy under another name would show up here as a
    // second entry.
    EXPECT_EQ(ProgramFiles(), std::vector<std::string>{"diag.tmp"});
    EXPECT_EQ(ReadBytes(DiagTmp()), "an earlier station's file");
    // A handful of waits of the time limit at most, never an open end.
    EXPECT_LT(elapsed, std::max<std::chrono::steady_clock::duration>(5 * request.timeout,
                                                                     std::chrono::seconds(2)));
}

// The expected kind follows from how far the session got. Failures up to the logon, a silent
// server included, give kLogonRefused; a session that is logged on but receives no data gives
// kNoData; and one that breaks after data has arrived gives kTransferFailed. The row
// FewerBytesThanSize uses code 0x10 and compares what arrived with the answer to "SIZE". The
// function at the end turns each row's name into the test's name.
INSTANTIATE_TEST_SUITE_P(
    Server, FetchFailures,
    ::testing::Values(
        CFailureCase{"LogonRefused",
                     {"refuse-logon"},
                     0x11,
                     kLoginFailed,
                     EStatusKind::kLogonRefused,
                     "the station refused \"PASS\": 530 Authentication failed."},
        CFailureCase{"NeverAnswers",
                     {"never-answer"},
                     0x11,
                     kLoginFailed,
                     EStatusKind::kLogonRefused,
                     "the greeting did not come within 300 ms",
                     kWaitedOut},
        CFailureCase{"GreetingTrickles",
                     {"trickle-greeting"},
                     0x11,
                     kLoginFailed,
                     EStatusKind::kLogonRefused,
                     "the greeting did not come within 300 ms",
                     kWaitedOut},
        CFailureCase{"TooManySessions",
                     {"greet-421"},
                     0x11,
                     kLoginFailed,
                     EStatusKind::kLogonRefused,
                     "the station refused the session: 421 Too many sessions, try again later."},
        CFailureCase{"RetrRefused",
                     {"refuse-retr"},
                     0x11,
                     kNoDataCr,
                     EStatusKind::kNoData,
                     "the station refused \"RETR E:\\CpuEventRam_cr.bin\": 550 Permission denied."},
        // The reply's terminal escape reaches nobody's terminal.
        CFailureCase{"PortRefused",
                     {"refuse-port"},
                     0x11,
                     kNoDataCr,
                     EStatusKind::kNoData,
                     "the station refused \"PORT 127,0,0,1,<n>,<n>\": 502 Active mode is "
                     "disabled.?]0;station?"},
        CFailureCase{"EmptyFile",
                     {},
                     0x21,
                     "No data transfered from \ncpu : 127.0.0.1\nfile:\nA:\\CpuEventFlash_cf.bin",
                     EStatusKind::kNoData,
                     "the station's file is empty"},
        CFailureCase{"DataConnectionNeverComes",
                     {"no-data-connection"},
                     0x11,
                     kNoDataCr,
                     EStatusKind::kNoData,
                     "the station did not open the data connection within 300 ms",
                     kWaitedOut},
        CFailureCase{"DroppedMidTransfer",
                     {"drop-mid-transfer"},
                     0x11,
                     kFailedCr,
                     EStatusKind::kTransferFailed,
                     "the station closed the connection before the reply after the data of "
                     "\"RETR E:\\CpuEventRam_cr.bin\""},
        CFailureCase{"StalledMidTransfer",
                     {"stall-mid-transfer"},
                     0x11,
                     kFailedCr,
                     EStatusKind::kTransferFailed,
                     "no data for 300 ms after 20000 bytes",
                     kWaitedOut},
        CFailureCase{"FailedAfterData",
                     {"fail-after-data"},
                     0x11,
                     kFailedCr,
                     EStatusKind::kTransferFailed,
                     "the station ended the transfer with 451 Local error in processing."},
        CFailureCase{"FewerBytesThanSize",
                     {"short-data"},
                     0x10,
                     kFailedAr,
                     EStatusKind::kTransferFailed,
                     "20000 bytes of the 40000 bytes that \"SIZE\" reported arrived"},
        CFailureCase{"MissingFile",
                     {},
                     0x12,
                     "No data transfered from \ncpu : 127.0.0.1\nfile:\nE:\\SocEventRam_sr.bin",
                     EStatusKind::kNoData,
                     "the station refused \"RETR E:\\SocEventRam_sr.bin\": 550 No such file or "
                     "directory."},
        // Each piece comes well within the 1 s of a single wait, but the
        // whole would take minutes: the rate floor ends it.
        CFailureCase{"Trickles",
                     {"trickle=16:0.05"},
                     0x11,
                     kFailedCr,
                     EStatusKind::kTransferFailed,
                     "the data rate stayed below 1 KiB/s for 500 ms (<n> bytes arrived)",
                     {},
                     std::chrono::milliseconds(500)}),
    [](const ::testing::TestParamInfo<CFailureCase>& testInfo) { return testInfo.param.name; });

// Gives the tests without a parameter table a suite of their own; it adds nothing to the fixture.
class FetchRefusals : public FetchFixture {};

TEST_F(FetchRefusals, NothingListening) {
    const uint16_t port = UnusedLocalPort();
    const CResult<CFetchedEventFile> result = FetchEventFile(Request(port, 0x11), m_progress);
    EXPECT_EQ(result.Message().text, kLoginFailed);
    // Only the beginning is fixed. What follows is the system's own reason, which differs between
    // platforms, so the test merely asks that something follows.
    const std::string reason = "cannot connect to 127.0.0.1:" + std::to_string(port) + ": ";
    EXPECT_EQ(result.Status().Diagnosis().substr(0, reason.size()), reason);
    EXPECT_GT(result.Status().Diagnosis().size(), reason.size());  // the system's words
    EXPECT_TRUE(ProgramFiles().empty());
}

TEST_F(FetchRefusals, LogonRefusedEndsTheSession) {
    CFtpTestServer server(m_station.Str(), {"refuse-logon"});
    // The result is dropped on purpose: this test looks only at the commands the server received.
    static_cast<void>(FetchEventFile(Request(server.Port(), 0x11), m_progress));
    // QUIT must follow even a refused PASS, so that the station can free the session.
    EXPECT_EQ(server.Commands(), (std::vector<std::string>{"USER service", "PASS secret", "QUIT"}));
}

TEST_F(FetchRefusals, LineBreaksInTheLogonDataNeverReachTheStation) {
    CFtpTestServer server(m_station.Str());
    using Field = std::string nsFTP::CLogonInfo::*;
    // FTP commands end with a line break. Sent as it is, the first user name would become "USER
    // service" followed by a separate command "DELE E:\Event.bin". The pointer to member lets one
    // table change user, password or account. The value with a zero byte needs its length of 7, as
    // the string would otherwise end after "sec".
    const struct {
        Field field;
        std::string value;
    } cases[] = {
        {&nsFTP::CLogonInfo::user, "service\r\nDELE E:\\Event.bin"},
        {&nsFTP::CLogonInfo::user, "service\nQUIT"},
        {&nsFTP::CLogonInfo::password, "secret\rx"},
        {&nsFTP::CLogonInfo::password, std::string("sec\0ret", 7)},
        {&nsFTP::CLogonInfo::account, "a\r\nb"},
    };
    for (const auto& c : cases) {
        CFetchRequest request = Request(server.Port(), 0x11);
        // Reads as request.logon.*(c.field): the row's member is replaced and the rest of the
        // logon data stays valid, so only the bad value can cause the refusal.
        request.logon.*c.field = c.value;
        EXPECT_EQ(FetchEventFile(request, m_progress).Message().text, kLoginFailed);
    }
    // Counted after all rows: the data is checked before a connection is opened, so the server has
    // not seen a single one.
    EXPECT_EQ(server.ConnectionCount(), 0);
}

TEST_F(FetchRefusals, TheUnspecifiedAddressIsNoStation) {
    // On some systems 0.0.0.0 would reach the local machine.
    CFtpTestServer server(m_station.Str());
    CFetchRequest request = Request(server.Port(), 0x11);
    request.logon.host = "0.0.0.0";
    EXPECT_EQ(FetchEventFile(request, m_progress).Message().text, kLoginFailed);
    EXPECT_EQ(server.ConnectionCount(), 0);
}

TEST_F(FetchRefusals, AFileOverTheSizeLimitIsStopped) {
    Serve("E:\\CpuEventRam_cr.bin", StationBytes(100000, 5));
    CFtpTestServer server(m_station.Str());
    // Without "SIZE" in play the limit has to hold while the data comes in: 100000 bytes are
    // served and 60000 allowed.
    CFetchRequest request = Request(server.Port(), 0x11);
    request.maxBytes = 60000;

    const CResult<CFetchedEventFile> result = FetchEventFile(request, m_progress);

    // The same message as for a file of that size on disk.
    EXPECT_EQ(result.Message().text, "Event file too large:\nE:\\CpuEventRam_cr.bin");
    // What had arrived up to the limit must not stay behind as a partial copy.
    EXPECT_TRUE(ProgramFiles().empty());
    // Even a transfer that was cut short ends with an orderly logout.
    EXPECT_EQ(server.Commands().back(), "QUIT");
}

TEST_F(FetchRefusals, AReportedSizeOverTheLimitIsRefusedBeforeTheDownload) {
    Serve("E:\\Event.bin", StationBytes(100000, 6));
    CFtpTestServer server(m_station.Str());
    // With code 0x10 the size is asked for first, so the 100000 bytes are known to exceed the
    // limit of 60000 before any data flows.
    CFetchRequest request = Request(server.Port(), 0x10);
    request.maxBytes = 60000;

    const CResult<CFetchedEventFile> result = FetchEventFile(request, m_progress);

    EXPECT_EQ(result.Message().text, "Event file too large:\nE:\\Event.bin");
    for (const std::string& command : server.Commands()) {
        // rfind from position 0 gives 0 only for a command that begins with "RETR"; any other
        // command gives npos and passes.
        EXPECT_NE(command.rfind("RETR", 0), 0u) << command;
    }
    EXPECT_EQ(server.Commands().back(), "QUIT");
    EXPECT_TRUE(ProgramFiles().empty());
}

// The message stays the system's "No data transfered"; the refused command
// and the station's reply (printable characters only) tell why, and the
// session is closed all the same.
TEST_F(FetchRefusals, ARefusedCommandIsKeptWithTheStationsReply) {
    Serve("E:\\CpuEventRam_cr.bin", StationBytes(1000, 3));
    // The last two numbers of PORT encode the data port and change with each run, so the table
    // holds only the beginning of the command and the reply is checked separately.
    const struct {
        std::vector<std::string> switches;
        std::string command;  // its beginning
        std::string reply;
    } cases[] = {
        {{"refuse-port"}, "PORT 127,0,0,1,", "502 Active mode is disabled.?]0;station?"},
        {{"refuse-retr"}, "RETR E:\\CpuEventRam_cr.bin", "550 Permission denied."},
    };
    for (const auto& c : cases) {
        // Adds the switch to the output of a failed check, since both rows run through the same
        // lines.
        SCOPED_TRACE(c.switches[0]);
        CFtpTestServer server(m_station.Str(), c.switches);
        const CResult<CFetchedEventFile> result =
            FetchEventFile(Request(server.Port(), 0x11), m_progress);
        EXPECT_EQ(result.Message().text, kNoDataCr);
        const std::string& diagnosis = result.Status().Diagnosis();
        const std::string refused = "the station refused \"" + c.command;
        const std::string reply = "\": " + c.reply;
        EXPECT_EQ(diagnosis.substr(0, refused.size()), refused);
        // Makes sure that beginning and end do not overlap, and keeps the subtraction below from
        // wrapping around, as sizes are unsigned.
        ASSERT_GE(diagnosis.size(), refused.size() + reply.size());
        EXPECT_EQ(diagnosis.substr(diagnosis.size() - reply.size()), reply);
        EXPECT_EQ(server.Commands().back(), "QUIT");
    }
}

// What the station says reaches the user printable and bounded: a reply
// holds whatever the network brought.
TEST_F(FetchRefusals, TheStationsWordsAreMadeSafeForATerminal) {
    // Replacement goes byte by byte: the escape byte turns into one "?" while the "[2J" after it
    // stays, and the two UTF-8 bytes of "\xc3\xa9" turn into two. The long row keeps 200
    // characters after "530 ", and a blank at the end is dropped. The literal with \x9b is split
    // because the digits "31" would otherwise be read as part of the hex escape.
    const struct {
        std::string text;
        std::string shown;
    } cases[] = {
        {"530 Bad\x1b[2Jnews\x07", "530 Bad?[2Jnews?"},
        {"530 caf\xc3\xa9 \x9b"
         "31m",
         "530 caf?? ?31m"},
        {"530-first line\n530 second", "530 second"},  // the last line only
        {"530 " + std::string(500, 'x'), "530 " + std::string(200, 'x')},
        {"530 ", "530"},
    };
    // The replies are filled in by hand, so this test needs neither a server nor a session.
    for (const auto& c : cases) {
        nsFTP::CFtpReply reply;
        reply.code = 530;
        reply.text = c.text;
        EXPECT_EQ(reply.Shown(), c.shown) << c.text;
    }
}

TEST_F(FetchRefusals, ADirectoryInPlaceOfTheTargetIsRefusedBeforeConnecting) {
    Serve("E:\\CpuEventRam_cr.bin", StationBytes(1000, 4));
    std::filesystem::create_directory(m_program.File("folder"));
    // The file inside makes it visible if the fetch removed or replaced the directory.
    WriteBytes(m_program.File("folder/keep"), "kept");
    CFtpTestServer server(m_station.Str());
    CFetchRequest request = Request(server.Port(), 0x11);
    // Names the target directly, where the other tests let the copy go to diag.tmp in the program
    // directory.
    request.targetPath = m_program.File("folder");

    const CResult<CFetchedEventFile> result = FetchEventFile(request, m_progress);

    EXPECT_EQ(result.Message().text, "Cannot write temporary file:\n" + m_program.File("folder"));
    EXPECT_EQ(result.Kind(), EStatusKind::kWriteFailed);
    EXPECT_EQ(server.ConnectionCount(), 0);
    EXPECT_EQ(ProgramFiles(), std::vector<std::string>{"folder"});
    EXPECT_EQ(ReadBytes(m_program.File("folder/keep")), "kept");
}

TEST_F(FetchRefusals, AProgramDirectoryThatCannotBeWrittenIsReported) {
    Serve("E:\\CpuEventRam_cr.bin", "x");
    CFtpTestServer server(m_station.Str());
    CFetchRequest request = Request(server.Port(), 0x11);
    // This directory is never created, so no file can be opened in it.
    request.directory = m_program.File("missing");

    const CResult<CFetchedEventFile> result = FetchEventFile(request, m_progress);

    // The expected path is joined by the filesystem library, so its separator is the platform's
    // own.
    EXPECT_EQ(result.Message().text,
              "Cannot write temporary file:\n" +
                  Utf8Path(NativePath(m_program.File("missing")) / "diag.tmp"));
    EXPECT_EQ(result.Status().Diagnosis(), "No such file or directory");
    EXPECT_EQ(result.Kind(), EStatusKind::kWriteFailed);
    // Found out before the station is asked for anything.
    EXPECT_EQ(server.ConnectionCount(), 0);
}

}  // namespace
