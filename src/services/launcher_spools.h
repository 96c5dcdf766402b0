// The two request spools of the launcher link: programs to run (TQZExec32) and mails to send
// (TQZSpoolMsg). They keep the pending requests, hand each one to its sender, and route the
// launcher's replies to the requests' callbacks. The waiting dialog is not here: a request that waits
// is handed to the waiter the link installs (launcher_link.h), which is told when its reply arrives.
//
// Request ids are taken from the tick count, as the launcher expects, but are never repeated within a
// spool: two requests made in the same millisecond get consecutive ids, so a reply reaches the
// request it answers.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/value.h"
#include "services/launcher_payloads.h"

namespace services {

// A request's callback: (request id, launcher's result).
using LauncherCallback = std::function<void(std::int32_t, std::int32_t)>;

// ---- Programs to run -------------------------------------------------------------------------------

struct ExecRequest {
  std::int32_t nIdInstance = 0;  // id: the tick count when it was made
  std::uint32_t nMsgType = 0;    // the message type it is sent with (1003 for a program)
  std::string cFullPath;         // full path of the program
  std::string cDirExec;          // working folder
  std::string cProgID;           // not set by any caller
  std::string cFuncName;         // function name ("" for a program)
  std::string cParams;           // parameters, as given (escaped when sent)
  bool lWaitRun = false;         // wait for the program to end
  LauncherCallback bCallBack;    // called with the launcher's reply
  bool lAutoExec = false;        // sent as soon as it is made
  bool lShowProgress = true;     // the launcher shows progress
  bool replied = false;          // the launcher's 1003 reply has arrived (a waiting request is released)
};

class TQZExec32 {
 public:
  // Where a request goes: the link to the launcher. Without one, requests are made but go nowhere.
  using Sender = std::function<void(const LauncherMessage&)>;
  explicit TQZExec32(Sender send = {}) : send_(std::move(send)) {}
  // CreateDlgWait: what runs a request that waits for its program (it sends the request itself).
  // Without one such a request is sent like any other.
  using Waiter = std::function<void(TQZExec32&, const ExecRequest&)>;
  void setWaiter(Waiter waiter) { waiter_ = std::move(waiter); }
  // Turns the program's path and folder into what the launcher can use (unchanged without one).
  std::function<std::string(std::string_view)> pathMapper;
  // Told of each reply to a request that waits, before its callback runs (the waiting dialog closes).
  std::function<void(std::int32_t)> onReleased;

  // A request of type 1003 with an empty function name; its id.
  std::int32_t NewExe32(std::string_view cFullPath = "", std::string_view cDirExec = ".\\", std::string_view cParams = "",
                        bool lWaitRun = false, LauncherCallback bCallBack = {}, bool lAutoExec = false,
                        bool lShowProgress = true);
  // Adds a request (id = the tick count, never one already given); sends it at once with lAutoExec.
  std::int32_t NewGeneric(std::uint32_t nMsgType, std::string_view cFullPath, std::string_view cDirExec,
                          std::string_view cFuncName, std::string_view cParams, bool lWaitRun,
                          LauncherCallback bCallBack, bool lAutoExec, bool lShowProgress);
  // Sends the request with this id (the last one made when nullopt), through the waiter when it waits;
  // false when there is none.
  bool RunInstance(std::optional<std::int32_t> nId = std::nullopt);
  // The request's message: its type and the run layout (trimmed path, escaped parameters, folder,
  // wait and progress flags).
  static LauncherMessage requestMessage(const ExecRequest& request);
  void RunSingleInstance(const ExecRequest& request);
  // A reply from the launcher: 1003 goes to HandleEvent; 1005 and 1006 are read and dropped.
  void ReadInfo(const LauncherMessage& message);
  // For a known id: the request is marked replied, a waiting one is released (onReleased), and its
  // callback gets (id, result). It stays listed.
  void HandleEvent(std::uint32_t nCode, std::int32_t nId, std::int32_t nResult);
  ExecRequest* GetInstanceFromID(const base::Value& nId);
  bool DelInstance(const base::Value& nId);
  void End() { aInstances.clear(); }

  const std::vector<ExecRequest>& instances() const { return aInstances; }

 private:
  std::vector<ExecRequest> aInstances;  // the pending requests, oldest first
  Sender send_;
  Waiter waiter_;
  std::int32_t lastId_ = 0;
};

// ---- Mails to send ---------------------------------------------------------------------------------

struct MailSpoolEntry {
  std::int32_t nId = 0;                          // id: the tick count when it was made
  base::Value aDest = base::Value::makeArray();  // addresses
  base::Value aCC = base::Value::makeArray();    // copies
  base::Value aCCO = base::Value::makeArray();   // blind copies
  std::string cSubject;                          // subject
  std::string cMsgText;                          // text
  base::Value aFiles = base::Value::makeArray(); // attachments
  LauncherCallback bCallBack;                    // called with the launcher's reply
  bool lShowDialog = true;                       // the mail component shows its dialog
  bool lAutoSend = false;                        // sent as soon as it is made
};

// What a mail is handed to: ZARNMAILSENDMAIL's arguments.
struct MailHandoff {
  int showDialog = 0;       // both flags of the mail component
  std::string to;           // the three address lists, each 256 characters
  std::string cc;
  std::string bcc;
  std::string subject;
  std::string body;
  std::string attachments;  // trimmed
};

class TQZSpoolMsg {
 public:
  // Sends a mail; answers the mail component's result. Defaults to the mail component.
  using MailSender = std::function<int(const MailHandoff&)>;
  explicit TQZSpoolMsg(MailSender send = {});

  // Adds a mail; sends it at once with lAutoSend; its id.
  std::int32_t NewMsg(base::Value aDest = base::Value::makeArray(), base::Value aCC = base::Value::makeArray(),
                      base::Value aCCO = base::Value::makeArray(), std::string_view cSubject = "Asunto",
                      std::string_view cMsgText = " ", base::Value aFiles = base::Value::makeArray(),
                      LauncherCallback bCallBack = {}, bool lShowDialog = true, bool lAutoSend = false);
  // The mail's hand-off, or nothing when an address list does not fit its 256 characters or the
  // attachments their 512.
  static std::optional<MailHandoff> handoff(const MailSpoolEntry& mail);
  // Sends the mail with this id (the last one when nullopt). False when the spool is empty, the id is
  // unknown, or a list does not fit (nothing is sent then: no recipient is dropped).
  bool SendMsg(std::optional<std::int32_t> nId = std::nullopt);
  void ReadInfo(std::string_view payload);
  // Ids and results given as texts are read as numbers. For a known id the callback gets (id, result);
  // the mail is removed.
  void HandleEvent(const base::Value& nId, const base::Value& nResult);
  MailSpoolEntry* GetMsgFromId(const base::Value& nId);
  bool DelMsg(const base::Value& nId);
  void End() { aMsgs.clear(); }

  const std::vector<MailSpoolEntry>& messages() const { return aMsgs; }

 private:
  std::vector<MailSpoolEntry> aMsgs;  // the pending mails, oldest first
  MailSender send_;
  std::int32_t lastId_ = 0;
};

}  // namespace services
