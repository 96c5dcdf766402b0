// Whether this machine has a way out to other networks, as the system itself knows it: a default
// route on an interface that is up. Nothing is sent anywhere to find out.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace os {

// The connection kinds Windows reported (InternetGetConnectedState).
enum NetworkFlags : std::uint32_t {
  kConnectionModem = 0x01,       // a dial-up (point-to-point) link
  kConnectionLan = 0x02,         // a local network
  kConnectionConfigured = 0x40,  // a connection is set up
};

struct NetworkState {
  bool connected = false;
  std::uint32_t flags = 0;
};

// The state read from the kernel's routing table.
NetworkState networkState();
// The same rule over a routing table's text (the layout of /proc/net/route), for tests.
NetworkState networkStateOf(std::string_view routeTable);

}  // namespace os
