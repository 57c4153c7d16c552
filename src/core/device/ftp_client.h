#pragma once
// The client side of FTP (RFC 959, with "SIZE" of RFC 3659) as the station's
// server needs it: log on, ask a file's size, download one file in binary
// image over an active-mode data connection, log off. Every call blocks, and
// every wait (connecting, each reply, the data connection, each block of
// data) ends after the timeout; a reply must be complete within the timeout
// however slowly it trickles in, and the data must keep the rate floor
// (transfer_rate.h).
//
// Nothing here is logged or shown: the password in particular never leaves
// the "PASS" command. What went wrong is kept in words for the user
// (LastFailure): the station's reply made printable, or the system's reason.
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "core/device/blocking_socket.h"
#include "core/device/ftp_reply.h"
#include "core/device/transfer_rate.h"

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
    TooSlow,            // the data came slower than the rate floor
    StoppedByReceiver,  // the receiver of the data refused a block
    FailedByServer,     // the server ended the transfer with a 4xx or 5xx reply
    NoFinalReply,       // the data ended, but the server's final reply never came
};

struct CDownloadResult {
    EDownload status = EDownload::NotStarted;
    int64_t bytes = 0;  // bytes received and handed to the receiver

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
    // For the downloads that follow.
    void SetRateFloor(const CRateFloor& floor) { m_rateFloor = floor; }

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

    // Why the last Login, FileSize or DownloadFile failed, on one line for
    // the user: "the station refused "PASS": 530 Login incorrect.",
    // "cannot connect to 192.168.0.10:21: Connection refused", ... (the
    // password never). Empty when there is nothing to say (a download the
    // receiver stopped).
    const std::string& LastFailure() const { return m_failure; }
    // During a download, the size the station announced in its reply to
    // "RETR" ("150 ... (4096 bytes)"), as many servers do; -1 without one.
    int64_t AnnouncedSize() const { return m_announcedSize; }

  private:
    using Clock = std::chrono::steady_clock;

    // shown: the command as the user may read it ("PASS" without the password).
    bool SendCommand(const std::string& command, const std::string& shown);
    // what: the reply waited for, for the words of a failure ("the greeting",
    // "the reply to "CWD /"").
    bool ReadReply(CFtpReply& reply, Clock::time_point deadline, const std::string& what);
    // Skips preliminary (1xx) replies; all of them within one timeout.
    bool ReadFinalReply(CFtpReply& reply, const std::string& what);
    bool Command(const std::string& command, CFtpReply& reply);
    bool Command(const std::string& command, const std::string& shown, CFtpReply& reply);
    // Sends the command, reads the final reply and keeps a refusal's words;
    // true only for a positive (2xx) reply.
    bool Accepted(const std::string& command, const std::string& shown, CFtpReply& reply);
    bool Refused(const std::string& shown, const CFtpReply& reply);
    bool Failed(std::string why);
    // Receives the data until the station closes it, within the timeout and
    // the rate floor.
    void ReceiveData(nsSocket::CBlockingSocket& data, const DataReceiver& receive,
                     CDownloadResult& result);
    bool AcceptFromStation(nsSocket::CBlockingSocket& listener, nsSocket::CBlockingSocket& data);
    bool OpenDataListener(nsSocket::CBlockingSocket& listener, std::string& portArgument);
    // Ends the control connection without a word: after a timeout or a
    // garbled reply the replies can no longer be matched to the commands.
    void Drop();

    std::chrono::milliseconds m_timeout;
    size_t m_transferBufferSize;
    CLogonInfo m_logon;
    CRateFloor m_rateFloor;
    std::string m_failure;
    int64_t m_announcedSize = -1;
    nsSocket::CBlockingSocket m_control;
    CFtpReplyParser m_parser;
    bool m_loggedOn = false;
    bool m_binaryType = false;
};

}  // namespace nsFTP
