/*
 * Runs an FTP session over one control connection and opens a separate data connection for each
 * download. Login has to succeed before FileSize or DownloadFile will send anything. Most
 * exchanges go through Command, which sends a line and waits for its final reply; RETR is split
 * up, because its data travels between two replies. Replies are matched to commands by order
 * alone, so a failure in sending or reading one drops the whole session.
 */
#include "core/device/ftp_client.h"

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

// The whole text must be one number that fits: "1024 " gives 1024, while "", " 1024", "12x", "-1"
// and an overflowing value fail. size is written only after every check has passed.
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

}  // namespace

bool IsSafeCommandArgument(std::string_view text) {
    // The length 3 is given because a view built from the bare literal would end at the NUL and
    // leave it out of the search.
    return text.find_first_of(std::string_view("\r\n\0", 3)) == std::string_view::npos;
}

// A buffer size of 0 is raised to 1, since the download loop needs room for at least one byte per
// read.
CFTPClient::CFTPClient(std::chrono::milliseconds timeout, size_t transferBufferSize)
    : m_timeout(timeout), m_transferBufferSize(transferBufferSize > 0 ? transferBufferSize : 1) {}

// May block, as Logout sends QUIT and waits for the reply.
CFTPClient::~CFTPClient() {
    Logout();
}

// The parser and both flags belong to the connection: leftover bytes would be taken for replies of
// the next session, and a stale m_binaryType would make it skip "TYPE I".
void CFTPClient::Drop() {
    m_control.Close();
    m_parser.Reset();
    m_loggedOn = false;
    m_binaryType = false;
}

bool CFTPClient::SendCommand(const std::string& command) {
    // A refused argument leaves the session usable, as nothing was sent. A failed send below may
    // have put half a line on the wire, so that one drops it.
    if (!m_control.IsOpen() || !IsSafeCommandArgument(command)) {
        return false;
    }
    if (!m_control.SendAll(command + "\r\n", m_timeout)) {
        Drop();
        return false;
    }
    return true;
}

bool CFTPClient::ReadReply(CFtpReply& reply, Clock::time_point deadline) {
    char buffer[kReplyReadSize];
    for (;;) {
        // The parser is asked before the socket, because one read may bring several replies. If
        // "150" and "226" arrive together, the second is served by the next call without waiting
        // for more data.
        switch (m_parser.Next(reply)) {
            case CFtpReplyParser::EResult::Reply:
                return true;
            case CFtpReplyParser::EResult::Malformed:
            case CFtpReplyParser::EResult::TooLong:
                Drop();
                return false;
            case CFtpReplyParser::EResult::NeedMore:
                break;
        }
        // Worked out anew for each read, so bytes that trickle in do not extend the wait. Less
        // than a whole millisecond left counts as expired.
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
        size_t received = 0;
        if (left.count() <= 0 ||
            m_control.Receive(buffer, sizeof buffer, left, received) != nsSocket::EReceive::Data) {
            Drop();
            return false;
        }
        m_parser.Append(std::string_view(buffer, received));
    }
}

bool CFTPClient::ReadFinalReply(CFtpReply& reply) {
    const auto deadline = Clock::now() + m_timeout;
    do {
        if (!ReadReply(reply, deadline)) {
            return false;
        }
    } while (reply.IsPreliminary());
    return true;
}

// True means only that a final reply came, which may be a 4xx or 5xx; callers check the reply
// itself.
bool CFTPClient::Command(const std::string& command, CFtpReply& reply) {
    return SendCommand(command) && ReadFinalReply(reply);
}

bool CFTPClient::Login() {
    if (m_control.IsOpen()) {
        Logout();
    }
    if (!IsSafeCommandArgument(m_logon.user) || !IsSafeCommandArgument(m_logon.password) ||
        !IsSafeCommandArgument(m_logon.account)) {
        return false;
    }
    m_parser.Reset();
    if (!m_control.Connect(m_logon.host, m_logon.port, m_timeout)) {
        return false;
    }
    CFtpReply reply;
    if (!ReadFinalReply(reply) || !reply.IsPositive()) {
        Drop();
        return false;
    }
    // RFC 959: USER may be enough (230), may want a password (331) or an
    // account (332); PASS may want an account as well.
    const std::string user = m_logon.user.empty() ? std::string(kAnonymousUser) : m_logon.user;
    // With replies 331, 332 and 230 all three commands go out; with 230 to USER both conditions
    // are skipped. A 530 skips them too and fails the check before "CWD /".
    bool ok = Command("USER " + user, reply);
    if (ok && reply.code == 331) {
        ok = Command("PASS " + m_logon.password, reply);
    }
    if (ok && reply.code == 332) {
        ok = Command("ACCT " + m_logon.account, reply);
    }
    ok = ok && reply.IsPositive() && Command("CWD /", reply) && reply.IsPositive();
    if (!ok) {
        // Says QUIT if the connection is still up; after a Drop it returns at once.
        Logout();
        return false;
    }
    m_loggedOn = true;
    m_binaryType = false;
    return true;
}

bool CFTPClient::FileSize(const std::string& remotePath, int64_t& size) {
    CFtpReply reply;
    return m_loggedOn && Command("SIZE " + remotePath, reply) && reply.code == 213 &&
           ParseSize(reply.LastLineText(), size);
}

// Port 0 lets the system pick a free port, so the listener is asked afterwards which one it got.
// It must already be listening when "PORT" is sent, because the station may connect as soon as it
// has RETR.
bool CFTPClient::OpenDataListener(nsSocket::CBlockingSocket& listener, std::string& portArgument) {
    // The station connects back to the address it already reaches us on.
    nsSocket::CSocketAddress local;
    nsSocket::CSocketAddress listening;
    if (!m_control.LocalAddress(local) || !listener.Listen(local.ip, 0) ||
        !listener.LocalAddress(listening)) {
        return false;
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
        return false;
    }
    const Clock::time_point deadline = Clock::now() + m_timeout;
    for (;;) {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
        if (left.count() <= 0 || !listener.Accept(data, left)) {
            return false;
        }
        nsSocket::CSocketAddress peer;
        if (data.PeerAddress(peer) && peer.ip == station.ip) {
            return true;
        }
        data.Close();
    }
}

CDownloadResult CFTPClient::DownloadFile(const std::string& remotePath,
                                         const DataReceiver& receive) {
    // Starts as NotStarted, and every return before the 1xx reply to RETR leaves it so.
    CDownloadResult result;
    CFtpReply reply;
    if (!m_loggedOn) {
        return result;
    }
    // A reply that came but refused: kept, so the caller can say why nothing arrived.
    const auto refused = [&](const std::string& command) {
        result.refusedCommand = command;
        result.refusal = reply;
        return result;
    };
    if (!m_binaryType) {
        if (!Command("TYPE I", reply)) {
            return result;
        }
        if (!reply.IsPositive()) {
            return refused("TYPE I");
        }
        // Set only after the station agreed, so a refused "TYPE I" is sent again on the next
        // download.
        m_binaryType = true;
    }

    nsSocket::CBlockingSocket listener;
    std::string portArgument;
    if (!OpenDataListener(listener, portArgument)) {
        return result;
    }
    const std::string port = "PORT " + portArgument;
    if (!Command(port, reply)) {
        return result;
    }
    if (!reply.IsPositive()) {
        return refused(port);
    }
    const std::string retrieve = "RETR " + remotePath;
    // Not sent through Command, which would skip the 1xx reply and wait for the final one, while
    // the station is still waiting to hand over its data.
    if (!SendCommand(retrieve) || !ReadReply(reply, Clock::now() + m_timeout)) {
        return result;
    }
    // Anything but 1xx ends here, a 2xx included, since no data connection is then announced.
    if (!reply.IsPreliminary()) {
        return refused(retrieve);
    }

    nsSocket::CBlockingSocket data;
    const bool accepted = AcceptFromStation(listener, data);
    listener.Close();
    if (!accepted) {
        result.status = EDownload::NoDataConnection;
        return result;
    }

    std::vector<char> buffer(m_transferBufferSize);
    for (;;) {
        size_t received = 0;
        const nsSocket::EReceive state =
            data.Receive(buffer.data(), buffer.size(), m_timeout, received);
        // A close marks the end of the data but does not prove that the file is complete; the
        // final reply below decides that.
        if (state == nsSocket::EReceive::Closed) {
            break;
        }
        if (state != nsSocket::EReceive::Data) {
            result.status = EDownload::ConnectionLost;
            break;
        }
        // Counted before the receiver sees the block, so a block it refuses is included and bytes
        // can exceed what was stored.
        result.bytes += static_cast<int64_t>(received);
        if (!receive(std::string_view(buffer.data(), received))) {
            result.status = EDownload::StoppedByReceiver;
            break;
        }
    }
    if (result.status == EDownload::ConnectionLost ||
        result.status == EDownload::StoppedByReceiver) {
        // Closing our end aborts the transfer; the station's reply to that
        // (426 and the like) is read here, so the next command gets its own.
        data.Close();
        // The outcome is ignored because the status is already settled. If no reply comes in time,
        // the read drops the session.
        ReadFinalReply(reply);
        return result;
    }
    data.Close();

    if (!ReadFinalReply(reply)) {
        result.status = EDownload::NoFinalReply;
    } else if (!reply.IsPositive()) {
        result.status = EDownload::FailedByServer;
    } else {
        result.status = EDownload::Complete;
    }
    return result;
}

// The connection is closed afterwards even when QUIT fails or is refused; the result tells only
// whether the station confirmed.
bool CFTPClient::Logout() {
    if (!m_control.IsOpen()) {
        m_loggedOn = false;
        return false;
    }
    CFtpReply reply;
    const bool confirmed = Command("QUIT", reply) && reply.IsPositive();
    Drop();
    return confirmed;
}

}  // namespace nsFTP
