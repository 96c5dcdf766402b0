// The dashboard program's start, its registered messages and its events.
#include "shell/dashboard/dashboard_link.h"

#include "shell/dashboard/dashboard_services.h"
#include "shell/dashboard/tdashbord.h"

#include <cctype>
#include <cstdlib>

#include "base/args.h"
#include "base/registry.h"
#include "base/text.h"
#include "base/value.h"
#include "dbf/workarea.h"
#include "frame/hooks.h"
#include "frame/msgbox.h"
#include "frame/netuse.h"
#include "frame/productinfo.h"
#include "frame/startup_settings.h"
#include "frame/users_state.h"
#include "gui/local_link.h"
#include "os/file.h"
#include "os/local_link.h"
#include "os/process.h"

namespace shell {

namespace {

// Starts the dashboard as a separate program and exchanges named messages with it over a local
// socket. DashboardLink listens first and then launches the program with arguments built from the
// user, the company and the user's rights. Incoming events pass through dashboardEventCall, which
// splits the text into a routine and an argument, and Action, which runs the routine if it is
// registered. Outgoing messages go to the connection remembered last. The name, the look and the
// loading flag are process-wide statics that resetDashboardLink puts back.
std::string& storedName() {
  static std::string name;
  return name;
}

// A right of the current user, read by its routine's name; no right when the routine is missing.
bool userMay(std::string_view right) {
  const std::optional<base::Value> v = base::tryCallFunction(right, {});
  return v && v->logicalOr(false);
}

std::string flag(std::string_view right) { return userMay(right) ? "1" : "0"; }

// A missing routine gives "", just as userMay takes a missing one for no right, so building the
// arguments does not fail on it.
std::string textByName(std::string_view name) {
  const std::optional<base::Value> v = base::tryCallFunction(name, {});
  return v ? v->textOr("") : std::string();
}

// A routine name as routines are registered: a letter or "_" first, then letters, digits and "_".
bool isRoutineName(std::string_view name) {
  // The empty test must come before name[0]. The casts matter because isalpha and isalnum are
  // undefined for negative char values, which accented letters can have.
  if (name.empty() || !(std::isalpha(static_cast<unsigned char>(name[0])) || name[0] == '_')) return false;
  for (char c : name) {
    if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '_')) return false;
  }
  return true;
}

}  // namespace

// ---- Start -------------------------------------------------------------------------------------------

std::string DASHBOARDNAME() {
  if (!storedName().empty()) return storedName();
  return frame::callHook("__PRODUCT").textOr("");
}

std::string DASHBOARDNAME(std::string_view name) {
  // Storing "" removes the override, and the answer is then the product's own name from the
  // "__PRODUCT" hook.
  storedName() = std::string(name);
  return DASHBOARDNAME();
}

std::string CGETCODEPANEL() {
  const base::Value n = frame::productInfoMember("nProducto");
  if (!frame::OPRODUCTINFO_() || !n.isNumber()) return "-1";
  // The cast drops the decimals that std::to_string would write for a double: 12.0 gives "12", not
  // "12.000000".
  return std::to_string(static_cast<long long>(n.number()));
}

// The rights are read while the list is built, so a later change does not reach a program already
// started. The number in "/h=" is the one listen() uses for the socket's path.
std::vector<std::string> dashboardArguments(std::string_view groupCaption, int mdiClient) {
  std::string start = frame::CPATHSTART();
  if (!start.empty() && start.back() == '\\') start.pop_back();
  const std::string company = textByName("CCODEMPRESA");
  return {
      "/p=" + DASHBOARDNAME(),
      "/u=" + frame::CCODUSER(),
      "/c=" + company,
      "/d=" + start + company + "\\",
      "/a=" + base::allTrim(groupCaption),
      "/ec=" + flag("LPUEDEEXCLUSIVOCLIENTES"),
      "/s=" + flag("LPUEDEPERSONALIZARESCRITORIOZARN"),
      "/sr=" + flag("LPUEDEZARNRESPONDE"),
      "/ve=" + flag("LPUEDEVERESCRITORIOZARN"),
      "/pc=" + CGETCODEPANEL(),
      "/ss=" + flag("LPUEDEZARNSUGERENCIAS"),
      "/h=" + std::to_string(mdiClient),
  };
}

// ---- Events ------------------------------------------------------------------------------------------

std::optional<DashboardCall> dashboardEventCall(std::string_view eventText) {
  // Cut at every "#@#" (the text gets one more at its end, so a short text gives empty pieces).
  std::vector<std::string> pieces;
  const std::string text = std::string(eventText) + "#@#";
  std::size_t from = 0;
  for (std::size_t at = text.find("#@#"); at != std::string::npos; at = text.find("#@#", from)) {
    pieces.push_back(text.substr(from, at - from));
    from = at + 3;
  }
  // The first piece is not used: "x#@#OPEN#@#5" gives the routine OPEN with the argument "5".
  // Missing pieces count as empty.
  std::string name = pieces.size() > 1 ? base::allTrim(pieces[1]) : std::string();
  std::string argument = pieces.size() > 2 ? base::allTrim(pieces[2]) : std::string();
  if (argument.rfind("WorkingArea.", 0) == 0) return std::nullopt;
  // A colon in the argument overrides the name found so far: "x#@#y#@#OPEN:C:\A" gives OPEN with
  // "C:\A", since only the first colon divides.
  if (const std::size_t colon = argument.find(':'); colon != std::string::npos) {
    name = base::allTrim(argument.substr(0, colon));
    argument = base::allTrim(argument.substr(colon + 1));
  }
  if (name.empty()) return std::nullopt;
  // From the first "(" to the last ")", so inner parentheses stay in the argument: "RUN(F(1))"
  // gives RUN with the text "F(1)".
  const std::size_t open = name.find('(');
  const std::size_t close = name.rfind(')');
  if (open != std::string::npos && close != std::string::npos && close > open) {
    // Written as a call: the routine and the text between its parentheses, never evaluated.
    const std::string inside = base::allTrim(name.substr(open + 1, close - open - 1));
    // The text in the parentheses replaces the argument from the third piece. Empty parentheses
    // mean a call with no argument, whereas a name without parentheses passes its argument even
    // when that is "".
    DashboardCall call{base::allTrim(name.substr(0, open)), std::nullopt};
    if (!inside.empty()) call.argument = inside;
    return call;
  }
  return DashboardCall{name, argument};
}

// The answer tells whether a registered routine was found and called, not what the routine
// returned.
bool Action(std::string_view eventText) {
  const std::optional<DashboardCall> call = dashboardEventCall(eventText);
  if (!call || !isRoutineName(call->name)) return false;
  // Upper-cased before the lookup, so the dashboard may write the routine's name in any case.
  const std::string name = base::upper(call->name);
  if (base::findFunction(name) == nullptr) return false;
  base::Array args;
  if (call->argument) args.emplace_back(*call->argument);
  (void)base::callChosenAction(base::ChosenAction::DashboardOption, name, args);
  return true;
}

// ---- The dashboard's end in the main window -----------------------------------------------------------

DashboardLink::DashboardLink() : server_(std::make_unique<gui::LocalLinkServer>()) {
  server_->onMessage = [this](int connection, const os::Frame& frame) {
    // Only named messages from the current connection count; frames from an earlier one are
    // dropped. A payload that cannot be decoded is ignored as well.
    if (frame.code != os::kNamedMessageCode || connection != connection_) return;
    const std::optional<RegisteredMessage> message = os::decodeNamedMessage(frame.payload);
    if (!message) return;
    if (message->name == "EventNotificationMessage") {
      (void)Action(message->text);
    } else if (message->name == "F11PressedNotificationMessage") {
      if (onFullScreen) onFullScreen();
    } else if (message->name == kDashboardWindowMessage) {
      // Text that is not a number gives 0, the same value that a disconnection leaves here.
      windowId_ = std::strtoull(message->text.c_str(), nullptr, 10);
    }
  };
  // The newest connection takes over from the one before it; 0 stands for no connection.
  server_->onConnected = [this](int connection) { connection_ = connection; };
  server_->onDisconnected = [this](int connection) {
    // The end of an earlier connection must not clear the one that replaced it.
    if (connection == connection_) {
      connection_ = 0;
      windowId_ = 0;
    }
  };
}

// Defined here because the unique_ptr needs the complete type of gui::LocalLinkServer to delete
// it.
DashboardLink::~DashboardLink() = default;

bool DashboardLink::listen(int mdiClient) {
  const std::optional<std::string> path = os::dashboardSocketPath(os::currentProcessId(), mdiClient);
  if (!path) return false;
  // The dashboard is the newest program of the user that connected.
  return server_->listen(*path);
}

bool DashboardLink::start(std::string_view groupCaption, int mdiClient) {
  // Listening comes before the launch, so that the socket is there when the new program looks for
  // it.
  if (!listen(mdiClient)) return false;
  const std::optional<os::ProgramRun> run =
      os::startProgram(kDashboardProgram, dashboardArguments(groupCaption, mdiClient), false);
  if (!run) return false;
  processId_ = run->pid;
  // True means that the program was launched, not that it has connected: until onConnected runs,
  // isConnected() is false and send() refuses messages.
  return true;
}

bool DashboardLink::isConnected() const { return connection_ != 0; }

bool DashboardLink::send(const RegisteredMessage& message) {
  return connection_ != 0 && server_->send(connection_, os::kNamedMessageCode, os::encodeNamedMessage(message));
}

bool DashboardLink::SetDashboardNotificationMessage(std::string_view groupCaption) {
  return send({"LoadDashboardNotificationMessage", std::string(groupCaption)});
}

bool DashboardLink::AddFavouriteNotificationMessage(std::string_view text) {
  return send({"AddFavouriteNotificationMessage", std::string(text)});
}

bool DashboardLink::sendService(std::string_view message, std::string_view right, std::string_view service) {
  // The right is checked before the connection, so a user without it sees the notice even when no
  // dashboard is connected. False therefore means either no right or a message not sent.
  if (!userMay(right)) {
    frame::MsgInfo(base::Value("No tiene permiso para acceder a la opción '" + std::string(service) +
                               "'.\r\nPor favor, póngase en contacto con el usuario Supervisor."),
                   base::Value("Atención"));
    return false;
  }
  return send({std::string(message), ""});
}

bool DashboardLink::SendGoToZarnRespondeNotification() {
  return sendService("ZarnRespondeNotificationMessage", "LPUEDEZARNRESPONDE", "Zarn Responde");
}
bool DashboardLink::SendGoToExclusivoClientesNotification() {
  return sendService("ExclusivoClientesNotificationMessage", "LPUEDEEXCLUSIVOCLIENTES", "Exclusivo Clientes");
}
bool DashboardLink::SendGoToZarnSugerenciasNotification() {
  return sendService("ZarnSugerenciasNotificationMessage", "LPUEDEZARNSUGERENCIAS", "Zarn Sugerencias");
}

namespace {
bool& look10() {
  static bool on = true;
  return on;
}
bool& loadingFlag() {
  static bool loading = false;
  return loading;
}
}  // namespace

bool LLOOK10() { return look10(); }
// The assignment yields the new value, so setting it also answers it.
bool LLOOK10(bool on) { return look10() = on; }

void setDashboardLoading(bool loading) { loadingFlag() = loading; }

// Without the marks table the answer is the flag left by setDashboardLoading. With the table, the
// flag is worked out again from its rows and the result is kept.
bool LLOADINGDSH() {
  const std::string marks = frame::CPATHSTART() + "MARCADHB.DBF";
  if (!os::fileExists(marks)) return loadingFlag();
  // Cleared first, so a table that cannot be opened, or that has no marked row for this user,
  // answers false.
  loadingFlag() = false;
  if (!frame::LNETUSE(marks, false, 3, "MARCADHB")) return loadingFlag();
  if (dbf::WorkArea* area = dbf::areaOf("MARCADHB")) {
    const int user = area->fieldPos("USUARIO");
    const int loading = area->fieldPos("ENCARGA");
    const std::string me = base::allTrim(frame::CCODUSER());
    // A missing field has no positive position and ends the loop before any row is read.
    for ((void)area->goTop(); user > 0 && loading > 0 && !area->eof(); (void)area->skip(1)) {
      // Both codes are trimmed, because a character field is padded with blanks to its width. One
      // marked row of the user is enough, hence the break.
      if (base::allTrim(area->fieldGet(user).textOr("")) == me && area->fieldGet(loading).logicalOr(false)) {
        loadingFlag() = true;
        break;
      }
    }
    (void)dbf::closeArea(area->number());
  }
  return loadingFlag();
}

// Puts the statics back to their starting values: no stored name, the look on and nothing loading.
// The installed link is dropped before the dashboard itself is reset.
void resetDashboardLink() {
  storedName().clear();
  look10() = true;
  loadingFlag() = false;
  installDashboardLink(nullptr);
  resetDashboard();
}

void registerDashboardLinkFunctions() {
  using base::Args;
  using base::Value;
  base::registerFunction("DASHBOARDNAME", base::Effects::None, [](Args a) {
    // One routine both reads and sets: a text as first argument is stored, and a call without
    // arguments only asks. The emptiness test must come before a[0].
    return Value(base::args::changes("DASHBOARDNAME", !a.empty() && a[0].isText()) ? DASHBOARDNAME(a[0].text()) : DASHBOARDNAME());
  });
  base::registerFunction("CGETCODEPANEL", base::Effects::None, [](Args) { return Value(CGETCODEPANEL()); });
  base::registerFunction("LLOOK10", base::Effects::None, [](Args a) {
    // Same pattern as DASHBOARDNAME, but here the setting needs a logical value.
    return Value(base::args::changes("LLOOK10", !a.empty() && a[0].isLogical()) ? LLOOK10(a[0].logical()) : LLOOK10());
  });
  base::registerFunction("LLOADINGDSH", base::Effects::None, [](Args) { return Value(LLOADINGDSH()); });
  // This routine and the four after it ignore their arguments and answer a constant, without
  // touching the link or the flags.
  base::registerFunction("UNLOCKDASHBOARD", base::Effects::ChangesSettings, [](Args) { return Value(0.0); });
  base::registerFunction("LEXISTEFAVORITOS", base::Effects::None, [](Args) { return Value(true); });
  base::registerFunction("OGETFAVORITOS", base::Effects::None, [](Args) { return Value(); });
  base::registerFunction("LEXISTEPANEL", base::Effects::None, [](Args) { return Value(false); });
  base::registerFunction("CONFIGDSH", base::Effects::ShowsWindows, [](Args) { return Value(0.0); });
}

}  // namespace shell
