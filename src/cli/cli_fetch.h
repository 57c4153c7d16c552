#pragma once
// quellon-cli fetch: one of the station's event files, saved byte for byte.
#include <cstdint>
#include <string>

struct CFetchOptions {
    std::string host;
    uint16_t port = 21;
    std::string user;
    std::string file;  // AR, CR, SR, CF or SF
    std::string output;
};

// Runs the session Open CPU runs and saves what it fetched; the exit status.
int RunFetch(const CFetchOptions& options);

// The file code of a tag of the table of file codes; -1 for another text.
int FileCodeOfTag(const std::string& tag);
