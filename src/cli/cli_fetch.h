#pragma once
// quellon-cli fetch: one of the station's event files, saved byte for byte.
#include <cstdint>
#include <string>
#include <vector>

#include "core/device/ftp_client.h"

struct CFetchOptions {
    std::string host;
    uint16_t port = nsFTP::kDefaultPort;
    std::string user;  // empty: "anonymous"
    std::string file;  // a tag of the table of file codes: AR, CR, SR, CF or SF
    std::string output;
};

// Runs the session Open CPU runs and saves what it fetched; the exit status.
int RunFetch(const CFetchOptions& options);

// The file code of a tag of the table of file codes; -1 for another text.
int FileCodeOfTag(const std::string& tag);
// The tags of the table of file codes, in its order: what --file takes.
std::vector<std::string> FileTags();
