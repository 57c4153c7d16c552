/*
 * Speaks FTP with one station over a control connection and fetches files in active mode, where
 * the station connects back to a port opened here. Login must succeed before FileSize or
 * DownloadFile; Logout or the destructor ends the session. Commands go out through SendCommand,
 * and replies come in through ReadReply, which feeds the parser until it has a whole one. Failures
 * leave their reason in m_failure, which Logout preserves. A control connection that times out,
 * breaks or sends something unreadable is dropped at once, since later replies could no longer be
 * matched to their commands.
 */
#include "core/device/ftp_client.h"

#include <algorithm>
#include <charconv>
#include <vector>

namespace nsFTP {

namespace {

// Control replies are short; one read takes what a reply usually holds.
constexpr size_t kReplyReadSize = 4096;

// "PORT h1,h2,h3,h4,p1,p2" for a dotted IPv4 address and a port.
std::string PortArgument(const nsSocket::CSocketAddress& address) {
    std::string argument;
    for (const char c : address.ip) {
        argument += c == '.' ? ',' : c;
    }
    argument += ',' + std::to_string(address.port / 256) + ',' + std::to_string(address.port % 256);
    return argument;
}

// Takes the whole text or nothing: "4096 " gives 4096, while an empty text, "12a", "-1" or a
// number beyond int64_t fails and leaves size as it was.
bool ParseSize(std::string_view text, int64_t& size) {
    while (!text.empty() && text.back() == ' ') {
        text.remove_suffix(1);
    }
    int64_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size() || value < 0) {
        return false;
    }
    size = value;
    return true;
}

// The size in "150 Opening BINARY mode data connection for x (4096 bytes)."; -1 without one.
int64_t AnnouncedSizeOf(const CFtpReply& reply) {
    const std::string_view text = reply.LastLineText();
    // Searched from the end, so that brackets in the file name do not mislead: in "x(1) (4096
    // bytes)." the text between the last "(" and " bytes)" is 4096.
    const size_t end = text.rfind(" bytes)");
    const size_t open = end == std::string_view::npos ? end : text.rfind('(', end);
    int64_t size = -1;
    if (open != std::string_view::npos && ParseSize(text.substr(open + 1, end - open - 1), size)) {
        return size;
    }
    return -1;
}

std::string Quoted(const std::string& command) {
    return "\"" + PrintableText(command) + "\"";
}

}  // namespace

// CR or LF would end the command line early and turn the rest into a second command. The length 3
// is given because a plain literal would stop at the NUL.
bool IsSafeCommandArgument(std::string_view text) {
    return text.find_first_of(std::string_view("\r\n\0", 3)) == std::string_view::npos;
}

CFTPClient::CFTPClient(std::chrono::milliseconds timeout, size_t transferBufferSize)
    : m_timeout(timeout), m_transferBufferSize(transferBufferSize > 0 ? transferBufferSize : 1) {}

CFTPClient::~CFTPClient() {
    Logout();
}

// Ends the connection without QUIT. Parser and flags are reset with it, so that leftover bytes are
// not read as the next session's greeting and TYPE is sent again. m_failure is left alone.
void CFTPClient::Drop() {
    m_control.Close();
    m_parser.Reset();
    m_loggedOn = false;
    m_binaryType = false;
}

// Returns false so that callers can record the reason and fail in one statement.
bool CFTPClient::Failed(std::string why) {
    m_failure = std::move(why);
    return false;
}

bool CFTPClient::Refused(const std::string& shown, const CFtpReply& reply) {
    return Failed("the station refused " + Quoted(shown) + ": " + reply.Shown());
}

// shown is the text for messages and may leave out what command carries, as for PASS and ACCT. A
// command with a forbidden character is refused with the connection left open; a failed send
// closes it.
bool CFTPClient::SendCommand(const std::string& command, const std::string& shown) {
    if (!m_control.IsOpen()) {
        return Failed("the connection to the station is closed");
    }
    if (!IsSafeCommandArgument(command)) {
        return Failed(Quoted(shown) + " holds CR, LF or NUL");
    }
    if (!m_control.SendAll(command + "\r\n", m_timeout)) {
        Drop();
        return Failed("cannot send " + Quoted(shown) + ": " + m_control.LastError());
    }
    return true;
}

// The deadline covers the whole reply, so a station that sends it in small pieces gets no extra
// time.
bool CFTPClient::ReadReply(CFtpReply& reply, Clock::time_point deadline, const std::string& what) {
    char buffer[kReplyReadSize];
    for (;;) {
        // The parser is asked before the socket, because one receive may bring two replies, such
        // as 150 and 226 together; the second would otherwise be waited for in vain.
        switch (m_parser.Next(reply)) {
            case CFtpReplyParser::EResult::Reply:
                return true;
            case CFtpReplyParser::EResult::Malformed:
                Drop();
                return Failed(what + " is no FTP reply");
            case CFtpReplyParser::EResult::TooLong:
                Drop();
                return Failed(what + " is longer than " + std::to_string(kMaxReplyBytes / 1024) +
                              " KiB");
            case CFtpReplyParser::EResult::NeedMore:
                break;
        }
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
        size_t received = 0;
        const nsSocket::EReceive state =
            left.count() <= 0 ? nsSocket::EReceive::TimedOut
                              : m_control.Receive(buffer, sizeof buffer, left, received);
        if (state != nsSocket::EReceive::Data) {
            const std::string error = m_control.LastError();
            // A reply that came after the time limit would be taken for the answer to the next
            // command, so the session cannot go on.
            Drop();
            switch (state) {
                case nsSocket::EReceive::Closed:
                    return Failed("the station closed the connection before " + what);
                case nsSocket::EReceive::TimedOut:
                    return Failed(what + " did not come within " +
                                  nsSocket::TimeLimitText(m_timeout));
                default:
                    return Failed("the connection broke before " + what + ": " + error);
            }
        }
        m_parser.Append(std::string_view(buffer, received));
    }
}

// Passes over preliminary replies until a final one comes, all within a single time limit.
// DownloadFile reads the answer to RETR with ReadReply instead, as there the preliminary reply is
// the one it needs.
bool CFTPClient::ReadFinalReply(CFtpReply& reply, const std::string& what) {
    const auto deadline = Clock::now() + m_timeout;
    do {
        if (!ReadReply(reply, deadline, what)) {
            return false;
        }
    } while (reply.IsPreliminary());
    return true;
}

bool CFTPClient::Command(const std::string& command, CFtpReply& reply) {
    return Command(command, command, reply);
}

// True means that a final reply came, whatever its code; Accepted also demands a positive one.
bool CFTPClient::Command(const std::string& command, const std::string& shown, CFtpReply& reply) {
    return SendCommand(command, shown) && ReadFinalReply(reply, "the reply to " + Quoted(shown));
}

bool CFTPClient::Accepted(const std::string& command, const std::string& shown, CFtpReply& reply) {
    if (!Command(command, shown, reply)) {
        return false;
    }
    return reply.IsPositive() || Refused(shown, reply);
}

bool CFTPClient::Login() {
    m_failure.clear();
    // An open session is ended first, so Login can be called again on the same object.
    if (m_control.IsOpen()) {
        Logout();
    }
    if (!IsSafeCommandArgument(m_logon.user) || !IsSafeCommandArgument(m_logon.password) ||
        !IsSafeCommandArgument(m_logon.account)) {
        return Failed("the user name, password or account holds CR, LF or NUL");
    }
    m_parser.Reset();
    if (!m_control.Connect(m_logon.host, m_logon.port, m_timeout)) {
        return Failed("cannot connect to " + m_logon.host + ":" + std::to_string(m_logon.port) +
                      ": " + m_control.LastError());
    }
    CFtpReply reply;
    if (!ReadFinalReply(reply, "the greeting")) {
        return false;
    }
    if (!reply.IsPositive()) {
        Drop();
        return Failed("the station refused the session: " + reply.Shown());
    }
    // RFC 959: USER may be enough (230), may want a password (331) or an
    // account (332); PASS may want an account as well. A refusal names the
    // command, never the password or account it carried.
    const std::string user = m_logon.user.empty() ? std::string(kAnonymousUser) : m_logon.user;
    const std::string userCommand = "USER " + user;
    bool ok = Command(userCommand, reply);
    std::string last = userCommand;
    if (ok && reply.code == 331) {
        ok = Command("PASS " + m_logon.password, "PASS", reply);
        last = "PASS";
    }
    // reply is reused, so this sees the answer to PASS when one was sent and the answer to USER
    // otherwise.
    if (ok && reply.code == 332) {
        ok = Command("ACCT " + m_logon.account, "ACCT", reply);
        last = "ACCT";
    }
    // Refused is reached only when a reply came; after a lost connection ok is already false and
    // the reason from ReadReply stands.
    ok = ok && (reply.IsPositive() || Refused(last, reply)) && Accepted("CWD /", "CWD /", reply);
    if (!ok) {
        // The connection may still be open although m_loggedOn was never set, so it is ended here;
        // Logout keeps the reason of the failure.
        Logout();
        return false;
    }
    m_loggedOn = true;
    m_binaryType = false;
    return true;
}

// Needs a session from Login. size changes only on success; ChooseRemoteFile relies on this when
// it presets 0.
bool CFTPClient::FileSize(const std::string& remotePath, int64_t& size) {
    m_failure.clear();
    if (!m_loggedOn) {
        return Failed("no session with the station");
    }
    CFtpReply reply;
    const std::string command = "SIZE " + remotePath;
    if (!Command(command, reply)) {
        return false;
    }
    if (reply.code != 213) {
        return Refused(command, reply);
    }
    return ParseSize(reply.LastLineText(), size) ||
           Failed("the station's size of " + PrintableText(remotePath) +
                  " is no number: " + reply.Shown());
}

bool CFTPClient::OpenDataListener(nsSocket::CBlockingSocket& listener, std::string& portArgument) {
    // The station connects back to the address it already reaches us on.
    nsSocket::CSocketAddress local;
    nsSocket::CSocketAddress listening;
    if (!m_control.LocalAddress(local)) {
        return Failed("the address of the connection to the station is not known");
    }
    // Port 0 lets the system pick a free port, which LocalAddress then reads back for the PORT
    // command.
    if (!listener.Listen(local.ip, 0) || !listener.LocalAddress(listening)) {
        return Failed("cannot listen for the data connection on " + local.ip + ": " +
                      listener.LastError());
    }
    portArgument = PortArgument(listening);
    return true;
}

bool CFTPClient::AcceptFromStation(nsSocket::CBlockingSocket& listener,
                                   nsSocket::CBlockingSocket& data) {
    // Anyone may connect to the listening port; only the station we are
    // logged on to may hand over its file. Others are turned away and the
    // wait goes on, within the same time limit.
    nsSocket::CSocketAddress station;
    if (!m_control.PeerAddress(station)) {
        return Failed("the station's address is not known");
    }
    const Clock::time_point deadline = Clock::now() + m_timeout;
    for (;;) {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
        if (left.count() <= 0 || !listener.Accept(data, left)) {
            return Failed("the station did not open the data connection within " +
                          nsSocket::TimeLimitText(m_timeout));
        }
        nsSocket::CSocketAddress peer;
        // Only the addresses are compared, since the data connection comes from another port than
        // the control connection.
        if (data.PeerAddress(peer) && peer.ip == station.ip) {
            return true;
        }
        data.Close();
    }
}

// Returns with the status untouched when the station closes the connection, which is how FTP marks
// the end of the file; DownloadFile has set Complete beforehand. The other exits set their own
// status.
void CFTPClient::ReceiveData(nsSocket::CBlockingSocket& data, const DataReceiver& receive,
                             CDownloadResult& result) {
    std::vector<char> buffer(m_transferBufferSize);
    CRateFloorWatch floor(m_rateFloor, Clock::now());
    Clock::time_point lastData = Clock::now();
    const auto after = [&result] { return " after " + std::to_string(result.bytes) + " bytes"; };
    for (;;) {
        const Clock::time_point now = Clock::now();
        if (!floor.Holds(now, result.bytes)) {
            result.status = EDownload::TooSlow;
            Failed("the data rate stayed " + m_rateFloor.Text() + " (" +
                   std::to_string(result.bytes) + " bytes arrived)");
            return;
        }
        // Measured from the last block, not from the start, so a long transfer may go on while
        // data keeps coming and the rate floor holds.
        const Clock::duration silent = now - lastData;
        if (silent >= m_timeout) {
            result.status = EDownload::ConnectionLost;
            Failed("no data for " + nsSocket::TimeLimitText(m_timeout) + after());
            return;
        }
        // Short waits, so that the rate floor is judged while the station is silent.
        const auto wait = std::chrono::ceil<std::chrono::milliseconds>(
            std::min<Clock::duration>(m_timeout - silent, floor.CheckStep()));
        size_t received = 0;
        const nsSocket::EReceive state = data.Receive(buffer.data(), buffer.size(), wait, received);
        if (state == nsSocket::EReceive::Closed) {
            return;
        }
        // One short wait ran out, which need not be the time limit; the top of the loop judges
        // rate and silence again.
        if (state == nsSocket::EReceive::TimedOut) {
            continue;
        }
        if (state != nsSocket::EReceive::Data) {
            result.status = EDownload::ConnectionLost;
            Failed("the data connection broke" + after() + ": " + data.LastError());
            return;
        }
        lastData = Clock::now();
        // Counted before the receiver is asked, so a block it turns down is included.
        result.bytes += static_cast<int64_t>(received);
        if (!receive(std::string_view(buffer.data(), received))) {
            result.status = EDownload::StoppedByReceiver;
            return;
        }
    }
}

CDownloadResult CFTPClient::DownloadFile(const std::string& remotePath,
                                         const DataReceiver& receive) {
    m_failure.clear();
    m_announcedSize = -1;
    CDownloadResult result;
    CFtpReply reply;
    if (!m_loggedOn) {
        Failed("no session with the station");
        return result;
    }
    // The type lasts for the session, so a second download skips the command. FTP starts out in
    // ASCII type, in which line ends may be converted and a binary file damaged.
    if (!m_binaryType) {
        if (!Accepted("TYPE I", "TYPE I", reply)) {
            return result;
        }
        m_binaryType = true;
    }

    nsSocket::CBlockingSocket listener;
    std::string portArgument;
    // The port has to be listening before PORT and RETR go out, as the station may connect as soon
    // as it has them.
    if (!OpenDataListener(listener, portArgument)) {
        return result;
    }
    const std::string port = "PORT " + portArgument;
    if (!Accepted(port, port, reply)) {
        return result;
    }
    const std::string retrieve = "RETR " + remotePath;
    if (!SendCommand(retrieve, retrieve) ||
        !ReadReply(reply, Clock::now() + m_timeout, "the reply to " + Quoted(retrieve))) {
        return result;
    }
    // A preliminary reply announces the data connection; any other reply is treated as a refusal,
    // and no connection is waited for.
    if (!reply.IsPreliminary()) {
        Refused(retrieve, reply);
        return result;
    }
    m_announcedSize = AnnouncedSizeOf(reply);

    nsSocket::CBlockingSocket data;
    const bool accepted = AcceptFromStation(listener, data);
    // A transfer uses one data connection, so the port is closed at once, also when none was
    // accepted.
    listener.Close();
    if (!accepted) {
        result.status = EDownload::NoDataConnection;
        return result;
    }

    result.status = EDownload::Complete;
    ReceiveData(data, receive, result);
    data.Close();
    if (result.status != EDownload::Complete) {
        // Closing our end aborts the transfer; the station's reply to that
        // (426 and the like) is read here, so the next command gets its own.
        const std::string why = m_failure;
        // The result is ignored on purpose: if no reply comes, ReadReply has closed the
        // connection, and the first reason is put back either way.
        ReadFinalReply(reply, "the reply to the end of the data");
        m_failure = why;
        return result;
    }
    // A closed data connection alone does not prove that the file is whole, so Complete stands
    // only with a positive final reply.
    if (!ReadFinalReply(reply, "the reply after the data of " + Quoted(retrieve))) {
        result.status = EDownload::NoFinalReply;
    } else if (!reply.IsPositive()) {
        result.status = EDownload::FailedByServer;
        Failed("the station ended the transfer with " + reply.Shown());
    }
    return result;
}

// True only when the station confirmed QUIT; an open connection is closed either way. A call
// without one changes little, so the destructor can follow an explicit Logout.
bool CFTPClient::Logout() {
    if (!m_control.IsOpen()) {
        m_loggedOn = false;
        return false;
    }
    CFtpReply reply;
    const std::string why = m_failure;
    const bool confirmed = Command("QUIT", reply) && reply.IsPositive();
    m_failure = why;  // a session's failure outlives its end
    Drop();
    return confirmed;
}

}  // namespace nsFTP
