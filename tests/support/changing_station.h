#pragma once
// A station on 127.0.0.1 whose file changes from fetch to fetch: the nth
// session (1, 2, ...) is served the nth of the files under the remote name;
// where there is none (nullopt, or past the last), the station cannot be
// reached at that moment.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ftp_test_server.h"
#include "temp_dir.h"

class CChangingStation {
  public:
    explicit CChangingStation(const std::vector<std::optional<std::string>>& files,
                              const std::string& remoteName = "E:\\CpuEventRam_cr.bin");
    uint16_t Port() const { return m_server->Port(); }
    int Sessions() const { return m_server->ConnectionCount(); }

  private:
    CTempDir m_root;
    std::unique_ptr<CFtpTestServer> m_server;
};
