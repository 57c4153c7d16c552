#pragma once
// One FTP session that copies one of the station's event files to the PC:
// log on, pick the remote file (for the complete RAM history the station may
// offer it under either of two names), download it in binary, log off. The
// desktop program runs it for Open CPU and every Update from a CPU source,
// quellon-cli for "fetch".
//
// On success the bytes lie in a file of this process's own (the result's
// file): load from its Path(), then its Commit() renames it to "diag.tmp". On
// failure there is no file, the status carries its kind and the message for
// the user, and an older "diag.tmp" is left as it is (and must not be loaded:
// it is not this station's file).
//
// Failures (kind, message):
//   kLogonRefused   "CPU login not possible."  no connection, no greeting, logon
//                   or "CWD /" refused, a time limit passed, or logon data
//                   holding CR, LF or NUL (refused before connecting)
//   kNotFound       "Event file not found"  code 0x10 and neither name has a size
//                   other than 0; a code outside the table (without connecting)
//   kNoData         "No data transfered from \ncpu : %s\nfile:\n%s"  no byte
//                   arrived: the download failed before any data, or the
//                   station's file is empty
//   kTransferFailed "Transfer of the event file failed.\ncpu : %s\nfile:\n%s"
//                   it failed after bytes arrived: data connection broken or
//                   stalled, the data slower than the rate floor, a 4xx/5xx
//                   or no final reply, fewer bytes than "SIZE" reported
//   kTooLarge       "Event file too large:\n%s"  larger than the size limit (as
//                   "SIZE" reports it, or as it arrives), with the remote path
//   kWriteFailed    "Cannot write temporary file:\n%s"  the copy cannot be
//                   created or written (the path is that of "diag.tmp"); a
//                   target that is a directory is refused before connecting
// with the CPU address and the remote path of the file code (for code 0x10
// "E:\Event.bin" whichever name was fetched), caption "7316 - RZ5 Ethernet CPU - Error".
// Each failure that has more to tell than its message carries a diagnosis:
// the system's reason ("cannot connect to 192.168.0.10:21: Connection
// refused"), or the station's reply, printable characters of its last line
// only ("the station refused "PASS": 530 Login incorrect.").
#include <chrono>
#include <cstdint>
#include <functional>
#include <string>

#include "core/device/fetched_file.h"
#include "core/device/ftp_client.h"
#include "core/events/event_buffer.h"
#include "core/events/progress.h"
#include "core/text/status.h"

// The same limit as for event files opened from disk.
inline constexpr int64_t kMaxFetchBytes = static_cast<int64_t>(kMaxEventFileSize);

struct CFetchRequest {
    nsFTP::CLogonInfo logon;
    // Bounds connecting, each reply, the wait for the data connection and
    // each block of data.
    std::chrono::milliseconds timeout = nsFTP::kDefaultTimeout;
    // Bounds the whole transfer: the data must keep this rate.
    nsFTP::CRateFloor rateFloor;
    int fileCode = 0x10;    // a code of the table of file codes
    std::string directory;  // the program directory: the copy and "diag.tmp" go here
    // Where the copy goes on Commit instead of "diag.tmp" (quellon-cli fetch);
    // the copy then lies beside it.
    std::string targetPath;
    int64_t maxBytes = kMaxFetchBytes;
    // Told of the bytes so far at every block that arrives, with the size
    // the station gave for the file (-1 when it gave none), on the session's
    // thread: for a front end's progress.
    std::function<void(int64_t received, int64_t expected)> onData;
};

struct CFetchedEventFile {
    CFetchedFile file;       // the fetched copy, to load and then commit
    std::string remotePath;  // the station file actually fetched
    int64_t bytes = 0;       // bytes that arrived
};

// Shows its steps with SetAccessText: "login on RZ5 cpu", "transfer diag
// information", "logout from cpu", "done".
CResult<CFetchedEventFile> FetchEventFile(const CFetchRequest& request, IProgressSink& progress);
