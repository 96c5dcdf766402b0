// The login dialog, one attempt, new passwords and the control question (contract in login.h).
//
//   1. The user record of the login's view
//   2. New password (DEFPASS) and the control question (FORGOTMYPWD, its definition)
//   3. One attempt (LCHECKIN)
//   4. The login (LIDENTIFICA)
#include "users/login.h"

#include <algorithm>
#include <map>
#include <memory>
#include <vector>

#include "base/date.h"
#include "base/text.h"
#include "controls/choices/tbutton.h"
#include "controls/choices/tcombobox.h"
#include "controls/edits/tget.h"
#include "controls/kit/product_colour.h"
#include "controls/kit/tdialog.h"
#include "controls/kit/tfont.h"
#include "controls/kit/tsay.h"
#include "dbf/workarea.h"
#include "frame/locks.h"
#include "frame/msgbox.h"
#include "frame/netuse.h"
#include "frame/printer_notice.h"
#include "frame/product_family.h"
#include "frame/record_copy.h"
#include "frame/startup_settings.h"
#include "frame/users_state.h"
#include "frame/views.h"
#include "os/file.h"
#include "users/access_log.h"
#include "users/cipher.h"
#include "users/login_state.h"
#include "users/password_rules.h"
#include "users/users_tables.h"

namespace users {

namespace {

// Called by LCHECKIN at the very end of a successful attempt, when the current user is already
// set. May be empty, and then it is skipped; setUserColoursLoader fills it and resetLogin empties
// it.
std::function<void()> g_loadUserColours;

// Padding comes before enciphering: the cipher keeps the length and also turns the blanks into
// other bytes, so the same answer with another padding would give another stored text.
std::string padAnswer(std::string_view text) { return base::padR(text, kAnswerWidth); }

// ---------------------------------------------------------------------------------------------
// 1. The user record of the login's view
// ---------------------------------------------------------------------------------------------

// The record on which a users alias stands: its fields, and writes under the record's lock, which
// waits until it is obtained (the login must not lose a write to a busy workstation).
class UserRecord {
 public:
  // Keeps just the alias, neither a pointer to the area nor a copy of the fields. Each read
  // therefore shows the record as it is now, which LCHECKIN relies on when it reads a field again
  // after a write, and moving the alias to another record changes the user this object speaks of.
  explicit UserRecord(std::string alias) : alias_(std::move(alias)) {}

  dbf::WorkArea* area() const { return dbf::areaOf(alias_); }
  bool isThere() const {
    dbf::WorkArea* a = area();
    return a != nullptr && !a->eof();
  }
  // Without an area or past its end this gives an empty value, so the typed readers below answer
  // "", false, 0 or an empty date instead of failing.
  base::Value field(std::string_view name) const {
    dbf::WorkArea* a = area();
    if (a == nullptr || a->eof()) return {};
    base::Value v;
    (void)a->fieldGet(name, v);
    return v;
  }
  std::string text(std::string_view name) const { return field(name).textOr(""); }
  std::string trimmed(std::string_view name) const { return base::trim(text(name)); }
  bool logical(std::string_view name) const { return field(name).logicalOr(false); }
  int number(std::string_view name) const { return static_cast<int>(field(name).numberOr(0)); }
  base::Date date(std::string_view name) const { return field(name).dateOr(base::Date{}); }
  std::string code() const { return trimmed("cCodigo"); }
  std::string name() const { return trimmed("cNombre"); }

  // Writes the fields under the record's lock; the area that was current is current again. `change`
  // answers whether every field took its value (it stops at the first refusal). False when the record
  // is not there, its lock was refused, or a field, the commit or the unlock failed: the record may
  // then still show the values in memory, so nothing may be read back as if they were stored. The
  // caller says so with reportNotStored.
  [[nodiscard]] bool write(const std::function<bool(dbf::WorkArea&)>& change) const {
    const int previous = dbf::currentAreaNumber();
    bool written = false;
    // The alias is selected before locking because the lock call names no area and takes the
    // current one.
    if (isThere() && dbf::selectAlias(alias_) && frame::LNETRECLOCK(0)) {
      dbf::WorkArea* a = area();
      written = change(*a) && a->commit();
      // The unlock stands first so that it also runs after a refused field or commit; the lock
      // must not outlive this call.
      written = a->unlock() && written;
    }
    (void)dbf::selectArea(previous);
    return written;
  }

 private:
  std::string alias_;
};

// Made for chains with &&, where the first refused field stops the rest and makes the change
// answer false. Being nodiscard, it has the compiler warn when an answer is dropped.
[[nodiscard]] bool put(dbf::WorkArea& area, std::string_view field, const base::Value& value) {
  return area.fieldPut(field, value);
}

// A user's record the table did not take: the user is told, and the step that needed it goes no further.
bool reportNotStored() {
  // Answers false so that a caller can tell the user and leave its step in one return.
  frame::MsgStop(kUserNotStoredText, "Atención");
  return false;
}

// A get bound to a text variable of a fixed width, for the password dialogs.
std::shared_ptr<controls::TGet> textGet(int id, std::string& variable, controls::TDialog& dlg, bool password,
                                        controls::Condition valid = {}) {
  // The get writes straight into the variable, which must outlive the dialog. Callers often drop
  // the shared pointer and keep a raw one, relying on the dialog to hold its controls.
  auto get = controls::TGet::ReDefine(id, controls::SetGet(variable), dlg, {}, std::move(valid));
  get->lPassword = password;
  return get;
}

// ---------------------------------------------------------------------------------------------
// 2. New password and the control question
// ---------------------------------------------------------------------------------------------

bool administratorChanges() { return LHACERLOGOUT() && LISADMIN(); }

// The definition of the supervisor's control question after a login; {question, answer} padded to
// 200, nullopt when cancelled.
std::optional<std::pair<std::string, std::string>> defineControlQuestion(controls::TWindow* owner) {
  std::string question = padAnswer("");
  std::string answer = padAnswer("");
  auto dlg = controls::TDialog::Resource(LISTACTIL() ? kDefineQuestionDialogTouch : kQuestionDialog, owner,
                                         kDefineQuestionTitle);
  // FORGOTMYPWD uses the same dialog resource the other way round: there the label shows the
  // question and the edit is hidden, here the question is typed and the label is hidden if the
  // resource has one.
  if (dlg->control(kQuestionShown)) controls::TSay::ReDefine(kQuestionShown, *dlg)->Hide();
  textGet(kQuestionEdit, question, *dlg, false);
  textGet(kQuestionAnswer, answer, *dlg, false);
  controls::TButton::ReDefine(kAccept, [&, raw = dlg.get()] {
    // Both variables are padded with blanks, so they are trimmed before the test. A missing text
    // leaves the dialog open for another go.
    if (base::trim(question).empty() || base::trim(answer).empty()) {
      frame::MsgInfo(kQuestionRequiredText, "Atención");
      return;
    }
    raw->End(kAccept);
  }, *dlg);
  controls::TButton::ReDefine(kCancel, [raw = dlg.get()] { raw->End(gui::IDCANCEL); }, *dlg, {}, {}, {}, true);
  if (dlg->Activate(true) != kAccept) return std::nullopt;
  // The answer goes back in clear; LCHECKIN enciphers it when it stores the pair.
  return std::make_pair(padAnswer(question), padAnswer(answer));
}

}  // namespace

// Asks and checks but stores nothing: the caller gets the padded texts in clear and must encipher
// and write them. nullopt means cancelled, and the record is then as it was.
std::optional<NewPassword> DEFPASS(controls::TWindow* oDialog, bool lWithQuestion, int nMode, bool lCanCancel,
                                   std::string_view cAlias, std::string_view cTyped) {
  const UserRecord user(cAlias.empty() ? loginUsersAlias() : std::string(cAlias));
  const std::string stored = user.text("cClave");
  const bool noPassword = storedPasswordIsEmpty(stored);

  PasswordEntry entry;
  // Starts with what was typed in the login, so a user sent here from there needn't type the
  // current password again.
  entry.current = padPassword(cTyped);
  entry.newPassword = padPassword("");
  entry.confirmation = padPassword("");
  entry.question = padAnswer("");
  entry.answer = padAnswer("");
  // After the control question, the supervisor sees his present question and deciphered answer and
  // can keep them.
  if (nMode == 2 && lWithQuestion) {
    entry.question = padAnswer(user.text("PREGUNTA"));
    entry.answer = padAnswer(CDESENCRIPTA200(user.text("RESPUESTA")));
  }
  PasswordRuleContext context;
  context.storedCiphered = stored;
  context.withQuestion = lWithQuestion;
  // The current password is not asked for when there is none, when the control question has taken
  // its place (question shown and mode 2), or when an administrator changes it. A supervisor sent
  // here by a normal login, in mode 1, is still checked.
  context.currentChecked = !noPassword && !(lWithQuestion && nMode == 2) && !administratorChanges();

  if (noPassword) frame::MsgInfo(kNoPasswordText, "Atención");

  const bool touch = LISTACTIL();
  const char* resource = lWithQuestion ? (touch ? kPasswordQuestionDialogTouch : kPasswordQuestionDialog)
                                       : (touch ? kPasswordDialogTouch : kPasswordDialog);
  auto dlg = controls::TDialog::Resource(resource, oDialog,
                                         nMode == 1 ? "Definir nueva contraseña" : "Cambiar contraseña");

  // Filled further down, after the lambdas that use it have been written; they hold it by
  // reference and run while the dialog is active. A field not yet in the map is simply not
  // refreshed.
  std::map<PasswordFieldKind, controls::TGet*> gets;
  // A broken rule shows its message and, when the rule says so, empties its field.
  auto holds = [&](PasswordFieldKind field, const std::optional<RuleBreak>& broken) {
    if (!broken) return true;
    frame::MsgInfo(broken->text, broken->title);
    // New password and confirmation are the two fields that can be emptied. The variable is reset
    // first and the get refreshed after, because the get shows what the variable holds.
    if (broken->emptiesField) {
      if (field == PasswordFieldKind::New) entry.newPassword = padPassword("");
      if (field == PasswordFieldKind::Confirmation) entry.confirmation = padPassword("");
      if (auto it = gets.find(field); it != gets.end() && it->second) it->second->Refresh();
    }
    return false;
  };
  auto rule = [&](PasswordFieldKind field) {
    // The field is captured by value since it is a parameter that ends when rule returns; the rest
    // is captured by reference from DEFPASS, which waits in Activate while the dialog is open.
    return [&, field] { return holds(field, checkPasswordField(field, entry, context)); };
  };

  gets[PasswordFieldKind::Current] = textGet(kPasswordCurrent, entry.current, *dlg, true,
                                             rule(PasswordFieldKind::Current)).get();
  gets[PasswordFieldKind::New] = textGet(kPasswordNew, entry.newPassword, *dlg, true, rule(PasswordFieldKind::New)).get();
  gets[PasswordFieldKind::Confirmation] =
      textGet(kPasswordConfirm, entry.confirmation, *dlg, true, rule(PasswordFieldKind::Confirmation)).get();
  if (lWithQuestion) {
    textGet(kPasswordQuestion, entry.question, *dlg, false);
    // The rule for question and answer hangs on the answer, the last of the two, so it can judge
    // both together.
    textGet(kPasswordAnswer, entry.answer, *dlg, false, rule(PasswordFieldKind::Question));
  }
  controls::TButton::ReDefine(kAccept, [&, raw = dlg.get()] {
    // All the rules run again on accepting, because a field the user never entered has not had its
    // own check. The first broken one shows its message and keeps the dialog open.
    for (PasswordFieldKind field : {PasswordFieldKind::Current, PasswordFieldKind::New,
                                    PasswordFieldKind::Confirmation, PasswordFieldKind::Question}) {
      if (!holds(field, checkPasswordField(field, entry, context))) return;
    }
    raw->End(kAccept);
  }, *dlg);
  // With lCanCancel false the button's condition doesn't hold, as when the change follows the
  // control question.
  controls::TButton::ReDefine(kCancel, [raw = dlg.get()] { raw->End(gui::IDCANCEL); }, *dlg,
                              [lCanCancel] { return lCanCancel; }, {}, {}, true);

  if (dlg->Activate(true) != kAccept) return std::nullopt;
  // The answer is trimmed on both sides before padding, so blanks typed in front of it are not
  // stored as part of it.
  return NewPassword{padPassword(entry.newPassword), padPassword(entry.confirmation), padAnswer(entry.question),
                     padAnswer(base::allTrim(entry.answer))};
}

// Lets the user replace a forgotten password by answering his control question. True means that
// the record is now marked for a change; nobody is logged in yet, and the caller goes on with
// LCHECKIN in mode 2.
bool FORGOTMYPWD(std::string_view cQuestion, std::string_view cCipheredAnswer) {
  const UserRecord user(loginUsersAlias());
  std::string answer = padAnswer("");
  auto dlg = controls::TDialog::Resource(LISTACTIL() ? kForgottenDialogTouch : kQuestionDialog, nullptr,
                                         kForgottenTitle);
  controls::TSay::ReDefine(kQuestionShown, controls::TextSource(base::trim(cQuestion)), *dlg);
  // Bound to no variable, since the question is only shown here; the edit is there because the
  // resource is shared with the definition of the question.
  if (dlg->control(kQuestionEdit)) controls::TGet::ReDefine(kQuestionEdit, controls::SetGet(), *dlg)->Hide();
  controls::TGet* answerGet = textGet(kQuestionAnswer, answer, *dlg, false).get();
  controls::TButton::ReDefine(kAccept, [&, raw = dlg.get()] {
    if (answerMatches(answer, cCipheredAnswer)) {
      raw->End(kAccept);
      return;
    }
    frame::MsgInfo(kWrongAnswerText, "Acceso denegado");
    // A wrong answer empties the field, is noted in the access log and leaves the dialog open.
    answer = padAnswer("");
    answerGet->Refresh();
    (void)REGINCACCESO(user.code(), user.name(), "INCORRECTA");
  }, *dlg);
  controls::TButton::ReDefine(kCancel, [raw = dlg.get()] { raw->End(gui::IDCANCEL); }, *dlg, {}, {}, {}, true);
  if (dlg->Activate(true) != kAccept) {
    frame::MsgInfo(kCancelledText, "Atención");
    return false;
  }
  // CHGPASS sends the next LCHECKIN into its new-password step, where a stored change sets TRY
  // back to 3. Should that step be cancelled, both marks stay in the record.
  if (!user.write([](dbf::WorkArea& area) {
        return put(area, "CHGPASS", base::Value(true)) && put(area, "TRY", base::Value(0));
      }))
    return reportNotStored();
  return true;
}

bool LPASSWORD(controls::TGet* oGet) {
  if (oGet) oGet->Refresh();
  return true;
}

// Looks the user's group up in a separate opening of the table, so it works without the login's
// view and doesn't move the record that view stands on. An empty code means the current user; a
// missing table, one that can't be opened or an unknown code all answer false.
bool LISADMIN(std::string_view cCode) {
  const std::string code = cCode.empty() ? frame::CCODUSUARIO() : std::string(cCode);
  if (!os::fileExists(frame::CPATHSTART() + "Usuarios.dbf")) return false;
  const int previous = dbf::currentAreaNumber();
  bool admin = false;
  if (frame::LNETUSE(frame::CPATHSTART() + "Usuarios", false, 1, "_Usuarios")) {
    dbf::WorkArea* area = dbf::currentArea();
    // The seek is by user code, so it is tried only with the first order active; under another
    // order the answer stays false.
    if (area->orderNumber() == 1 && area->seek(base::Value(code), false) && area->found())
      admin = base::trim(area->fieldGet(area->fieldPos("Grupo")).textOr("")) == kAdminGroup;
    (void)dbf::closeCurrentArea();
  }
  (void)dbf::selectArea(previous);
  return admin;
}

void setUserColoursLoader(std::function<void()> loader) { g_loadUserColours = std::move(loader); }

// ---------------------------------------------------------------------------------------------
// 3. One attempt
// ---------------------------------------------------------------------------------------------

namespace {

// A wrong password (step 8): one attempt less; the supervisor is asked the control question when none
// is left, anybody else is disabled.
bool wrongPassword(const UserRecord& user, int& nFails, controls::TWindow* owner) {
  // Code and name are taken now because they are needed for the log after the dialogs and writes
  // below.
  const std::string code = user.code();
  const std::string name = user.name();
  // TRY counts the attempts left: 3 becomes 2 and nFails 1; 1 becomes 0 and nFails 3. It is held
  // at 0, so a record already there gives 3 again and not 4.
  const int left = std::max(user.number("TRY") - 1, 0);
  nFails = 3 - left;
  (void)REGINCACCESO(code, name, "INTENTOS", nFails);
  // The supervisor is not disabled here. TRY is not written before the question, so when he
  // cancels it keeps its value and his next wrong password leads to the question again.
  if (code == kSupervisor && left == 0) {
    if (!FORGOTMYPWD(user.text("PREGUNTA"), user.text("RESPUESTA"))) return false;
    int fails = 0;
    // Calls back into LCHECKIN in mode 2, which skips the first password check; with CHGPASS set
    // by FORGOTMYPWD it asks for a new password and then compares that one. Its failures go to a
    // separate counter first, so nFails ends with the result of this second attempt.
    const bool ok = LCHECKIN(fails, "", owner, false, true, 2);
    nFails = fails;
    return ok;
  }
  frame::MsgInfo(left > 0 ? wrongPasswordText(left) : std::string(kDisabledText), "Acceso denegado");
  // The last attempt and the disabled state "2" go in the same write, under one lock. With
  // attempts left, the test on left skips ESTADO.
  if (!user.write([left](dbf::WorkArea& area) {
        return put(area, "TRY", base::Value(left)) && (left != 0 || put(area, "ESTADO", base::Value("2")));
      }))
    return reportNotStored();
  // Logged once the table has taken the disabled state; a refused write has already returned.
  if (left == 0) (void)REGINCACCESO(code, name, "DISABLE", nFails);
  return false;
}

}  // namespace

// Works on the record where the login's users alias stands, so the caller must have found the user
// first. Each step either lets the attempt go on or ends it with false, and true comes after the
// logged-in mark is stored and the current user set. nFails changes just for a wrong password, so
// the caller gives it a starting value.
bool LCHECKIN(int& nFails, std::string_view cTyped, controls::TWindow* oDialog, bool lCanCancel, bool lSupervisor,
              int nMode) {
  const UserRecord user(loginUsersAlias());
  if (!user.isThere()) return false;
  const std::string code = user.code();
  const std::string name = user.name();

  // 1. A stale logged-in mark may be cleared; a mark that stays refuses the attempt.
  if (user.logical("lActivo")) {
    if (frame::MsgYesNo(kUserActiveQuestion, "Atención") &&
        !user.write([](dbf::WorkArea& area) { return put(area, "lActivo", base::Value(false)); }))
      return reportNotStored();
    // The mark is read again from the record: it is still set when the user answered no, and
    // cleared when he agreed and the write went through.
    if (user.logical("lActivo")) return false;
  }
  // 2. The supervisor's password never expires.
  if (code == kSupervisor && user.logical("CADUCAPAS")) {
    if (!user.write([](dbf::WorkArea& area) {
          return put(area, "CADUCAPAS", base::Value(false)) && put(area, "DIASVIGEN", base::Value(0)) &&
                 put(area, "PREAVISO", base::Value(0));
        }))
      return reportNotStored();
  }
  // 3. Disabled users.
  if (user.trimmed("ESTADO") != "1") {
    (void)REGINCACCESO(code, name, "DISABLE", 0);
    // This test comes before the password is looked at, so a disabled user loses no further
    // attempts; it holds for the supervisor as well.
    frame::MsgInfo(kDisabledText, "Acceso denegado");
    return false;
  }

  // Padded like the stored password was before enciphering, and kept as a variable because a new
  // password replaces it below.
  std::string typed = padPassword(cTyped);
  const bool noPassword = storedPasswordIsEmpty(user.text("cClave"));
  // The typed password is proven before anything else happens: neither the expiry questions nor a
  // new password are offered to somebody who does not know the current one.
  if (!noPassword && nMode != 2 && !passwordMatches(typed, user.text("cClave")))
    return wrongPassword(user, nFails, oDialog);

  // 4. Expiry.
  bool expiryNoticed = false;
  bool changeForced = false;
  // Without a password, or with CHGPASS already set, the change is due in any case, so the user is
  // not also asked about expiry.
  if (code != kSupervisor && !noPassword && user.logical("CADUCAPAS") && !user.logical("CHGPASS")) {
    const base::Date changed = user.date("DFECHA");
    const int days = user.number("DIASVIGEN");
    switch (passwordExpiry(changed, days, user.number("PREAVISO"), base::today())) {
      case ExpiryKind::Expired:
        frame::MsgInfo(kExpiredText, "Atención");
        expiryNoticed = changeForced = true;
        break;
      case ExpiryKind::Warning:
        expiryNoticed = true;
        // Saying no to the warning goes on with the current password; expiryNoticed stays true but
        // has no effect then, as no new password is asked for.
        changeForced = frame::MsgYesNo(expiryQuestion(expiryDate(changed, days)), "Atención");
        break;
      case ExpiryKind::None:
        break;
    }
  }
  // 5. A new password.
  if (noPassword || user.logical("CHGPASS") || changeForced) {
    const std::optional<NewPassword> fresh = DEFPASS(oDialog, lSupervisor, nMode, lCanCancel, {}, typed);
    if (!fresh) {
      // Cancelling ends the attempt without touching TRY. It is logged as an expiry when that led
      // here, and not for a first password or a requested change.
      if (expiryNoticed) (void)REGINCACCESO(code, name, "CADUCA");
      return false;
    }
    const bool supervisor = code == kSupervisor;
    // Password, date, cleared CHGPASS and the full 3 attempts go under one lock. Question and
    // answer are written for the supervisor alone, since DEFPASS returns them blank when it didn't
    // ask for them.
    if (!user.write([&](dbf::WorkArea& area) {
          return put(area, "cClave", base::Value(CENCRIPTA200(padPassword(fresh->password)))) &&
                 put(area, "DFECHA", base::Value(base::today())) && put(area, "CHGPASS", base::Value(false)) &&
                 put(area, "TRY", base::Value(3)) &&
                 (!supervisor || (put(area, "PREGUNTA", base::Value(fresh->question)) &&
                                  put(area, "RESPUESTA", base::Value(CENCRIPTA200(padAnswer(fresh->answer))))));
        }))
      return reportNotStored();
    // Without this the comparison below would still use the old password and count the change as a
    // failure.
    typed = padPassword(fresh->password);
  }
  // 6. The comparison.
  if (!passwordMatches(typed, user.text("cClave"))) return wrongPassword(user, nFails, oDialog);

  // 7. The supervisor defines the control question once.
  if (code == kSupervisor && user.trimmed("PREGUNTA").empty()) {
    // Skipped when DEFPASS has just stored a question. Cancelling refuses the login, so the
    // supervisor is asked again next time.
    const auto defined = defineControlQuestion(oDialog);
    if (!defined) return false;
    if (!user.write([&](dbf::WorkArea& area) {
          return put(area, "PREGUNTA", base::Value(defined->first)) &&
                 put(area, "RESPUESTA", base::Value(CENCRIPTA200(defined->second)));
        }))
      return reportNotStored();
  }
  // The logged-in mark is stored before the user becomes the current one: a mark the table refused
  // leaves nobody logged in.
  if (!user.write([](dbf::WorkArea& area) {
        return put(area, "lActivo", base::Value(true)) && put(area, "TRY", base::Value(3));
      }))
    return reportNotStored();
  // Set together from the code read at the start. The colours loader below may depend on the
  // current user, so it comes after these calls.
  frame::CCODUSUARIO(code);
  frame::CCODUSER(code);
  frame::setCurrentUserName(name);
  (void)QZ_AUSUARIO(true);
  if (g_loadUserColours) g_loadUserColours();
  return true;
}

// ---------------------------------------------------------------------------------------------
// 4. The login
// ---------------------------------------------------------------------------------------------

namespace {

struct UserItem {
  std::string code;
  std::string name;
};

// Lists the users in the area's current order, which LIDENTIFICA has set to the first one. A
// user's place in this list is his place in the combo box, counted from 0 here and from 1 there.
std::vector<UserItem> usersInCodeOrder(dbf::WorkArea& area) {
  std::vector<UserItem> items;
  // The walk ends past the last record; the old one is kept to return the area to where it was.
  const std::uint32_t record = area.recNo();
  for ((void)area.goTop(); !area.eof(); (void)area.skip(1)) {
    items.push_back({base::trim(area.fieldGet(area.fieldPos("cCodigo")).textOr("")),
                     base::trim(area.fieldGet(area.fieldPos("cNombre")).textOr(""))});
  }
  (void)area.goTo(record);
  return items;
}

// The version table's first record as {field name, value} pairs.
base::Value versionPairs(std::string_view file) {
  // Stays an empty array when the table can't be opened or has no record, so the caller gets a
  // list in either case.
  base::Value pairs = base::Value::makeArray();
  const int previous = dbf::currentAreaNumber();
  if (frame::LNETUSE(frame::withoutExtension(file), true, 1)) {
    dbf::WorkArea* area = dbf::currentArea();
    (void)area->goTop();
    if (!area->eof()) {
      for (int pos = 1; pos <= area->fieldCount(); ++pos)
        pairs.array()->push_back(base::Value::makeArray({base::Value(area->fieldName(pos)), area->fieldGet(pos)}));
    }
    (void)dbf::closeCurrentArea();
  }
  (void)dbf::selectArea(previous);
  return pairs;
}

// The login dialog; true when a user logged in. `lastUser` is the user last tried (or chosen), and
// `fails` the failures of the last attempt.
bool runLoginDialog(dbf::WorkArea& usersArea, UserItem& lastUser, int& fails) {
  // The list is read once and must not change while the dialog is open: the combo's position is
  // turned into an index into it, and pointers to its items are handed around.
  const std::vector<UserItem> items = usersInCodeOrder(usersArea);
  std::vector<std::string> names;
  for (const UserItem& item : items) names.push_back(item.name);
  const LastLogin last = ALASTLOGINUSER();
  // The last user is looked for by name, then by code, and the first of the list is taken when
  // neither is found.
  std::size_t chosen = 0;
  auto byName = std::find_if(items.begin(), items.end(), [&](const UserItem& u) { return u.name == last.name; });
  auto byCode = std::find_if(items.begin(), items.end(), [&](const UserItem& u) { return u.code == last.code; });
  if (byName != items.end()) chosen = static_cast<std::size_t>(byName - items.begin());
  else if (byCode != items.end()) chosen = static_cast<std::size_t>(byCode - items.begin());

  std::string selectedName = items.empty() ? std::string() : items[chosen].name;
  std::string password = padPassword("");
  bool success = false;
  // Set before the dialog opens, so the access log has a user to name even if nothing is chosen.
  if (!items.empty()) lastUser = items[chosen];

  const frame::ProductTexts product = frame::AINFO_();
  const std::string edition = loginEditionLine(product.name, product.edition);
  auto dlg = controls::TDialog::Resource(LISTACTIL() ? kLoginDialogTouch : kLoginDialog, nullptr, kLoginTitle);
  dlg->lResize16 = false;  // laid out by its own code: not widened
  // The product's name in Arial 28 over its edition line in Arial 20, both in the product's colour:
  // the label takes the name, a label of the same width under it the edition.
  const gui::Color productColour = controls::NCLRTEXTPRODUCT(product.name);
  auto productLabel = controls::TSay::ReDefine(kLoginProduct, controls::TextSource(product.name), *dlg, {}, productColour);
  productLabel->SetFont(controls::TFont::New("Arial", 0, -28));
  if (!edition.empty()) {
    const int top = productLabel->nTop(), left = productLabel->nLeft();
    const int width = productLabel->nWidth(), height = productLabel->nHeight();
    // The name takes three fifths and the edition the rest: a label 50 high is split into 30 and
    // 20. Taking the remainder keeps the sum at the old height whatever the rounding.
    const int nameHeight = height * 3 / 5;
    productLabel->Move(top, left, width, nameHeight);
    (void)controls::TSay::New(top + nameHeight, left, controls::TextSource(edition), *dlg, {},
                              controls::TFont::New("Arial", 0, -20), true, false, false, true, productColour,
                              gui::kNoColor, width, height - nameHeight);
  }
  std::shared_ptr<controls::TComboBox> combo;
  std::shared_ptr<controls::TButton> link;
  auto selectedItem = [&]() -> const UserItem* {
    // The combo's callback can use this before combo is assigned, and then the initial choice
    // counts. Positions start at 1, and one outside the list gives null.
    const int at = combo ? combo->nAt() : static_cast<int>(chosen) + 1;
    return at >= 1 && at <= static_cast<int>(items.size()) ? &items[static_cast<std::size_t>(at) - 1] : nullptr;
  };
  // Moves the users area to the chosen user. LCHECKIN and FORGOTMYPWD read whatever record the
  // alias stands on, so this must come before them; null means the user is no longer found and the
  // button does nothing.
  auto seekSelected = [&]() -> const UserItem* {
    const UserItem* item = selectedItem();
    if (item == nullptr) return nullptr;
    (void)usersArea.setOrderNumber(1);
    if (!usersArea.seek(base::Value(item->code), false) || !usersArea.found()) return nullptr;
    return item;
  };
  combo = controls::TComboBox::ReDefine(kLoginUsers, controls::SetGet(selectedName), names, *dlg, [&] {
    const UserItem* item = selectedItem();
    // The combo is created before the link, so a change that arrives in between finds no link to
    // show or hide.
    if (!link) return;
    if (item && item->code == kSupervisor) link->Show();
    else link->Hide();
  });
  auto passwordGet = textGet(kLoginPassword, password, *dlg, true);
  auto passwordField = passwordGet.get();
  link = controls::TButton::ReDefine(kLoginForgotten, [&, raw = dlg.get()] {
    const UserItem* item = seekSelected();
    if (item == nullptr) return;
    lastUser = *item;
    const UserRecord user(loginUsersAlias());
    if (!FORGOTMYPWD(user.text("PREGUNTA"), user.text("RESPUESTA"))) return;
    fails = 0;
    success = LCHECKIN(fails, "", raw, false, true, 2);
    // FORGOTMYPWD left TRY at 0, so cancelling the new password gives 0 >= 0 and closes the
    // dialog. When TRY has been set back to 3 and a later step refused, 0 >= 3 fails and the
    // dialog stays open.
    if (success || fails >= user.number("TRY")) raw->End(gui::IDOK);
  }, *dlg);
  link->SetLink(gui::rgb(0, 0, 255));
  controls::TButton::ReDefine(kLoginAccept, [&, raw = dlg.get()] {
    const UserItem* item = seekSelected();
    if (item == nullptr) return;
    lastUser = *item;
    // The question is asked along with a new password just for the supervisor. Mode 1 makes
    // LCHECKIN prove the typed password before offering anything.
    success = LCHECKIN(fails, password, raw, true, item->code == kSupervisor, 1);
    if (success) {
      raw->End(gui::IDOK);
      return;
    }
    // After a failure the field goes back to a full width of blanks and gets the focus, ready for
    // another attempt in the same dialog.
    password = padPassword("");
    passwordField->Refresh();
    passwordField->SetFocus();
  }, *dlg);
  controls::TButton::ReDefine(kLoginCancel, [&, raw = dlg.get()] {
    // Cancelling doesn't move the table, it only notes who was chosen for the access log.
    if (const UserItem* item = selectedItem()) lastUser = *item;
    raw->End(gui::IDCANCEL);
  }, *dlg, {}, {}, {}, true);
  // The combo's callback handles later changes; the user chosen at the start needs the same test
  // here.
  dlg->bInit = [&] {
    if (!(!items.empty() && items[chosen].code == kSupervisor)) link->Hide();
  };
  (void)dlg->Activate(true);
  // The answer comes from the attempts and not from how the dialog ended, since the
  // forgotten-password path can also close it with IDOK after a failure.
  return success;
}

}  // namespace

// Runs the login from the preparation of the tables to the access log. The order matters: the
// tables must exist before the view opens, and the aliases must be published before the dialog,
// because the attempts find their record through them. From the opened view on, both outcomes pass
// through the same closing steps.
bool LIDENTIFICA(bool lDialog, int nTries, std::string_view cVersionFile, bool lCreate, bool lTouch) {
  // 1.
  startLoginStep(lTouch);
  // 2.
  if (!cVersionFile.empty() && os::fileExists(cVersionFile)) {
    setCFILEVER(cVersionFile);
    setAQZVERSION(versionPairs(cVersionFile));
  }
  // 3.
  if (!QZW_CREAUSUARIOS(lCreate)) {
    frame::MsgStop(kUsersTablesNotWrittenText, "Atención");
    return false;
  }
  COMPRUEBAFICHEROUSUARIOS();
  // 4.
  const int previous = dbf::currentAreaNumber();
  std::string usersAlias;
  std::string configAlias;
  frame::VIEWBEGIN();
  frame::VIEWADD("Usuarios", &usersAlias, {"Usuarios"}, "", false, false, frame::CPATHSTART());
  if (LCONFIG()) frame::VIEWADD("Config", &configAlias, {"Config"}, "", false, false, frame::CPATHSTART());
  const int view = frame::NOPENVIEW();
  // No view was opened, so there is nothing to restore but the current area, and no aliases have
  // been published.
  if (view == 0) {
    (void)dbf::selectArea(previous);
    return false;
  }
  // LCHECKIN, FORGOTMYPWD and DEFPASS take the alias from this shared state and not as a parameter
  // from the dialog.
  setLoginAliases(usersAlias, configAlias);
  dbf::WorkArea* usersArea = dbf::areaOf(usersAlias);
  (void)usersArea->setOrderNumber(1);

  bool success = false;
  if (!lDialog) {
    // 5. Unattended: nobody is marked active, so leaving must not clear anybody's mark.
    (void)QZ_AUSUARIO(LCONFIG());
    success = true;
  } else {
    // 6.
    UserItem lastUser{frame::CCODUSUARIO(), frame::CUSUARIO()};
    // Holds the failures of the last attempt. If the dialog ends without a login, the log says
    // INTENTOS when they reach nTries and CANCEL when they don't: with nTries 3, giving up after
    // two wrong passwords is a CANCEL.
    int fails = 0;
    success = runLoginDialog(*usersArea, lastUser, fails);
    (void)REGINCACCESO(lastUser.code, lastUser.name, success ? "ACCESO" : (fails >= nTries ? "INTENTOS" : "CANCEL"));
  }
  // 7.
  (void)frame::RESTOREVIEW(view);
  // Emptied once the view is closed, so that nothing later looks for a user through an alias that
  // is gone.
  setLoginAliases("", "");
  (void)dbf::selectArea(previous);
  // An unattended start also succeeds, but nobody was marked as active, so no logout is due for
  // it.
  if (success && lDialog) {
    SETLHACERLOGOUT(true);
    (void)frame::INITPRNMSG();
  }
  return success;
}

void resetLogin() { g_loadUserColours = nullptr; }

}  // namespace users
