// The machine's network state read from its routing table: a default route that is up on an
// interface other than the loopback is a connection; a dial-up link counts as a modem.
#include <gtest/gtest.h>

#include "os/network_state.h"

namespace {

constexpr const char* kHeading = "Iface\tDestination\tGateway \tFlags\tRefCnt\tUse\tMetric\tMask\t\tMTU\tWindow\tIRTT\n";

TEST(NetworkStateTest, DefaultRoutesMakeAConnection) {
  const struct {
    const char* rows;
    bool connected;
    std::uint32_t flags;
  } cases[] = {
      {"", false, 0},
      {"eth0\t0000A8C0\t00000000\t0001\t0\t0\t0\t00FFFFFF\t0\t0\t0\n", false, 0},  // only the local network
      {"eth0\t00000000\t0100A8C0\t0003\t0\t0\t0\t00000000\t0\t0\t0\n", true, os::kConnectionLan | os::kConnectionConfigured},
      {"ppp0\t00000000\t00000000\t0001\t0\t0\t0\t00000000\t0\t0\t0\n", true, os::kConnectionModem | os::kConnectionConfigured},
      {"eth0\t00000000\t0100A8C0\t0002\t0\t0\t0\t00000000\t0\t0\t0\n", false, 0},  // a route that is down
      {"lo\t00000000\t00000000\t0001\t0\t0\t0\t00000000\t0\t0\t0\n", false, 0},
      {"eth0\tgarbage\n", false, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.rows);
    const os::NetworkState s = os::networkStateOf(std::string(kHeading) + c.rows);
    EXPECT_EQ(s.connected, c.connected);
    EXPECT_EQ(s.flags, c.flags);
  }
  // The machine's own answer is one of these, whatever its network.
  const os::NetworkState here = os::networkState();
  EXPECT_EQ(here.connected, here.flags != 0);
}

}  // namespace
