// The link to the dashboard program: the argument vector it is started with, the registered messages
// the two programs exchange over the local link, and the running of the dashboard's events.
//
// The dashboard connects back to the program that started it on the socket dashboardSocketPath()
// names (os/local_link.h: the starter's process id and the "/h=" number make it unique in the user's runtime folder).
// A registered message travels as one frame with its name and the text of its atom (os/local_link.h).
// An event of the dashboard ("EventNotificationMessage") runs only a routine registered by name with
// the event's argument as its one text argument: no text of another program is ever compiled.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "os/local_link.h"

namespace gui {
class LocalLinkServer;
}

namespace shell {

// ---- Start -------------------------------------------------------------------------------------------

inline constexpr std::string_view kDashboardProgram = "Torvique.exe";
inline constexpr std::string_view kDashboardCaptionSuffix = "Zarn TorviqueForm";

// DASHBOARDNAME: stores a name when given; answers it, or the product word of the hook __PRODUCT.
std::string DASHBOARDNAME();
std::string DASHBOARDNAME(std::string_view name);
// CGETCODEPANEL: the product number of the product information as text, "-1" without it.
std::string CGETCODEPANEL();

// The dashboard's switches, one argument each, in this order: "/p=" name, "/u=" user, "/c=" company,
// "/d=" company data folder, "/a=" group caption, "/ec=", "/s=", "/sr=", "/ve=" rights, "/pc=" panel
// code, "/ss=" right, "/h=" the MDI client's number. The data folder and group are not put in double
// quotes: on a command line the quotes kept a value with blanks whole (and a folder's final backslash
// then escaped the closing quote), while an argument vector keeps every value whole as it is.
std::vector<std::string> dashboardArguments(std::string_view groupCaption, int mdiClient);

// ---- Messages ----------------------------------------------------------------------------------------

// The registered messages and their frames (os/local_link.h).
using RegisteredMessage = os::NamedMessage;

// The link's own message from the dashboard once its window shows: the window's system id in
// decimal. The program that started it adopts that window instead of looking for it by caption.
inline constexpr std::string_view kDashboardWindowMessage = "DashboardWindowMessage";

// ---- Events ------------------------------------------------------------------------------------------

// What an event asks to run: a routine name and its argument (nullopt: called without one).
struct DashboardCall {
  std::string name;
  std::optional<std::string> argument;
  bool operator==(const DashboardCall&) const = default;
};

// The call an event text asks for ("x#@#name#@#argument"): name = trimmed second piece, argument =
// trimmed third; an argument starting "WorkingArea." asks for nothing; an argument with ":" gives the
// name before it and the argument after it. A name written as a call ("Name(argument)") gives the
// name before "(" and the text between the parentheses. nullopt when nothing is to run.
std::optional<DashboardCall> dashboardEventCall(std::string_view eventText);

// Action: runs the call of an event when its name is a routine registered by name and nothing else;
// answers whether it ran. A name that is not a plain routine name, or not registered, runs nothing.
bool Action(std::string_view eventText);

// ---- The dashboard's end in the main window -----------------------------------------------------------

class DashboardLink {
 public:
  DashboardLink();
  ~DashboardLink();
  DashboardLink(const DashboardLink&) = delete;
  DashboardLink& operator=(const DashboardLink&) = delete;

  // Listens for the dashboard of this MDI client and starts it (os::startProgram, not waited for)
  // with dashboardArguments. false when the link cannot listen or the program cannot start.
  bool start(std::string_view groupCaption, int mdiClient);
  // Listens only (tests connect their own dashboard).
  bool listen(int mdiClient);
  bool isConnected() const;
  int processId() const { return processId_; }
  // The system id of the dashboard's window, once it told it; 0 until then.
  std::uint64_t windowId() const { return windowId_; }

  // Sends a registered message to the dashboard; false when none is connected.
  bool send(const RegisteredMessage& message);
  // SetDashboardNotificationMessage: "LoadDashboardNotificationMessage" with the group's caption.
  bool SetDashboardNotificationMessage(std::string_view groupCaption);
  bool AddFavouriteNotificationMessage(std::string_view text);
  // The three services: sent when the user has the right, else the refusal "No tiene permiso ...".
  bool SendGoToZarnRespondeNotification();
  bool SendGoToExclusivoClientesNotification();
  bool SendGoToZarnSugerenciasNotification();

  // "F11PressedNotificationMessage" from the dashboard (the main window toggles full screen).
  std::function<void()> onFullScreen;

 private:
  bool sendService(std::string_view message, std::string_view right, std::string_view service);
  std::unique_ptr<gui::LocalLinkServer> server_;
  int connection_ = 0;  // the dashboard's connection, 0 while none
  int processId_ = 0;   // the dashboard program started
  std::uint64_t windowId_ = 0;  // its window, as it told it
};

// LLOOK10: the 2010-look flag (initially true); with an argument it is set.
bool LLOOK10();
bool LLOOK10(bool on);

// LLOADINGDSH: whether the current user's dashboard is loading. When the loading marks MARCADHB.DBF
// (fields USUARIO, ENCARGA; written by the dashboard side) stand in the start folder, the flag is
// recomputed: true when a row of the current user has ENCARGA set. Answers the flag.
bool LLOADINGDSH();
// The loading flag LLOADINGDSH answers, set while DASHBOARD runs.
void setDashboardLoading(bool loading);

// Back to the first state (no dashboard name, the 2010 look, not loading, no link installed for the
// help menu's services).
void resetDashboardLink();

// Registers DASHBOARDNAME, CGETCODEPANEL, LLOOK10, LLOADINGDSH and the dashboard's fixed answers UNLOCKDASHBOARD
// (0), LEXISTEFAVORITOS (.T.), OGETFAVORITOS (nil), LEXISTEPANEL (.F.) and CONFIGDSH (0).
void registerDashboardLinkFunctions();

}  // namespace shell
