// The machine's network state (contract in network_state.h).
#include "os/network_state.h"

#include <sstream>

#include "os/io_p.h"

namespace os {

NetworkState networkStateOf(std::string_view routeTable) {
  NetworkState state;
  std::istringstream in{std::string(routeTable)};
  std::string line;
  (void)std::getline(in, line);  // the heading
  while (std::getline(in, line)) {
    std::istringstream fields(line);
    std::string iface, destination, gateway, flagsHex;
    if (!(fields >> iface >> destination >> gateway >> flagsHex)) continue;
    unsigned long routeFlags = 0;
    try {
      routeFlags = std::stoul(flagsHex, nullptr, 16);
    } catch (...) {
      continue;
    }
    constexpr unsigned long kRouteUp = 0x1;
    // A default route that is up, not through the machine's own loopback.
    if (destination != "00000000" || !(routeFlags & kRouteUp) || iface == "lo") continue;
    state.connected = true;
    state.flags |= kConnectionConfigured | (iface.rfind("ppp", 0) == 0 ? kConnectionModem : kConnectionLan);
  }
  return state;
}

NetworkState networkState() {
  const std::optional<std::string> table = detail::readHostFile("/proc/net/route");
  return table ? networkStateOf(*table) : NetworkState{};
}

}  // namespace os
