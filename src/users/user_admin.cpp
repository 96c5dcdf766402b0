// User and group administration over the users window's tables (contract in user_admin.h).
//
//   1. Rows of the view
//   2. Codes and the administrator
//   3. Saving a user (SAVUSER)
//   4. Deleting and freeing users (DELUSER, GETFREE)
//   5. Groups
//   6. Access maps
#include "users/user_admin.h"

#include <functional>

#include "base/date.h"
#include "base/text.h"
#include "dbf/workarea.h"
#include "frame/delrecord.h"
#include "frame/locks.h"
#include "frame/msgbox.h"
#include "frame/netuse.h"
#include "frame/record_copy.h"
#include "frame/startup_settings.h"
#include "frame/table_routines.h"
#include "frame/users_state.h"
#include "os/file.h"
#include "users/cipher.h"
#include "users/list_access.h"
#include "users/menu_bar.h"
#include "users/password_rules.h"
#include "users/users_tables.h"

namespace users {

// ---------------------------------------------------------------------------------------------
// 1. Rows of the view
// ---------------------------------------------------------------------------------------------

namespace {

// Reads, saves and deletes the users and groups of the administration window, working on tables
// that are already open and found by alias. Operations first ask the rule functions, which answer
// with a refusal to show, and write after that. Row writes go through the selected work area,
// because the locking and appending routines take no area argument; a scope object selects it and
// later restores the previous one. Whole-table walks keep the table's position, since the current
// row is the one the window is working on.
const char* const kFlagFields[5] = {"LVERESCZRN", "LPERESCZRN", "LEXCLIENT", "LZARNRESP", "LZARNSUGE"};

// A column the table lacks gives an empty Value, so the readers below answer "", false or 0 for
// it, and tables without the newer columns can still be read.
base::Value field(dbf::WorkArea& area, std::string_view name) {
  base::Value v;
  if (area.fieldPos(name) != 0) (void)area.fieldGet(name, v);
  return v;
}
std::string text(dbf::WorkArea& area, std::string_view name) { return field(area, name).textOr(""); }
std::string trimmed(dbf::WorkArea& area, std::string_view name) { return base::allTrim(text(area, name)); }
bool logical(dbf::WorkArea& area, std::string_view name) { return field(area, name).logicalOr(false); }
int number(dbf::WorkArea& area, std::string_view name) { return static_cast<int>(field(area, name).numberOr(0)); }

// Selects an alias for the length of a scope and selects the previous area again afterwards.
class Selected {
 public:
  // The previous area's number is taken before the selection changes. When the alias cannot be
  // selected area() stays null, which callers must test before use.
  explicit Selected(std::string_view alias) : previous_(dbf::currentAreaNumber()) {
    if (dbf::selectAlias(alias)) area_ = dbf::currentArea();
  }
  // Runs on every way out of the scope, so the early returns of the callers need no restoring of
  // their own.
  ~Selected() { (void)dbf::selectArea(previous_); }
  // A copy would select the previous area a second time, at the end of its own scope.
  Selected(const Selected&) = delete;
  Selected& operator=(const Selected&) = delete;
  dbf::WorkArea* area() const { return area_; }

 private:
  int previous_;
  dbf::WorkArea* area_ = nullptr;
};

// Writes the current row of the selected area under its lock; false when it could not.
using Change = std::function<bool(dbf::WorkArea&)>;
// The area passed must be the selected one, as LNETRECLOCK works without being told which. Commit
// and unlock run even when the change reports failure, so the lock is always released; fields put
// before the failing one are not rolled back.
bool writeRow(dbf::WorkArea& area, const Change& change) {
  if (area.eof() || !frame::LNETRECLOCK()) return false;
  const bool ok = change(area);
  const bool committed = area.commit();
  (void)area.unlock();
  return ok && committed;
}

// Answering true for an absent column keeps the callers' chains going: they stop at the first
// false, and the fields after it would be left unwritten.
bool putField(dbf::WorkArea& area, std::string_view name, const base::Value& value) {
  if (area.fieldPos(name) == 0) return true;  // a field the table does not have is not written
  return area.fieldPut(name, value);
}

// Walks every row of an area, keeping its position.
void eachRow(std::string_view alias, const std::function<void(dbf::WorkArea&)>& visit) {
  // An alias that is not open is treated as a table without rows: nothing is visited and no error
  // is raised.
  dbf::WorkArea* area = dbf::areaOf(alias);
  if (area == nullptr) return;
  const auto status = frame::ASETSTATUS(alias);
  for ((void)area->goTop(); !area->eof(); (void)area->skip(1)) visit(*area);
  if (status) (void)frame::GETSTATUS(alias, *status);
}

// Compares without case or outer blanks, reading row by row, so no index is needed. Unlike eachRow
// it leaves the table on the row found, or at the end when there is none; saveGroup then writes to
// that row.
bool seekCode(dbf::WorkArea& area, std::string_view code, std::string_view codeField) {
  for ((void)area.goTop(); !area.eof(); (void)area.skip(1))
    if (base::upper(trimmed(area, codeField)) == base::upper(base::allTrim(code))) return true;
  return false;
}

void refuse(const Refusal& r) { frame::MsgStop(base::Value(r.text), base::Value(r.title)); }

}  // namespace

// ---------------------------------------------------------------------------------------------
// 2. Codes and the administrator
// ---------------------------------------------------------------------------------------------

Administrator currentAdministrator(std::string_view usersAlias) {
  // The code is filled in even when the users table has no row for it; group and map then stay
  // empty. The map is taken untrimmed because its characters are addressed by position.
  Administrator who;
  who.code = base::allTrim(frame::CCODUSER());
  eachRow(usersAlias, [&who](dbf::WorkArea& area) {
    if (base::upper(trimmed(area, "cCodigo")) != base::upper(who.code)) return;
    who.group = trimmed(area, "Grupo");
    who.map = text(area, accessField());
  });
  return who;
}

// Gathers the codes in use and lets nextFreeCode choose. When none is left the user is told here,
// so callers need only stop on an empty answer.
std::optional<std::string> CNEWCODIGO(std::string_view cAlias) {
  std::vector<std::string> used;
  eachRow(cAlias, [&used](dbf::WorkArea& area) { used.push_back(trimmed(area, "cCodigo")); });
  std::optional<std::string> code = nextFreeCode(used);
  if (!code) refuse(codesExhausted());
  return code;
}

// Counts the administrators other than the given user. With administrators 001 and 002, asking for
// 001 gives 1; a result of 0 means nobody else could administer, which the rules on changing group
// and deleting need to know.
int adminsBeside(std::string_view usersAlias, std::string_view code) {
  int count = 0;
  eachRow(usersAlias, [&](dbf::WorkArea& area) {
    if (isAdminGroup(trimmed(area, "Grupo")) && base::upper(trimmed(area, "cCodigo")) != base::upper(base::allTrim(code)))
      ++count;
  });
  return count;
}

// ---------------------------------------------------------------------------------------------
// 3. Saving a user
// ---------------------------------------------------------------------------------------------

UserValues newUserValues(std::string_view code) {
  // Everything but the code keeps the defaults of UserValues. SAVUSER also takes the policy of a
  // new user from here when the administrator may not set it.
  UserValues v;
  v.code = std::string(code);
  return v;
}

UserValues readUserValues(std::string_view usersAlias) {
  UserValues v;
  dbf::WorkArea* area = dbf::areaOf(usersAlias);
  if (area == nullptr || area->eof()) return v;
  v.code = trimmed(*area, "cCodigo");
  v.name = base::trim(text(*area, "cNombre"));
  // Only the fact that a password exists is passed on, not its text. SAVUSER accepts an unedited
  // password on the strength of this flag.
  v.hasPassword = !storedPasswordIsEmpty(text(*area, "cClave"));
  v.group = trimmed(*area, "Grupo");
  // Any state but "2" counts as enabled, a blank one included.
  v.enabled = trimmed(*area, "ESTADO") != "2";
  v.forceChange = logical(*area, "CHGPASS");
  v.expires = logical(*area, "CADUCAPAS");
  v.days = number(*area, "DIASVIGEN");
  v.warning = number(*area, "PREAVISO");
  v.question = base::trim(text(*area, "PREGUNTA"));
  // A missing flag column counts as granted, where logical() alone would answer false; tables
  // without these columns thus restrict nobody.
  for (int i = 0; i < 5; ++i) v.flags[i] = area->fieldPos(kFlagFields[i]) == 0 || logical(*area, kFlagFields[i]);
  return v;
}

std::optional<GroupValues> readGroup(std::string_view groupsAlias, std::string_view code) {
  std::optional<GroupValues> found;
  if (base::isBlank(code)) return found;
  eachRow(groupsAlias, [&](dbf::WorkArea& area) {
    // The walk cannot be stopped early, so once a group is found the remaining rows are passed
    // over and the first match wins.
    if (found || base::upper(trimmed(area, "CODIGO")) != base::upper(base::allTrim(code))) return;
    GroupValues g;
    g.code = trimmed(area, "CODIGO");
    g.description = base::trim(text(area, "DESCRIPC"));
    // Columns are numbered from 1 and the array from 0: ACCESOS1 goes to maps[0], ACCESOS4 to
    // maps[3].
    for (int i = 0; i < 4; ++i) g.maps[i] = text(area, "ACCESOS" + std::to_string(i + 1));
    g.expires = logical(area, "CADUCAPAS");
    g.days = number(area, "DIASVIGEN");
    g.warning = number(area, "PREAVISO");
    found = g;
  });
  return found;
}

// Checks come first and writing last: name, password, existence of the group and the right to
// change it are settled before a row is added or locked, so a refusal leaves the tables as they
// were. Add appends a row and then its companion rows in the settings and colours tables; a change
// rewrites the current row of the users table, which must therefore be the edited user's.
bool SAVUSER(const AdminTables& tables, UserDialogMode mode, const UserValues& values, const Administrator& who) {
  Selected sel(tables.users);
  dbf::WorkArea* area = sel.area();
  if (area == nullptr || mode == UserDialogMode::View) return false;
  if (base::isBlank(values.name)) return false;
  // An edited password must not be blank; an unedited one is accepted only when the user already
  // has one.
  if (!(values.passwordEdited ? !base::isBlank(values.password) : values.hasPassword)) {
    frame::MsgInfo(base::Value("Es necesario definir una contraseña válida para el usuario"), base::Value("Atención"));
    return false;
  }
  const std::string newGroup = base::upper(base::allTrim(values.group));
  const std::optional<GroupValues> group = readGroup(tables.groups, newGroup);
  // A blank group is allowed and means no group; a code that is not in the groups table is not.
  if (!newGroup.empty() && !group) {
    frame::MsgStop(base::Value("Grupo NO existe"), base::Value("Atención"));
    return false;
  }
  // When adding, the current row belongs to some other user, so its group must not be taken as the
  // old one.
  const std::string oldGroup = mode == UserDialogMode::Add ? std::string() : trimmed(*area, "Grupo");
  if (newGroup != oldGroup)
    if (auto refusal = mayChangeGroup(who, values.code, oldGroup, newGroup, adminsBeside(tables.users, values.code))) {
      refuse(*refusal);
      return false;
    }
  // Decided before any write, as both branches need it: it covers state, forced change and expiry,
  // while name, question and flags are written without it.
  const bool policy = mayEditPolicy(who, mode, values.code);
  const std::string slotField = accessField();

  if (mode == UserDialogMode::Add) {
    if (!frame::LNETRECADD()) return false;
    // The password is padded before it is enciphered, the same form passwordMatches compares. The
    // chain stops at the first field that fails.
    bool ok = putField(*area, "cCodigo", base::Value(values.code)) && putField(*area, "cNombre", base::Value(values.name)) &&
              putField(*area, "cClave", base::Value(CENCRIPTA200(padPassword(values.password)))) &&
              putField(*area, "lLogo", base::Value(true)) && putField(*area, "Grupo", base::Value(newGroup));
    // A new user starts with his group's four maps, or with maps filled with '0' when he has no
    // group.
    for (int i = 0; i < 4; ++i)
      ok = ok && putField(*area, "Accesos" + std::to_string(i + 1), base::Value(group ? group->maps[i] : uniformMap('0')));
    // Without the right to set the policy a new user takes the defaults of a new user.
    const UserValues p = policy ? values : newUserValues(values.code);
    ok = ok && putField(*area, "ESTADO", base::Value(p.enabled ? "1" : "2")) && putField(*area, "CHGPASS", base::Value(p.forceChange)) &&
         putField(*area, "CADUCAPAS", base::Value(p.expires)) && putField(*area, "DIASVIGEN", base::Value(p.days)) &&
         putField(*area, "PREAVISO", base::Value(p.warning)) &&
         putField(*area, "PREGUNTA", base::Value(base::padR(values.question, kAnswerWidth))) &&
         putField(*area, "RESPUESTA", base::Value(CENCRIPTA200(base::padR(base::allTrim(values.answer), kAnswerWidth)))) &&
         putField(*area, "DFECHA", base::Value(base::today())) && putField(*area, "TRY", base::Value(p.enabled ? 3 : 0)) &&
         putField(*area, "LOOK2010", base::Value(false));
    for (int i = 0; i < 5; ++i) ok = ok && putField(*area, kFlagFields[i], base::Value(values.flags[i]));
    // The commit stands before "&& ok" so that it runs even after a failed field; the other way
    // round it would be skipped.
    ok = area->commit() && ok;
    (void)area->unlock();
    if (ok && !tables.config.empty())
      if (dbf::WorkArea* config = dbf::areaOf(tables.config)) {
        // LNETRECADD appends to the selected area, so the settings table is selected for this
        // block and the users table comes back at its end. A row left from an earlier user with
        // the same code is reused, not doubled.
        Selected cs(tables.config);
        if (!seekCode(*config, values.code, "cCodigo") && frame::LNETRECADD()) {
          ok = config->fieldPut("cCodigo", base::Value(values.code)) && ok;
          ok = config->commit() && ok;
          (void)config->unlock();
        }
      }
    // A new user gets his default colour row (when the colours table is open and has none for him).
    if (ok && !tables.colours.empty())
      if (dbf::WorkArea* colours = dbf::areaOf(tables.colours)) {
        // The colour row is an extra: its result is dropped, and the user counts as saved without
        // it.
        Selected cs(tables.colours);
        if (!seekCode(*colours, values.code, "cCodigo")) (void)writeColourRow(values.code, tables.colours);
      }
    return ok;
  }

  // A change.
  bool keepOwn = true;
  // The question is asked only when the user moves to another existing group. Leaving a group
  // without entering one keeps his own maps and settings.
  if (newGroup != oldGroup && group)
    keepOwn = frame::MsgYesNo(base::Value("Se ha cambiado la asignación de grupo para este usuario. ¿Desea conservar sus "
                                          "permisos y configuración actuales?"),
                              base::Value("Atención"));
  return writeRow(*area, [&](dbf::WorkArea& a) {
    bool ok = putField(a, "cNombre", base::Value(values.name));
    // readUserValues does not supply the password, so writing it unedited would replace the stored
    // one with a value the user never typed.
    if (values.passwordEdited) ok = ok && putField(a, "cClave", base::Value(CENCRIPTA200(padPassword(values.password))));
    ok = ok && putField(a, "Grupo", base::Value(newGroup));
    bool expires = values.expires;
    int days = values.days, warning = values.warning;
    bool enabled = values.enabled, force = values.forceChange;
    if (!policy) {
      // The fields this administrator may not set stay as stored.
      expires = logical(a, "CADUCAPAS");
      days = number(a, "DIASVIGEN");
      warning = number(a, "PREAVISO");
      enabled = trimmed(a, "ESTADO") != "2";
      force = logical(a, "CHGPASS");
    }
    // Runs after the policy was restored from the row, so the group's expiry wins even when this
    // administrator may not set it by hand. Only the map of the current access slot is replaced:
    // slot 2 writes Accesos2 from maps[1], and the other three stay.
    if (!keepOwn && group) {
      const int slot = QZ_NACCESO();
      ok = ok && putField(a, "Accesos" + std::to_string(slot), base::Value(group->maps[slot - 1]));
      expires = group->expires;
      days = group->days;
      warning = group->warning;
    }
    (void)slotField;
    // Without expiry both counts are stored as 0: 30 days with 5 of warning become 0 and 0 once
    // the expiry is switched off.
    ok = ok && putField(a, "ESTADO", base::Value(enabled ? "1" : "2")) && putField(a, "CHGPASS", base::Value(force)) &&
         putField(a, "CADUCAPAS", base::Value(expires)) && putField(a, "DIASVIGEN", base::Value(expires ? days : 0)) &&
         putField(a, "PREAVISO", base::Value(expires ? warning : 0)) &&
         putField(a, "PREGUNTA", base::Value(base::padR(values.question, kAnswerWidth)));
    if (values.answerEdited)
      ok = ok && putField(a, "RESPUESTA", base::Value(CENCRIPTA200(base::padR(base::allTrim(values.answer), kAnswerWidth))));
    // Each save gives an enabled user a TRY of 3 again, and a disabled one 0.
    ok = ok && putField(a, "DFECHA", base::Value(base::today())) && putField(a, "TRY", base::Value(enabled ? 3 : 0));
    for (int i = 0; i < 5; ++i) ok = ok && putField(a, kFlagFields[i], base::Value(values.flags[i]));
    return ok;
  });
}

// ---------------------------------------------------------------------------------------------
// 4. Deleting and freeing users
// ---------------------------------------------------------------------------------------------

namespace {

// Takes the path without extension and removes the table with its index and memo files. Missing
// ones are skipped, and a file that cannot be erased does not stop the rest.
void eraseTableFiles(const std::string& base) {
  for (const char* ext : {".dbf", ".cdx", ".fpt"})
    if (os::fileExists(base + ext)) (void)os::eraseFile(base + ext);
}

// Deletes the rows of an open table whose cCodigo is the user's.
void deleteRowsOf(std::string_view alias, std::string_view code) {
  if (alias.empty()) return;
  Selected sel(alias);
  dbf::WorkArea* area = sel.area();
  if (area == nullptr) return;
  // Goes on to the end after a match, so repeated rows of the same user go too. A row that cannot
  // be locked is passed over.
  for ((void)area->goTop(); !area->eof(); (void)area->skip(1)) {
    if (base::upper(trimmed(*area, "cCodigo")) != base::upper(base::allTrim(code))) continue;
    if (frame::LNETRECLOCK()) {
      (void)area->deleteRecord();
      (void)area->commit();
      (void)area->unlock();
    }
  }
}

}  // namespace

void DELMAPAS(std::string_view cUser) {
  const std::string code = base::allTrim(cUser);
  // The user's code is part of the file name: code 001 removes MapaCF001, MapnCF001 and MapaCV001
  // from the start folder.
  for (const char* base : {"MapaCF", "MapnCF", "MapaCV"}) eraseTableFiles(frame::CPATHSTART() + base + code);
}

// The order matters: rule, confirmation, rights on listings and reports, the user's row, and last
// his files and his rows in other tables. Those leftovers are cleared only after the row's
// deletion was committed, so a failure there does not strip a user who still exists.
bool DELUSER(const AdminTables& tables, const Administrator& who) {
  Selected sel(tables.users);
  dbf::WorkArea* area = sel.area();
  if (area == nullptr || area->eof()) return false;
  const std::string code = trimmed(*area, "cCodigo");
  if (auto refusal = mayDeleteUser(who, code, trimmed(*area, "Grupo"), adminsBeside(tables.users, code))) {
    refuse(*refusal);
    return false;
  }
  // Kept so that the same row can be selected again after the dialog and removeUserRights,
  // whatever area or row they leave current.
  const std::uint32_t recno = area->recNo();
  // The confirmation only: the row goes once the user's rights are gone, so a user is never left
  // half deleted.
  if (!frame::LDELRECORD(nullptr, false)) return false;
  if (!removeUserRights(code)) {
    frame::MsgStop(base::Value("No se han podido retirar los permisos de listados e informes del usuario, porque "
                               "sus tablas están en uso. El usuario no se ha eliminado."),
                   base::Value("Acceso denegado"));
    return false;
  }
  (void)dbf::selectArea(area->number());
  (void)area->goTo(recno);
  if (!frame::LNETRECLOCK()) return false;
  bool ok = area->deleteRecord();
  ok = area->commit() && ok;
  (void)area->unlock();
  (void)area->skip(1);
  // Skipping past a deleted last row ends beyond the table, so the window is put back on the last
  // row.
  if (area->eof()) (void)area->goBottom();
  if (!ok) return false;
  frame::DELIMPRDBF(code);
  frame::DELVENDBF(code);
  for (const char* layouts : {"CnfBrw", "CnfLbx"}) eraseTableFiles(frame::CPATHSTART() + layouts + code);
  DELMAPAS(code);
  deleteRowsOf(tables.colours, code);
  deleteRowsOf(tables.config, code);
  return true;
}

bool GETFREE(std::string_view usersAlias, const Administrator& who) {
  Selected sel(usersAlias);
  dbf::WorkArea* area = sel.area();
  if (area == nullptr || area->eof()) return false;
  // The rule is asked before the row is locked, so a refused request leaves lActivo as it was.
  if (auto refusal = mayFreeUser(who, trimmed(*area, "cCodigo"))) {
    refuse(*refusal);
    return false;
  }
  return writeRow(*area, [](dbf::WorkArea& a) { return a.fieldPut("lActivo", base::Value(false)); });
}

// ---------------------------------------------------------------------------------------------
// 5. Groups
// ---------------------------------------------------------------------------------------------

std::optional<Refusal> checkGroupValues(std::string_view groupsAlias, bool adding, const GroupValues& values) {
  const std::string code = base::upper(base::allTrim(values.code));
  // The code's length and uniqueness matter only for a new group; on a change the group is
  // expected to exist already.
  if (adding) {
    if (code.size() != 3) return Refusal{"El código del grupo debe tener 3 caracteres.", "Atención"};
    if (readGroup(groupsAlias, code)) return Refusal{"Grupo ya existe", "Atención"};
  }
  // The warning must be shorter than the validity: with 30 days, 29 passes and 30 is refused. Zero
  // days is refused as well, since a warning of 0 is not below it. Administrators are exempt
  // because saveGroup drops their expiry anyway.
  if (values.expires && !isAdminGroup(code) &&
      (values.days < 0 || values.warning < 0 || values.warning >= values.days))
    return Refusal{"El valor introducido debe ser menor al periodo de validez.", "Valor no válido"};
  return std::nullopt;
}

// Adds a group or changes the one with the same code. The row is found by code, not by the table's
// position, and a change touches neither code nor maps.
bool saveGroup(const AdminTables& tables, bool adding, const GroupValues& values) {
  if (auto refusal = checkGroupValues(tables.groups, adding, values)) {
    refuse(*refusal);
    return false;
  }
  Selected sel(tables.groups);
  dbf::WorkArea* area = sel.area();
  if (area == nullptr) return false;
  const std::string code = base::upper(base::allTrim(values.code));
  // The administrators' password never expires.
  const bool expires = values.expires && !isAdminGroup(code);
  // Shared by both branches, so added and changed groups get the same fields, with both counts set
  // to 0 when there is no expiry.
  auto fill = [&](dbf::WorkArea& a) {
    return putField(a, "DESCRIPC", base::Value(values.description)) && putField(a, "CADUCAPAS", base::Value(expires)) &&
           putField(a, "DIASVIGEN", base::Value(expires ? values.days : 0)) &&
           putField(a, "PREAVISO", base::Value(expires ? values.warning : 0));
  };
  if (adding) {
    if (!frame::LNETRECADD()) return false;
    bool ok = putField(*area, "CODIGO", base::Value(code)) && fill(*area);
    // A new group starts with '0' throughout its four maps; its rights are given afterwards.
    for (int i = 1; i <= 4; ++i) ok = ok && putField(*area, "ACCESOS" + std::to_string(i), base::Value(uniformMap('0')));
    ok = area->commit() && ok;
    (void)area->unlock();
    return ok;
  }
  if (!seekCode(*area, code, "CODIGO") || !writeRow(*area, fill)) return false;
  // The group is already saved at this point. Answering no keeps the members as they are and still
  // counts as success; answering yes overwrites all four maps and the expiry of each member.
  if (frame::MsgYesNo(base::Value("Se ha cambiado la configuración del Grupo de Usuarios. ¿desea reflejar estos cambios "
                                  "en los usuarios pertenecientes a este grupo?"),
                      base::Value("Atención")))
    return copyGroupToMembers(tables, code, true, true);
  return true;
}

bool deleteGroup(const AdminTables& tables) {
  Selected sel(tables.groups);
  dbf::WorkArea* area = sel.area();
  if (area == nullptr || area->eof()) return false;
  const std::string code = trimmed(*area, "CODIGO");
  if (isAdminGroup(code)) {
    refuse({"El grupo Administradores no puede eliminarse", "Acceso denegado"});
    return false;
  }
  // Members refer to their group by code, so deleting a group in use would leave users whose group
  // SAVUSER no longer accepts.
  bool members = false;
  eachRow(tables.users, [&](dbf::WorkArea& u) { members = members || base::upper(trimmed(u, "Grupo")) == base::upper(code); });
  if (members) {
    refuse({"No es posible eliminar este grupo de usuarios.\n\rExisten usuarios asignados a este grupo", "Acceso denegado"});
    return false;
  }
  return frame::LDELRECORD(nullptr, true);
}

// An unknown group ends the call before any user is written. With allMaps false only the map of
// the current access slot is copied, and lPolicy adds the expiry fields.
bool copyGroupToMembers(const AdminTables& tables, std::string_view group, bool allMaps, bool lPolicy) {
  const std::optional<GroupValues> g = readGroup(tables.groups, group);
  if (!g) return false;
  bool ok = true;
  // writeRow locks the selected area, so the users table must stay selected during the walk.
  Selected sel(tables.users);
  eachRow(tables.users, [&](dbf::WorkArea& u) {
    if (base::upper(trimmed(u, "Grupo")) != base::upper(g->code)) return;
    // The write stands before "&& ok": a member whose row is locked elsewhere makes the result
    // false but does not keep the remaining members from being updated.
    ok = writeRow(u, [&](dbf::WorkArea& a) {
           bool done = true;
           for (int i = 1; i <= 4; ++i)
             if (allMaps || i == QZ_NACCESO())
               done = done && putField(a, "Accesos" + std::to_string(i), base::Value(g->maps[i - 1]));
           if (lPolicy)
             done = done && putField(a, "CADUCAPAS", base::Value(g->expires)) &&
                    putField(a, "DIASVIGEN", base::Value(g->days)) && putField(a, "PREAVISO", base::Value(g->warning));
           return done;
         }) && ok;
  });
  return ok;
}

// ---------------------------------------------------------------------------------------------
// 6. Access maps
// ---------------------------------------------------------------------------------------------

std::string rowMap(std::string_view alias) {
  dbf::WorkArea* area = dbf::areaOf(alias);
  if (area == nullptr || area->eof()) return "";
  // The map is returned untrimmed, since cutting blanks would shift or lose positions.
  return text(*area, accessField());
}

bool setRowMapLevel(std::string_view alias, std::size_t position, char level) {
  Selected sel(alias);
  dbf::WorkArea* area = sel.area();
  if (area == nullptr || area->eof()) return false;
  Refusal refusal;
  // The new map is worked out before the row is locked. When setMapLevel gives none, the refusal
  // it filled in is shown and nothing is written.
  const std::optional<std::string> map = setMapLevel(text(*area, accessField()), position, level, &refusal);
  if (!map) {
    refuse(refusal);
    return false;
  }
  return writeRow(*area, [&](dbf::WorkArea& a) { return a.fieldPut(accessField(), base::Value(*map)); });
}

bool setRowMapAll(std::string_view alias, char level) {
  Selected sel(alias);
  dbf::WorkArea* area = sel.area();
  if (area == nullptr || area->eof()) return false;
  // The old map is not read: every position takes the same level, so earlier differences between
  // options are lost.
  return writeRow(*area, [&](dbf::WorkArea& a) { return a.fieldPut(accessField(), base::Value(uniformMap(level))); });
}

}  // namespace users
