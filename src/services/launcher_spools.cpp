// The launcher link's spools: pending programs and mails, their ids and their replies.
#include "services/launcher_spools.h"

#include <algorithm>

#include "base/number.h"
#include "base/text.h"
#include "controls/kit/tdialog.h"
#include "controls/kit/tsay.h"
#include "gui/application.h"
#include "os/clock.h"
#include "services/launcher_lists.h"
#include "services/mail.h"

namespace services {

namespace {
// How long the "sending" pop-up stays after the mail component returned.
constexpr std::int64_t kSendingPopupMs = 3000;
}  // namespace

namespace {

// The tick count as a 32-bit id, one past the last id given when the clock has not moved on (or has
// wrapped), so ids within a spool never repeat.
std::int32_t nextId(std::int32_t& last) {
  // The mask keeps 31 bits, so the id is never negative. With ticks in milliseconds the masked
  // value starts again from 0 after about 24.8 days.
  auto id = static_cast<std::int32_t>(os::ticks() & 0x7FFFFFFF);
  // Two requests in the same tick get different ids: with a last id of 5000 and a clock at 5000
  // the new id is 5001. At INT32_MAX the count restarts at 1, since adding one would overflow.
  if (id <= last) id = last == INT32_MAX ? 1 : last + 1;
  last = id;
  return id;
}

// A value that is not a number gives no id, so the lookups built on this find nothing. A fraction
// is dropped: 7.9 looks for 7.
std::optional<std::int32_t> numericId(const base::Value& id) {
  if (!id.isNumber()) return std::nullopt;
  return static_cast<std::int32_t>(id.number());
}

// The pointer leads into the vector and is good only until an entry is added or erased. Callers
// that run foreign code copy what they need first.
template <typename Entry, typename IdOf>
Entry* findById(std::vector<Entry>& list, std::optional<std::int32_t> id, IdOf idOf) {
  if (!id) return nullptr;
  const auto it = std::find_if(list.begin(), list.end(), [&](const Entry& e) { return idOf(e) == *id; });
  return it == list.end() ? nullptr : &*it;
}

}  // namespace

// ---- TQZExec32 -------------------------------------------------------------------------------------

std::int32_t TQZExec32::NewExe32(std::string_view cFullPath, std::string_view cDirExec, std::string_view cParams,
                                 bool lWaitRun, LauncherCallback bCallBack, bool lAutoExec, bool lShowProgress) {
  // The folder comes before the parameters here, but after them in runProgramRequest. All are
  // plain texts, so the compiler does not notice a swap.
  return NewGeneric(static_cast<std::uint32_t>(LauncherRequestKind::RunProgram), cFullPath, cDirExec, "", cParams,
                    lWaitRun, std::move(bCallBack), lAutoExec, lShowProgress);
}

std::int32_t TQZExec32::NewGeneric(std::uint32_t nMsgType, std::string_view cFullPath, std::string_view cDirExec,
                                   std::string_view cFuncName, std::string_view cParams, bool lWaitRun,
                                   LauncherCallback bCallBack, bool lAutoExec, bool lShowProgress) {
  ExecRequest request;
  request.nIdInstance = nextId(lastId_);
  request.nMsgType = nMsgType;
  request.cFullPath = std::string(cFullPath);
  request.cDirExec = std::string(cDirExec);
  request.cFuncName = std::string(cFuncName);
  request.cParams = std::string(cParams);
  request.lWaitRun = lWaitRun;
  request.bCallBack = std::move(bCallBack);
  request.lAutoExec = lAutoExec;
  request.lShowProgress = lShowProgress;
  // Kept apart because the request is moved into the list on the next line.
  const std::int32_t id = request.nIdInstance;
  aInstances.push_back(std::move(request));
  // Runs only once the request is in the list, because RunInstance and the reply both find it
  // there by id. The id is returned whether or not anything was sent.
  if (lAutoExec) RunInstance(id);
  return id;
}

bool TQZExec32::RunInstance(std::optional<std::int32_t> nId) {
  // Without an id the newest request is run. With an empty list the id stays unset, the lookup
  // finds nothing and the answer is false.
  if (!nId && !aInstances.empty()) nId = aInstances.back().nIdInstance;
  const ExecRequest* request = findById(aInstances, nId, [](const ExecRequest& r) { return r.nIdInstance; });
  if (request == nullptr) return false;
  if (request->lWaitRun && waiter_) {
    // The waiter may add or drop requests while it waits: it gets a copy.
    const ExecRequest waiting = *request;
    // The waiter is copied too, so replacing waiter_ during the wait does not destroy the function
    // that is running.
    const Waiter waiter = waiter_;
    waiter(*this, waiting);
  } else {
    RunSingleInstance(*request);
  }
  // True means that the request was found, not that it was sent: RunSingleInstance returns quietly
  // when there is no sender.
  return true;
}

LauncherMessage TQZExec32::requestMessage(const ExecRequest& request) {
  return runProgramRequest(request.nMsgType, request.nIdInstance, request.cFullPath, request.cParams,
                           request.cDirExec, request.lWaitRun, request.lShowProgress);
}

void TQZExec32::RunSingleInstance(const ExecRequest& request) {
  if (!send_) return;
  if (!pathMapper) {
    send_(requestMessage(request));
    return;
  }
  // Maps a copy, so the stored request keeps the paths as given and a second run maps those again,
  // not paths already mapped. They are trimmed first so that the mapper does not see the outer
  // blanks.
  ExecRequest mapped = request;
  mapped.cFullPath = pathMapper(base::allTrim(request.cFullPath));
  mapped.cDirExec = pathMapper(base::allTrim(request.cDirExec));
  send_(requestMessage(mapped));
}

void TQZExec32::ReadInfo(const LauncherMessage& message) {
  // Must come before the decoding: 1005 and 1006 also carry 8 bytes and would otherwise pass for
  // the end of the program and run its callback.
  if (QZGETMSG(message) != static_cast<std::uint32_t>(LauncherReplyKind::RunDone)) return;  // 1005, 1006 and others
  const LauncherReply reply = MREADINFO(message.payload);
  HandleEvent(message.code, reply.id, reply.result);
}

// Marks the request as replied but leaves it in the list, unlike the mail spool, so the callback
// and later code can still look it up until DelInstance. A second reply with the same id runs the
// callback again. An unknown id is ignored.
void TQZExec32::HandleEvent(std::uint32_t, std::int32_t nId, std::int32_t nResult) {
  ExecRequest* request = findById(aInstances, nId, [](const ExecRequest& r) { return r.nIdInstance; });
  if (request == nullptr) return;
  request->replied = true;
  // The callback may add or drop requests: call a copy.
  const LauncherCallback callback = request->bCallBack;
  // The wait is released before the callback runs. From here on `request` may no longer be valid,
  // as either call can change the list; only the copied callback and the arguments are used.
  if (request->lWaitRun && onReleased) onReleased(nId);
  if (callback) callback(nId, nResult);
}

ExecRequest* TQZExec32::GetInstanceFromID(const base::Value& nId) {
  return findById(aInstances, numericId(nId), [](const ExecRequest& r) { return r.nIdInstance; });
}

// Only forgets the request and sends nothing to the launcher. A reply that comes later finds no
// entry and is dropped without running a callback.
bool TQZExec32::DelInstance(const base::Value& nId) {
  const std::optional<std::int32_t> id = numericId(nId);
  if (!id) return false;
  const auto it = std::find_if(aInstances.begin(), aInstances.end(),
                               [&](const ExecRequest& r) { return r.nIdInstance == *id; });
  if (it == aInstances.end()) return false;
  aInstances.erase(it);
  return true;
}

// ---- TQZSpoolMsg -----------------------------------------------------------------------------------

TQZSpoolMsg::TQZSpoolMsg(MailSender send) : send_(std::move(send)) {
  // A sender passed in replaces the mail component; without one, each mail goes to
  // ZARNMAILSENDMAIL, with the dialog flag filling two of its arguments.
  if (!send_) {
    send_ = [](const MailHandoff& m) {
      return ZARNMAILSENDMAIL("", m.showDialog, m.showDialog, m.to, m.cc, m.bcc, m.subject, m.body, m.attachments);
    };
  }
}

std::int32_t TQZSpoolMsg::NewMsg(base::Value aDest, base::Value aCC, base::Value aCCO, std::string_view cSubject,
                                 std::string_view cMsgText, base::Value aFiles, LauncherCallback bCallBack,
                                 bool lShowDialog, bool lAutoSend) {
  MailSpoolEntry mail;
  mail.nId = nextId(lastId_);
  mail.aDest = std::move(aDest);
  mail.aCC = std::move(aCC);
  mail.aCCO = std::move(aCCO);
  mail.cSubject = std::string(cSubject);
  mail.cMsgText = std::string(cMsgText);
  mail.aFiles = std::move(aFiles);
  mail.bCallBack = std::move(bCallBack);
  mail.lShowDialog = lShowDialog;
  mail.lAutoSend = lAutoSend;
  const std::int32_t id = mail.nId;
  aMsgs.push_back(std::move(mail));
  // The outcome is dropped and the id is returned either way. A caller that must know whether the
  // mail was handed over passes lAutoSend as false and calls SendMsg itself.
  if (lAutoSend) (void)SendMsg(id);
  return id;
}

// Builds the texts for the sender, or nothing when one of the four lists is too long. A recipient
// list that joins to 300 characters exceeds its 256 and holds back the whole mail, so it never
// goes out with some recipients missing.
std::optional<MailHandoff> TQZSpoolMsg::handoff(const MailSpoolEntry& mail) {
  const std::optional<std::string> to = ARRAY2STRING(mail.aDest, 256);
  const std::optional<std::string> cc = ARRAY2STRING(mail.aCC, 256);
  const std::optional<std::string> bcc = ARRAY2STRING(mail.aCCO, 256);
  const std::optional<std::string> files = ARRAY2STRING(mail.aFiles);
  if (!to || !cc || !bcc || !files) return std::nullopt;
  // The file list comes padded to 512 characters and is trimmed here; the recipient lists keep
  // their padding to 256, or are "" when empty.
  return MailHandoff{mail.lShowDialog ? 1 : 0, *to, *cc, *bcc, mail.cSubject, mail.cMsgText, base::allTrim(*files)};
}

bool TQZSpoolMsg::SendMsg(std::optional<std::int32_t> nId) {
  if (aMsgs.empty()) return false;
  if (!nId) nId = aMsgs.back().nId;
  const MailSpoolEntry* mail = findById(aMsgs, nId, [](const MailSpoolEntry& m) { return m.nId; });
  if (mail == nullptr) return false;
  // Done before the pop-up opens, so a list that is too long ends the call without showing
  // anything. It also copies all that is needed from `mail`, which may not stay valid once events
  // run below.
  const std::optional<MailHandoff> handed = handoff(*mail);
  if (!handed) return false;
  // A small pop-up says a mail is going, and stays a moment after the mail component returns.
  std::shared_ptr<controls::TDialog> popup = controls::TDialog::New(0, 0, 3, 32, " ");
  (void)controls::TSay::New(1, 2, "Enviando mensaje, espere....", *popup);
  (void)popup->Activate(true, true);
  send_(*handed);
  // Holds the caller for 3 seconds after the sender returns, in about 60 rounds of 50 ms. Pending
  // events are run in each round so that the windows stay alive; their handlers may add or delete
  // mails meanwhile.
  for (const std::int64_t start = os::ticks(); os::ticks() - start < kSendingPopupMs;) {
    gui::runPendingEvents();
    os::sleepMs(50);
  }
  (void)popup->End();
  // The mail was handed over, whatever the sender made of it. The entry stays in the spool until
  // HandleEvent or DelMsg removes it.
  return true;
}

void TQZSpoolMsg::ReadInfo(std::string_view payload) {
  const LauncherReply reply = MREADINFO(payload);
  // Every 32-bit integer fits a double exactly, so the id still compares equal after the round
  // trip.
  HandleEvent(base::Value(static_cast<double>(reply.id)), base::Value(static_cast<double>(reply.result)));
}

void TQZSpoolMsg::HandleEvent(const base::Value& nId, const base::Value& nResult) {
  // An id or result may also come as text, so "15" finds mail 15. An id of any other type finds no
  // mail and deletes none.
  const base::Value id = nId.isText() ? base::Value(base::val(nId.text())) : nId;
  const base::Value result = nResult.isText() ? base::Value(base::val(nResult.text())) : nResult;
  // The mail is deleted after its callback, so the callback can still look it up. Deleting by id
  // again is harmless when the callback has already done so.
  if (MailSpoolEntry* mail = GetMsgFromId(id); mail != nullptr && mail->bCallBack) {
    // Copied because the callback may delete its own mail, and the stored function with it, while
    // it runs.
    const LauncherCallback callback = mail->bCallBack;
    // The id is surely a number here, or no mail would have been found; a result that is not a
    // number is passed as 0.
    callback(static_cast<std::int32_t>(id.number()), static_cast<std::int32_t>(result.numberOr(0)));
  }
  (void)DelMsg(id);
}

MailSpoolEntry* TQZSpoolMsg::GetMsgFromId(const base::Value& nId) {
  return findById(aMsgs, numericId(nId), [](const MailSpoolEntry& m) { return m.nId; });
}

// Erasing shifts the later mails, so pointers from GetMsgFromId must not be used afterwards. False
// means that the id was no number or not in the spool.
bool TQZSpoolMsg::DelMsg(const base::Value& nId) {
  const std::optional<std::int32_t> id = numericId(nId);
  if (!id) return false;
  const auto it = std::find_if(aMsgs.begin(), aMsgs.end(), [&](const MailSpoolEntry& m) { return m.nId == *id; });
  if (it == aMsgs.end()) return false;
  aMsgs.erase(it);
  return true;
}

}  // namespace services
