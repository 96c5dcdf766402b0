// The stand-in dashboard's switches, messages and events.
#include "outside/torvique/dashboard_core.h"

#include <cstdlib>
#include <string>

namespace torvique {

namespace {

// Turns the start switches and the messages from a local link into what the dashboard window
// shows, and sends the window's actions back over that link. Incoming frames are decoded and
// passed to handle, which changes the group, favourites or services and then calls onChanged, so
// the window can read shownLines and favourites again.
bool startsWith(const std::string& s, const char* prefix) { return s.rfind(prefix, 0) == 0; }

}  // namespace

DashboardSwitches readSwitches(const std::vector<std::string>& arguments) {
  DashboardSwitches s;
  for (const std::string& a : arguments) {
    // Each prefix is three characters, so "/u=ana" leaves "ana". A switch given twice keeps its
    // last value, and "/h=" without a number gives 0.
    if (startsWith(a, "/p=")) s.product = a.substr(3);
    else if (startsWith(a, "/u=")) s.user = a.substr(3);
    else if (startsWith(a, "/c=")) s.company = a.substr(3);
    else if (startsWith(a, "/d=")) s.dataFolder = a.substr(3);
    else if (startsWith(a, "/a=")) s.group = a.substr(3);
    else if (startsWith(a, "/h=")) s.mdiClient = std::atoi(a.c_str() + 3);
  }
  return s;
}

DashboardCore::DashboardCore(DashboardSwitches switches) : switches_(std::move(switches)) {
  // Both link callbacks capture this, so the object must stay at its address while the link can
  // call them.
  link_.onMessage = [this](const os::Frame& frame) {
    if (frame.code != os::kNamedMessageCode) return;
    if (const std::optional<os::NamedMessage> m = os::decodeNamedMessage(frame.payload)) handle(*m);
  };
  link_.onDisconnected = [this] {
    if (onLinkLost) onLinkLost();
  };
}

bool DashboardCore::connectTo(const std::string& hostPath) { return link_.connectTo(hostPath); }

void DashboardCore::handle(const os::NamedMessage& message) {
  if (message.name == "LoadDashboardNotificationMessage") {
    switches_.group = message.text;
  } else if (message.name == "AddFavouriteNotificationMessage") {
    Favourite f;
    // "A|b.bmp|7" has bars at 1 and 7: title "A", bitmap "b.bmp", action "7". Without a bar the
    // whole text is the title; further bars stay in the action.
    const std::size_t a = message.text.find('|');
    const std::size_t b = a == std::string::npos ? std::string::npos : message.text.find('|', a + 1);
    f.title = message.text.substr(0, a);
    if (a != std::string::npos) f.bitmap = message.text.substr(a + 1, b == std::string::npos ? b : b - a - 1);
    if (b != std::string::npos) f.action = message.text.substr(b + 1);
    favourites_.push_back(f);
  } else {
    services_.push_back(message.name);
  }
  if (onChanged) onChanged();
}

std::vector<std::string> DashboardCore::shownLines() const {
  // The window labels only the first four lines and draws favourites as buttons, so these four
  // must stay in front.
  std::vector<std::string> lines = {"Producto: " + switches_.product, "Usuario: " + switches_.user,
                                    "Empresa: " + switches_.company, "Grupo de opciones: " + switches_.group};
  for (const Favourite& f : favourites_) lines.push_back("Favorito: " + f.title);
  return lines;
}

bool DashboardCore::send(const os::NamedMessage& message) {
  return link_.send(os::kNamedMessageCode, os::encodeNamedMessage(message));
}

bool DashboardCore::runFavourite(std::size_t index) {
  // An index past the end sends nothing, and the caller sees the same false as for a failed send.
  if (index >= favourites_.size()) return false;
  return send({"EventNotificationMessage", "Favorito#@#" + favourites_[index].action + "#@#"});
}

bool DashboardCore::pressF11() { return send({"F11PressedNotificationMessage", ""}); }

bool DashboardCore::tellWindow(unsigned long long windowId) {
  return send({"DashboardWindowMessage", std::to_string(windowId)});
}

}  // namespace torvique
