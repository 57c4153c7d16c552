#include "core/device/blocking_socket.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "ftp_test_server.h"

using nsSocket::CBlockingSocket;
using nsSocket::CSocketAddress;
using nsSocket::EReceive;

namespace {

constexpr std::chrono::milliseconds kShort{200};

// A listener on a free local port and a connection to it.
struct CConnectedPair {
    CBlockingSocket listener;
    CBlockingSocket client;
    CBlockingSocket server;

    // Port 0 lets the system choose a free port, and LocalAddress reads it back for Connect. The
    // system completes the connection in the listener's queue, so Connect can return before Accept
    // is called. A failure here is silent; the tests check server.IsOpen() before they go on.
    CConnectedPair() {
        CSocketAddress address;
        if (listener.Listen("127.0.0.1", 0) && listener.LocalAddress(address) &&
            client.Connect("127.0.0.1", address.port, kShort)) {
            listener.Accept(server, kShort);
        }
    }
};

TEST(BlockingSocket, CarriesBytesBothWaysAndKnowsBothEnds) {
    CConnectedPair pair;
    ASSERT_TRUE(pair.server.IsOpen());

    // All 100000 bytes are sent before the first Receive in the same thread, so the system's
    // buffers must hold them or SendAll would time out.
    const std::string message(100000, 'q');
    ASSERT_TRUE(pair.client.SendAll(message, kShort));
    std::string received;
    char buffer[4096];
    // TCP keeps no message boundaries: one read gives at most 4096 bytes, so at least 25 reads are
    // needed.
    while (received.size() < message.size()) {
        size_t count = 0;
        ASSERT_EQ(pair.server.Receive(buffer, sizeof buffer, kShort, count), EReceive::Data);
        received.append(buffer, count);
    }
    EXPECT_EQ(received, message);

    CSocketAddress local;
    CSocketAddress peer;
    ASSERT_TRUE(pair.client.LocalAddress(local));
    ASSERT_TRUE(pair.server.PeerAddress(peer));
    EXPECT_EQ(local.ip, "127.0.0.1");
    EXPECT_EQ(peer.ip, local.ip);
    EXPECT_EQ(peer.port, local.port);

    pair.client.Close();
    size_t count = 0;
    EXPECT_EQ(pair.server.Receive(buffer, sizeof buffer, kShort, count), EReceive::Closed);
}

TEST(BlockingSocket, EveryWaitEndsWithItsTimeout) {
    CConnectedPair pair;
    ASSERT_TRUE(pair.server.IsOpen());
    char buffer[16];
    size_t count = 0;
    EXPECT_EQ(pair.client.Receive(buffer, sizeof buffer, kShort, count), EReceive::TimedOut);
    // The user is told which limit passed.
    EXPECT_EQ(pair.client.LastError(), "no answer within 200 ms");

    CBlockingSocket nobodyComes;
    // The pair's only connection was already accepted in its constructor, so the listener's queue
    // is empty.
    EXPECT_FALSE(pair.listener.Accept(nobodyComes, kShort));
    EXPECT_FALSE(nobodyComes.IsOpen());
    EXPECT_EQ(pair.listener.LastError(), "no answer within 200 ms");

    // A peer that takes nothing: once the system's buffers are full, the
    // send waits its timeout and fails instead of blocking for good.
    const std::string flood(64 << 20, 'x');
    EXPECT_FALSE(pair.client.SendAll(flood, kShort));
    EXPECT_EQ(pair.client.LastError(), "no answer within 200 ms");
}

TEST(BlockingSocket, TimeLimitsInAUsersWords) {
    using std::chrono::milliseconds;
    EXPECT_EQ(nsSocket::TimeLimitText(milliseconds(250)), "250 ms");
    EXPECT_EQ(nsSocket::TimeLimitText(milliseconds(10000)), "10 s");
    EXPECT_EQ(nsSocket::TimeLimitText(milliseconds(2500)), "2.5 s");
}

// Each failure with its reason, for the user's eyes.
TEST(BlockingSocket, ConnectFailsWithoutAListenerOrAUsableAddress) {
    CBlockingSocket socket;
    EXPECT_FALSE(socket.Connect("127.0.0.1", UnusedLocalPort(), kShort));
#if defined(_WIN32)
    EXPECT_FALSE(socket.LastError().empty());  // the system's words, in its language
#else
    EXPECT_EQ(socket.LastError(), "Connection refused");
#endif
    const struct {
        const char* host;
        const char* error;
    } cases[] = {
        {"", "'' is no IPv4 address (station names are not looked up)"},
        {"localhost", "'localhost' is no IPv4 address (station names are not looked up)"},
        {"192.168.0", "'192.168.0' is no IPv4 address (station names are not looked up)"},
        {"256.1.1.1", "'256.1.1.1' is no IPv4 address (station names are not looked up)"},
        {"0.0.0.0", "0.0.0.0 names no station"},
    };
    for (const auto& c : cases) {
        EXPECT_FALSE(socket.Connect(c.host, 21, kShort)) << c.host;
        EXPECT_EQ(socket.LastError(), c.error);
    }
    EXPECT_FALSE(socket.IsOpen());
    size_t count = 0;
    char buffer[4];
    // A socket that never got connected must report Failed, not TimedOut or Closed.
    EXPECT_EQ(socket.Receive(buffer, sizeof buffer, kShort, count), EReceive::Failed);
    EXPECT_FALSE(socket.SendAll("x", kShort));
}

}  // namespace
