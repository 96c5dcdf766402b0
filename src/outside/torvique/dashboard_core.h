// The stand-in dashboard's work apart from its window: the switches it was started with, the link
// back to the program that started it, and what the registered messages do to what it shows.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "gui/local_link.h"
#include "os/local_link.h"

namespace torvique {

// The switches of the command line ("/p=" product, "/u=" user, "/c=" company, "/d=" data folder,
// "/a=" option group, "/h=" the MDI client's number); others are kept as given but not shown.
struct DashboardSwitches {
  std::string product;
  std::string user;
  std::string company;
  std::string dataFolder;
  std::string group;
  int mdiClient = 0;
};
DashboardSwitches readSwitches(const std::vector<std::string>& arguments);

// One favourite: the window title, bitmap and menu action the program sent, joined by "|".
struct Favourite {
  std::string title;
  std::string bitmap;
  std::string action;
};

class DashboardCore {
 public:
  explicit DashboardCore(DashboardSwitches switches);

  // Connects to the program that started it; false when it does not listen.
  bool connectTo(const std::string& hostPath);
  bool isConnected() const { return link_.isConnected(); }

  // A message from the program: the group's page, a favourite; the services are only noted.
  void handle(const os::NamedMessage& message);

  // The lines the window shows.
  std::vector<std::string> shownLines() const;
  const std::vector<Favourite>& favourites() const { return favourites_; }
  const std::vector<std::string>& servicesAsked() const { return services_; }

  // A favourite clicked: its menu action goes to the program as an event ("Favorito#@#action#@#").
  bool runFavourite(std::size_t index);
  // F11 pressed: the program toggles full screen.
  bool pressF11();
  // Its window shows: the program adopts the window with that system id.
  bool tellWindow(unsigned long long windowId);

  std::function<void()> onChanged;   // what it shows changed
  std::function<void()> onLinkLost;  // the program went away

 private:
  bool send(const os::NamedMessage& message);
  DashboardSwitches switches_;
  std::vector<Favourite> favourites_;
  std::vector<std::string> services_;
  gui::LocalLinkClient link_;
};

}  // namespace torvique
