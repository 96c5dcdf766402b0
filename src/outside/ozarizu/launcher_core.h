// The stand-in launcher's work apart from its main: it listens on the user session's link, answers
// the programs' requests and does what they ask with the desktop's own means (xdg-open for files and
// addresses, programs started with an argument vector, mail through the mail component).
//
// Requests it reads (integers little-endian, texts Windows-1252 up to their first zero byte):
//   1001 send a mail     3596 bytes: 0 id; 4 to (256); 260 copies (256); 516 blind copies (256);
//                        772 subject (256); 1028 attachments (512); 1540 text (2048); 3588 show the
//                        mail component's dialog (0/1); 3592 reply window. Answered 1001 {id, result}.
//   1002 open an address  516 bytes: 0 the address (512); 512 a flag (not used).
//   1003 run a program   1036 bytes: 0 id; 4 program (256); 260 parameters escaped (512); 772 working
//                        folder (256); 1028 wait flag; 1032 progress flag (not used). Answered 1003
//                        {id, result}: the exit code when waited for, 0 once started, -1 when it could
//                        not start.
//   1004 open a file      516 bytes: 0 tick count; 4 the file (512).
//   1011 register         8 bytes: 0 process id; 4 reply window.
//   1013 process ending   4 bytes: 0 process id.
// A request of another size, or of another code, is logged and dropped.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "gui/local_link.h"
#include "os/local_link.h"

namespace ozarizu {

struct RunOrder {
  std::string program;                 // Windows text of the program (a bare name is looked for)
  std::vector<std::string> arguments;  // one argument each, never through a shell
  std::string folder;                  // working folder, Windows text; "" for the launcher's own
  bool wait = false;                   // wait for the program to end
};

struct MailOrder {
  std::string to, cc, bcc, subject, attachments, body;  // as the mail component takes them
  int showDialog = 0;                                   // the component's dialog first
};

// What the launcher does for the requests; the tests put their own in.
struct LauncherActions {
  std::function<bool(const std::string&)> open;                  // a host file or an address
  std::function<std::optional<int>(const RunOrder&)> run;        // exit code or 0; nullopt: not started
  std::function<int(const MailOrder&)> mail;                     // the mail component's result
};

// xdg-open, os::startProgram and the mail component ("Pelvasto.dll").
LauncherActions desktopActions();

// The escaped parameters of a run request back as the argument vector: %XX escapes decoded, then cut
// at blanks, a part in double quotes kept whole without its quotes ("a \"b c\" d" -> a, b c, d).
std::vector<std::string> runArguments(std::string_view escapedParameters);

class LauncherCore {
 public:
  explicit LauncherCore(LauncherActions actions = desktopActions());

  // Listens at the socket path (os::launcherSocketPath() for the user session).
  bool listen(const std::string& hostPath);
  // The replies one request gets, after doing what it asks (most get none).
  std::vector<os::Frame> answer(int connection, const os::Frame& request);

  // Each line of what the launcher did or refused.
  std::function<void(const std::string&)> onLog;
  // The process registered on each connection (request 1011), by connection.
  const std::map<int, std::int32_t>& registered() const { return registered_; }
  gui::LocalLinkServer& server() { return server_; }

 private:
  void log(const std::string& line) const;
  LauncherActions actions_;
  gui::LocalLinkServer server_;
  std::map<int, std::int32_t> registered_;
};

}  // namespace ozarizu
