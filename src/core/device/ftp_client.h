#pragma once
// The client side of FTP (RFC 959, with "SIZE" of RFC 3659) as the station's
// server needs it: log on, ask a file's size, download one file in binary
// image over an active-mode data connection, log off. Every call blocks, and
// every wait (connecting, each reply, the data connection, each block of
// data) ends after the timeout; a reply must be complete within the timeout
// however slowly it trickles in.
//
// Nothing here is logged or shown: the password in particular never leaves
// the "PASS" command.
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "core/device/blocking_socket.h"
#include "core/device/ftp_reply.h"

namespace nsFTP {

inline constexpr std::chrono::milliseconds kDefaultTimeout{10000};
inline constexpr size_t kDefaultTransferBufferSize = 2048;
inline constexpr uint16_t kDefaultPort = 21;

// The user name of an empty entry.
inline constexpr const char* kAnonymousUser = "anonymous";

// Whom to log on to, and as whom: the one set of logon data of Open CPU, of
// its Updates and of quellon-cli fetch.
struct CLogonInfo {
    std::string host;  // the station's dotted-decimal IPv4 address
    uint16_t port = kDefaultPort;
    std::string user;  // empty: "anonymous"
    std::string password;
    std::string account;  // sent only when the server asks for one (332)
};

// True when text can travel inside one command line: CR, LF or NUL in it
// would end the command early and let the rest act as commands of its own.
bool IsSafeCommandArgument(std::string_view text);

enum class EDownload {
    Complete,           // every byte arrived and the server confirmed the transfer
    NotStarted,         // "TYPE I", "PORT" or "RETR" refused, or no session
    NoDataConnection,   // the server's data connection did not come in time
    ConnectionLost,     // the data connection broke or stalled beyond the timeout
    StoppedByReceiver,  // the receiver of the data refused a block
    FailedByServer,     // the server ended the transfer with a 4xx or 5xx reply
    NoFinalReply,       // the data ended, but the server's final reply never came
};

struct CDownloadResult {
    EDownload status = EDownload::NotStarted;
    int64_t bytes = 0;  // bytes received and handed to the receiver
    // NotStarted because the server answered "TYPE I", "PORT" or "RETR" with
    // a refusal: that command line and the server's reply to it.
    std::string refusedCommand;
    CFtpReply refusal;

    bool IsComplete() const { return status == EDownload::Complete; }
};

// Takes each block of received data; false stops the download.
using DataReceiver = std::function<bool(std::string_view block)>;

class CFTPClient {
  public:
    explicit CFTPClient(std::chrono::milliseconds timeout = kDefaultTimeout,
                        size_t transferBufferSize = kDefaultTransferBufferSize);
    // Closes a session that is still open.
    ~CFTPClient();
    CFTPClient(const CFTPClient&) = delete;
    CFTPClient& operator=(const CFTPClient&) = delete;

    // Kept for the next Login.
    void SetLogonInfo(const CLogonInfo& logon) { m_logon = logon; }

    // Closes a session that is still open, connects, expects a 2xx greeting,
    // sends "USER" (an empty user name as "anonymous"), "PASS" and "ACCT" as
    // the server asks, then "CWD /". True
    // only when all of that succeeded. Logon data holding CR, LF or NUL is
    // refused before connecting.
    bool Login();

    // "SIZE <path>". On a 213 reply sets size and returns true; otherwise
    // leaves size as it was and returns false.
    bool FileSize(const std::string& remotePath, int64_t& size);

    // "TYPE I" (first transfer of a session), "PORT" for a port on the local
    // address of the control connection, "RETR <path>" whose first reply must
    // be 1xx, then accepts the server's data connection and hands every block
    // to receive until the server closes it, and reads the final reply.
    CDownloadResult DownloadFile(const std::string& remotePath, const DataReceiver& receive);

    // "QUIT" and closes the control connection. False when there was no
    // session or the server did not confirm.
    bool Logout();

  private:
    using Clock = std::chrono::steady_clock;

    bool SendCommand(const std::string& command);
    bool ReadReply(CFtpReply& reply, Clock::time_point deadline);
    // Skips preliminary (1xx) replies; all of them within one timeout.
    bool ReadFinalReply(CFtpReply& reply);
    bool Command(const std::string& command, CFtpReply& reply);
    bool AcceptFromStation(nsSocket::CBlockingSocket& listener, nsSocket::CBlockingSocket& data);
    bool OpenDataListener(nsSocket::CBlockingSocket& listener, std::string& portArgument);
    // Ends the control connection without a word: after a timeout or a
    // garbled reply the replies can no longer be matched to the commands.
    void Drop();

    std::chrono::milliseconds m_timeout;
    size_t m_transferBufferSize;
    CLogonInfo m_logon;
    nsSocket::CBlockingSocket m_control;
    CFtpReplyParser m_parser;
    bool m_loggedOn = false;
    bool m_binaryType = false;
};

}  // namespace nsFTP
