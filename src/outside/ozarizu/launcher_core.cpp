// The stand-in launcher's requests and answers.
#include "outside/ozarizu/launcher_core.h"

#include "base/byte_order.h"
#include "base/codepage.h"
#include "os/library.h"
#include "os/path.h"
#include "os/process.h"

namespace ozarizu {

namespace {

// Decodes the requests that programs send to the launcher and turns them into mail, open and run
// actions. The constructor connects the server's messages to answer, which picks the layout by
// request code and returns the frames to send back. The actions are passed in as functions, so
// this logic does not depend on how the desktop performs them. registered_ keeps one process
// number per connection until the program signs off or disconnects.
std::string putLe32(std::int32_t value) {
  std::string bytes;
  base::appendInt32(bytes, value);
  return bytes;
}

// A text field: its bytes up to the first zero (a field without one ends with the field).
std::string field(std::string_view bytes, std::size_t offset, std::size_t width) {
  // substr throws when the offset lies beyond the end, so the payload's size must be checked
  // before any field is read.
  const std::string_view f = bytes.substr(offset, width);
  return std::string(f.substr(0, f.find('\0')));
}

int hexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

std::string reply(std::int32_t id, std::int32_t result) { return putLe32(id) + putLe32(result); }

}  // namespace

// Percent escapes are decoded before the text is split, so an escaped space separates and an
// escaped quote groups just like plain ones: a%20"b c" gives the two arguments a and b c.
std::vector<std::string> runArguments(std::string_view escaped) {
  std::string text;
  for (std::size_t i = 0; i < escaped.size(); ++i) {
    // A "%" not followed by two hex digits is kept as it stands, as in "50%".
    if (escaped[i] == '%' && i + 2 < escaped.size() && hexDigit(escaped[i + 1]) >= 0 && hexDigit(escaped[i + 2]) >= 0) {
      text += static_cast<char>(hexDigit(escaped[i + 1]) * 16 + hexDigit(escaped[i + 2]));
      i += 2;
    } else {
      text += escaped[i];
    }
  }
  std::vector<std::string> args;
  std::string current;
  bool inQuotes = false;
  bool any = false;  // a part has begun (an empty "" is an argument too)
  for (char c : text) {
    if (c == '"') {
      // The quotes are dropped and may open inside a part: a"b c"d becomes the single argument ab
      // cd.
      inQuotes = !inQuotes;
      any = true;
    } else if ((c == ' ' || c == '\t') && !inQuotes) {
      // Only a part that has begun is stored, so a run of spaces adds no empty arguments.
      if (any) args.push_back(current);
      current.clear();
      any = false;
    } else {
      current += c;
      any = true;
    }
  }
  if (any) args.push_back(current);
  return args;
}

LauncherActions desktopActions() {
  LauncherActions actions;
  actions.open = [](const std::string& target) {
    return os::startProgram("xdg-open", {target}, false).has_value();
  };
  actions.run = [](const RunOrder& order) -> std::optional<int> {
    const std::optional<os::ProgramRun> run = os::startProgram(order.program, order.arguments, order.wait, order.folder);
    if (!run) return std::nullopt;
    // No value means the program did not start. Without waiting the result is 0; after waiting it
    // is the exit code, or -1 when there is none.
    return order.wait ? run->exitCode.value_or(-1) : 0;
  };
  actions.mail = [](const MailOrder& m) {
    return os::callLibrary<int>("Pelvasto.dll", "SendMail", -1, "", m.showDialog, m.showDialog, m.to.c_str(),
                                m.cc.c_str(), m.bcc.c_str(), m.subject.c_str(), m.body.c_str(), m.attachments.c_str());
  };
  return actions;
}

LauncherCore::LauncherCore(LauncherActions actions) : actions_(std::move(actions)) {
  // The callbacks capture this, so the object must stay at its address while the server can call
  // them.
  server_.onMessage = [this](int connection, const os::Frame& request) {
    for (const os::Frame& r : answer(connection, request)) (void)server_.send(connection, r.code, r.payload);
  };
  // Drops the registration of a program that disconnects without sending 1013.
  server_.onDisconnected = [this](int connection) { registered_.erase(connection); };
  server_.onLog = [this](const std::string& line) { log(line); };
}

bool LauncherCore::listen(const std::string& hostPath) { return server_.listen(hostPath); }

void LauncherCore::log(const std::string& line) const {
  if (onLog) onLog(line);
}

std::vector<os::Frame> LauncherCore::answer(int connection, const os::Frame& request) {
  const std::string_view p = request.payload;
  // Only an exact size makes the fixed offsets below valid; any other request is logged and gets
  // no answer.
  const auto wrongSize = [&](std::size_t expected) {
    if (p.size() == expected) return false;
    log("request " + std::to_string(request.code) + " of " + std::to_string(p.size()) + " bytes instead of " +
        std::to_string(expected) + ": dropped");
    return true;
  };
  switch (request.code) {
    // The number at 0 is returned in the reply so that the sender can match it. Four fields of 256
    // bytes, one of 512 and one of 2048 follow, which puts the dialog flag at 4 + 1024 + 512 +
    // 2048 = 3588.
    case 1001: {
      if (wrongSize(3596)) return {};
      MailOrder order;
      order.to = field(p, 4, 256);
      order.cc = field(p, 260, 256);
      order.bcc = field(p, 516, 256);
      order.subject = field(p, 772, 256);
      order.attachments = field(p, 1028, 512);
      order.body = field(p, 1540, 2048);
      order.showDialog = base::readInt32(p, 3588) != 0 ? 1 : 0;
      const int result = actions_.mail ? actions_.mail(order) : -1;
      return {os::Frame{1001, reply(base::readInt32(p, 0), result)}};
    }
    // The sender gets no reply here; a failure shows only in the log.
    case 1002: {
      if (wrongSize(516)) return {};
      const std::string address = base::ansiToUtf8(field(p, 0, 512));
      // xdg-open would read a leading "-" as one of its options.
      if (address.empty() || address[0] == '-') {
        log("address \"" + address + "\" refused");
        return {};
      }
      if (!actions_.open || !actions_.open(address)) log("could not open " + address);
      return {};
    }
    case 1003: {
      if (wrongSize(1036)) return {};
      RunOrder order;
      order.program = field(p, 4, 256);
      order.arguments = runArguments(field(p, 260, 512));
      order.folder = field(p, 772, 256);
      order.wait = base::readInt32(p, 1028) != 0;
      std::optional<int> result;
      // An empty program name or a missing run action leaves result empty, which is logged and
      // answered with -1, so the sender still gets its reply.
      if (!order.program.empty() && actions_.run) result = actions_.run(order);
      if (!result) log("could not run " + base::ansiToUtf8(order.program));
      return {os::Frame{1003, reply(base::readInt32(p, 0), result.value_or(-1))}};
    }
    case 1004: {
      if (wrongSize(516)) return {};
      const std::string name = field(p, 4, 512);
      const std::string host = name.empty() ? std::string() : os::hostPath(name);
      // Requiring an absolute path also means that the name can't begin with "-" and be read by
      // xdg-open as an option.
      if (host.empty() || host[0] != '/') {
        log("file \"" + base::ansiToUtf8(name) + "\" not found");
        return {};
      }
      if (!actions_.open || !actions_.open(host)) log("could not open " + host);
      return {};
    }
    case 1011:
      if (wrongSize(8)) return {};
      // A second registration on the same connection replaces the first.
      registered_[connection] = base::readInt32(p, 0);
      log("process " + std::to_string(base::readInt32(p, 0)) + " registered");
      return {};
    case 1013:
      if (wrongSize(4)) return {};
      // The entry is found by connection; the number in the payload serves only for the log.
      registered_.erase(connection);
      log("process " + std::to_string(base::readInt32(p, 0)) + " ended");
      return {};
    default:
      log("request " + std::to_string(request.code) + " unknown: dropped");
      return {};
  }
}

}  // namespace ozarizu
