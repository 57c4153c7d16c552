// The client's own promises, beyond one session of FetchEventFile.
#include "core/device/ftp_client.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fetch_fixture.h"
#include "ftp_test_server.h"

namespace {

class FtpClient : public FetchFixture {
  protected:
    // The same logon that Request() fills in, for tests that drive the client directly and never
    // build a CFetchRequest.
    nsFTP::CLogonInfo Logon(uint16_t port) const {
        nsFTP::CLogonInfo logon;
        logon.host = "127.0.0.1";
        logon.port = port;
        logon.user = "service";
        logon.password = "secret";
        return logon;
    }
};

TEST_F(FtpClient, ALogonClosesTheSessionStillOpen) {
    CFtpTestServer server(m_station.Str());
    nsFTP::CFTPClient client(kTestTimeout);
    client.SetLogonInfo(Logon(server.Port()));

    ASSERT_TRUE(client.Login());
    // No Logout() in between: the second logon itself has to send QUIT on the open session before
    // it connects again. The expected list shows this by the QUIT ahead of the second USER.
    ASSERT_TRUE(client.Login());
    EXPECT_TRUE(client.Logout());

    EXPECT_EQ(server.Commands(),
              (std::vector<std::string>{"USER service", "PASS secret", "CWD /", "QUIT",
                                        "USER service", "PASS secret", "CWD /", "QUIT"}));
    EXPECT_EQ(server.ConnectionCount(), 2);
}

TEST_F(FtpClient, SetsTheBinaryTypeOncePerSession) {
    Serve("E:\\CpuEventRam_cr.bin", StationBytes(3000, 1));
    Serve("E:\\SocEventRam_sr.bin", StationBytes(5000, 2));
    CFtpTestServer server(m_station.Str());
    // 512 is the largest block the client may hand to the callback. The 3000 bytes of the first
    // file thus need at least six calls, the 5000 of the second at least ten.
    nsFTP::CFTPClient client(kTestTimeout, 512);
    client.SetLogonInfo(Logon(server.Port()));
    ASSERT_TRUE(client.Login());

    std::string received;
    // Both downloads append to the same string, so a lost, repeated or reordered block in either
    // one spoils the comparison below.
    const auto keep = [&](std::string_view block) {
        EXPECT_LE(block.size(), 512u);
        received.append(block);
        return true;
    };
    EXPECT_EQ(client.DownloadFile("E:\\CpuEventRam_cr.bin", keep).status,
              nsFTP::EDownload::Complete);
    EXPECT_EQ(client.DownloadFile("E:\\SocEventRam_sr.bin", keep).status,
              nsFTP::EDownload::Complete);
    client.Logout();

    EXPECT_EQ(received, StationBytes(3000, 1) + StationBytes(5000, 2));
    // "TYPE I" stands once, ahead of the first transfer, while PORT is sent anew for each file.
    EXPECT_EQ(
        WithPortMasked(server.Commands()),
        (std::vector<std::string>{"USER service", "PASS secret", "CWD /", "TYPE I",
                                  "PORT 127,0,0,1,<port>", "RETR E:\\CpuEventRam_cr.bin",
                                  "PORT 127,0,0,1,<port>", "RETR E:\\SocEventRam_sr.bin", "QUIT"}));
}

}  // namespace
