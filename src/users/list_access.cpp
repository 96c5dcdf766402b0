// Per-user rights on listings and reports (contract in list_access.h).
//
//   1. The lists as texts
//   2. The questions over the tables (CACCESOLISTADO, CACCESOINFORME)
//   3. Saving a user's rights (LS_FILLACCESO, TI_FILLACCESO) and removing them
#include "users/list_access.h"

#include <algorithm>
#include <map>

#include "base/text.h"
#include "dbf/workarea.h"
#include "frame/locks.h"
#include "frame/msgbox.h"
#include "frame/netuse.h"
#include "frame/record_copy.h"
#include "frame/startup_settings.h"
#include "frame/users_state.h"
#include "os/file.h"
#include "users/access_rules.h"

namespace users {

namespace {

// The user for whom CACCESOINFORME answers when lEditedUser is set. setEditedReportUser stores it
// trimmed and resetListAccess empties it; an empty code matches no two-character entry in
// findEntry.
std::string g_editedUser;

// One spelling for both uses: findEntry compares list entries with it, and the FILLACCESO
// functions key their maps with it, so " ab" in the rights finds the row whose code is "AB".
std::string codeKey(std::string_view code) { return base::upper(base::allTrim(code)); }

// The success flag of fieldGet is dropped, so callers can't tell a field that failed to read from
// one that holds nothing.
base::Value fieldOf(dbf::WorkArea& area, std::string_view name) {
  base::Value v;
  (void)area.fieldGet(name, v);
  return v;
}
std::string textOf(dbf::WorkArea& area, std::string_view name) { return fieldOf(area, name).textOr(""); }

}  // namespace

// ---------------------------------------------------------------------------------------------
// 1. The lists as texts
// ---------------------------------------------------------------------------------------------

std::string compactList(std::string_view list) {
  // Besides inner blanks this drops the padding of a fixed-width field, so the size of the result
  // is the room really used and can be compared with the field's width.
  std::string out;
  out.reserve(list.size());
  for (char c : list)
    if (c != ' ') out.push_back(c);
  return out;
}

// Steps by whole entries, so a match can't straddle two of them: in "0102" the code "10" is not
// found, because offset 1 is never looked at. With triples, "012031" is compared at 0 and 3 and
// the level digits are skipped. A key that isn't two characters long finds nothing.
std::size_t findEntry(std::string_view compact, std::string_view code, std::size_t entryWidth) {
  const std::string key = codeKey(code);
  // Entries are read from the start while a whole code is left; a short tail is no entry.
  for (std::size_t at = 0; at + 2 <= compact.size(); at += entryWidth)
    if (base::upper(compact.substr(at, 2)) == key) return at;
  return std::string_view::npos;
}

bool listingAllows(std::string_view accesos, std::string_view code) {
  return findEntry(compactList(accesos), code, 2) != std::string_view::npos;
}

char reportLevelOf(std::string_view list, std::string_view code) {
  const std::string compact = compactList(list);
  const std::size_t at = findEntry(compact, code, 3);
  // A missing user and a code whose level was cut off at the end both read as no right. In
  // "012031" the code "03" is at 3 and its level, '1', at 5.
  if (at == std::string_view::npos || at + 2 >= compact.size()) return '0';
  return compact[at + 2];
}

std::optional<std::string> withListingRight(std::string_view accesos, std::string_view code, bool grant,
                                            std::size_t width) {
  std::string list = compactList(accesos);
  // The cut to two characters keeps a longer code from shifting the pairs stored behind it.
  const std::string entry = base::padR(base::allTrim(code), 2).substr(0, 2);
  const std::size_t at = findEntry(list, code, 2);
  if (at != std::string_view::npos) {
    // A denial replaces the pair with nothing and closes the gap: "010203" without "02" becomes
    // "0103". A grant to a user already listed rewrites his pair where it stands, so the length
    // doesn't change.
    list.replace(at, 2, grant ? entry : std::string());
  } else if (grant) {
    list += entry;
  }
  // Measured after the change and without blanks. With a width of 10, five users fit and granting
  // a sixth gives 12 characters, which is refused.
  if (list.size() > width) return std::nullopt;
  return list;
}

std::optional<std::string> withReportLevel(std::string_view list, std::string_view code, char level,
                                           std::size_t width) {
  std::string compact = compactList(list);
  const std::string entry = base::padR(base::allTrim(code), 2).substr(0, 2) + std::string(1, level);
  const std::size_t at = findEntry(compact, code, 3);
  // The last entry may lack its level, so no more than what is left is replaced: "01203" with "03"
  // at level '1' becomes "012031". Level '0' is stored as an entry like the others, it doesn't
  // remove the user.
  if (at != std::string_view::npos) compact.replace(at, std::min<std::size_t>(3, compact.size() - at), entry);
  else compact += entry;
  // At the default width of 400, 133 entries take 399 characters; one more would need 402 and is
  // refused.
  if (compact.size() > width) return std::nullopt;
  return compact;
}

std::string withoutListingUser(std::string_view accesos, std::string_view code) {
  std::string list = compactList(accesos);
  // Searches again from the start after each removal, because the later pairs have moved and the
  // user may be listed twice: "010201" without "01" goes through "0201" to "02".
  for (std::size_t at = findEntry(list, code, 2); at != std::string_view::npos; at = findEntry(list, code, 2))
    list.erase(at, 2);
  return list;
}

std::string withoutReportUser(std::string_view list, std::string_view code) {
  std::string compact = compactList(list);
  for (std::size_t at = findEntry(compact, code, 3); at != std::string_view::npos; at = findEntry(compact, code, 3))
    compact.erase(at, std::min<std::size_t>(3, compact.size() - at));
  return compact;
}

std::string listFullText(std::string_view what, std::string_view code) {
  return "La lista de accesos de " + std::string(what) + " " + base::allTrim(code) +
         " está completa: no caben más usuarios y el cambio no se ha guardado.";
}

// ---------------------------------------------------------------------------------------------
// 2. The questions over the tables
// ---------------------------------------------------------------------------------------------

bool CACCESOLISTADO(std::string_view cAlias, std::string_view cCodigo, bool lOtherUser, bool lSeek,
                    std::string_view cUser) {
  const std::string user = lOtherUser ? std::string(cUser) : frame::CCODUSER();
  // Answered before the alias is looked up, so the supervisor gets his right even when the table
  // is not open.
  if (isSupervisorCode(user)) return true;
  dbf::WorkArea* area = dbf::areaOf(cAlias);
  if (area == nullptr) return false;
  // From here to GETSTATUS there is no early return: the order change and the seek below would
  // otherwise stay visible to the caller.
  const auto status = frame::ASETSTATUS(cAlias);
  // Read before the order changes and the seek moves the record, while the area still stands on
  // the caller's row.
  const std::string code = cCodigo.empty() ? textOf(*area, "CODIGO") : std::string(cCodigo);
  (void)area->setOrderNumber(2);
  bool allowed = false;
  bool there = !area->eof();
  if (lSeek) there = area->seek(base::Value(base::upper(code)), false) && area->found();
  if (there) allowed = listingAllows(textOf(*area, "ACCESOS"), user);
  if (status) (void)frame::GETSTATUS(cAlias, *status);
  return allowed;
}

std::string CACCESOINFORME(std::string_view cAlias, std::string_view cInforme, bool lEditedUser, bool lSeek) {
  const std::string user = lEditedUser ? g_editedUser : frame::CCODUSER();
  if (isSupervisorCode(user)) return "2";
  dbf::WorkArea* area = dbf::areaOf(cAlias);
  if (area == nullptr) return "0";
  // Unlike CACCESOLISTADO, this seeks in the order in force and doesn't put the area back, so the
  // caller is left wherever the seek ended.
  if (lSeek) {
    const std::string code = cInforme.empty() ? textOf(*area, "INFORME") : std::string(cInforme);
    if (!area->seek(base::Value(base::upper(code)), false) || !area->found()) return "0";
  }
  if (area->eof()) return "0";
  // The two fields are joined before reading because an entry may lie across them: 66 entries fill
  // 198 characters, so the 67th has its code at the end of ACCESO1 and its level at the start of
  // ACCESO2.
  return std::string(1, reportLevelOf(textOf(*area, "ACCESO1") + textOf(*area, "ACCESO2"), user));
}

std::string editedReportUser() { return g_editedUser; }
void setEditedReportUser(std::string_view code) { g_editedUser = base::allTrim(code); }

// ---------------------------------------------------------------------------------------------
// 3. Saving a user's rights and removing them
// ---------------------------------------------------------------------------------------------

namespace {

// Writes fields of the current row under its lock.
bool writeLocked(dbf::WorkArea& area, const std::vector<std::pair<std::string, std::string>>& fields) {
  const int previous = dbf::currentAreaNumber();
  // LNETRECLOCK takes no area and works on the current one, hence the selection first and the
  // return to the previous area at the end.
  bool ok = dbf::selectArea(area.number()) && frame::LNETRECLOCK();
  for (const auto& [name, value] : fields) ok = ok && area.fieldPut(name, base::Value(value));
  // The commit comes first in the expression so that it runs even after a refused field, and
  // before the unlock, while the row is still held.
  ok = area.commit() && ok;
  (void)area.unlock();
  (void)dbf::selectArea(previous);
  return ok;
}

// 0 for a field the table doesn't have. Used as a width, that refuses any grant, while a denial on
// an empty list still passes.
int widthOf(dbf::WorkArea& area, std::string_view field) {
  const int pos = area.fieldPos(field);
  return pos == 0 ? 0 : area.fieldLen(pos);
}

std::pair<std::string, std::string> halves(const std::string& list) {
  // Cuts at 200 even inside an entry, since readers join both fields again. A list of 200 or less
  // gives an empty second half, which clears what ACCESO2 held before.
  const std::size_t half = kReportListWidth / 2;
  return {list.substr(0, std::min(list.size(), half)), list.size() > half ? list.substr(half) : std::string()};
}

}  // namespace

bool LS_FILLACCESO(std::string_view cAlias, std::string_view cUser, const std::vector<ListingRight>& rights) {
  dbf::WorkArea* area = dbf::areaOf(cAlias);
  if (area == nullptr) return false;
  std::map<std::string, char> wanted;
  // When a code comes twice in the rights, the later one counts.
  for (const ListingRight& r : rights) wanted[codeKey(r.code)] = r.value;
  const auto status = frame::ASETSTATUS(cAlias);
  (void)area->setOrderNumber(2);
  const auto width = static_cast<std::size_t>(widthOf(*area, "ACCESOS"));
  bool ok = true;
  std::vector<std::string> refused;
  for ((void)area->goTop(); !area->eof(); (void)area->skip(1)) {
    const std::string code = base::allTrim(textOf(*area, "CODIGO"));
    const auto it = wanted.find(codeKey(code));
    // A listing that the rights don't name is denied just like one with "0", so the caller must
    // pass the user's complete set and not just the changes.
    const bool grant = it != wanted.end() && it->second == '2';
    const std::string old = textOf(*area, "ACCESOS");
    const auto list = withListingRight(old, cUser, grant, width);
    if (!list) {
      // Refusals are collected and told after the walk, when the area's order and record have been
      // put back.
      refused.push_back(code);
      continue;
    }
    // Rows that wouldn't change are neither locked nor written. A list with blanks between its
    // entries does differ here and is stored compacted.
    if (*list == base::trim(old)) continue;
    // The write stands before "&& ok" so that one failed row doesn't keep the following ones from
    // being saved.
    ok = writeLocked(*area, {{"ACCESOS", *list}}) && ok;
  }
  if (status) (void)frame::GETSTATUS(cAlias, *status);
  for (const std::string& code : refused) frame::MsgStop(base::Value(listFullText("el listado", code)), base::Value(" Atención"));
  return ok && refused.empty();
}

bool TI_FILLACCESO(std::string_view cAlias, std::string_view cUser, const std::vector<ReportRight>& levels) {
  dbf::WorkArea* area = dbf::areaOf(cAlias);
  if (area == nullptr) return false;
  std::map<std::string, char> wanted;
  for (const ReportRight& r : levels) wanted[codeKey(r.code)] = r.level;
  bool ok = true;
  std::vector<std::string> refused;
  // Goes through the rows in the order in force and leaves the area at its end; no status is kept
  // or restored here.
  for ((void)area->goTop(); !area->eof(); (void)area->skip(1)) {
    const std::string code = base::allTrim(textOf(*area, "INFORME"));
    const auto it = wanted.find(codeKey(code));
    const char level = it == wanted.end() ? '0' : it->second;
    const auto list = withReportLevel(textOf(*area, "ACCESO1") + textOf(*area, "ACCESO2"), cUser, level);
    if (!list) {
      refused.push_back(code);
      continue;
    }
    const auto [first, second] = halves(*list);
    ok = writeLocked(*area, {{"ACCESO1", first}, {"ACCESO2", second}}) && ok;
  }
  for (const std::string& code : refused) frame::MsgStop(base::Value(listFullText("el informe", code)), base::Value(" Atención"));
  return ok && refused.empty();
}

namespace {

// Rewrites the list of every row of an open table without the user.
bool removeFrom(dbf::WorkArea& area, bool reports, std::string_view cUser) {
  bool ok = true;
  (void)area.setOrderNumber(0);
  // Stops at the first field refused, unlike the FILLACCESO walks. Fields are put without a row
  // lock because removeUserRights opens the table exclusively.
  for ((void)area.goTop(); ok && !area.eof(); (void)area.skip(1)) {
    if (reports) {
      const std::string old = textOf(area, "ACCESO1") + textOf(area, "ACCESO2");
      const std::string list = withoutReportUser(old, cUser);
      // Compared with the compacted old list, so a row is rewritten when the user was in it and
      // not merely because it holds blanks.
      if (list == compactList(old)) continue;
      const auto [first, second] = halves(list);
      ok = area.fieldPut("ACCESO1", base::Value(first)) && area.fieldPut("ACCESO2", base::Value(second));
    } else {
      const std::string old = textOf(area, "ACCESOS");
      const std::string list = withoutListingUser(old, cUser);
      if (list == compactList(old)) continue;
      ok = area.fieldPut("ACCESOS", base::Value(list));
    }
  }
  return area.commit() && ok;
}

}  // namespace

bool removeUserRights(std::string_view cUser) {
  // The supervisor's rights don't come from the lists, and a blank code names nobody: nothing to
  // remove counts as done.
  if (isSupervisorCode(cUser) || base::isBlank(cUser)) return true;
  struct Held {
    std::string path;
    bool reports;
    // Stays 0 for a table that doesn't exist or was not reached, and the second loop passes over
    // it.
    int area = 0;
  };
  std::vector<Held> tables;
  for (const char* table : {"Listados", "ListadoB", "ListadoC"})
    tables.push_back({frame::CPATHSTART() + table, false});
  tables.push_back({frame::CPATHINFORME() + "Informes", true});
  const int previous = dbf::currentAreaNumber();
  // Every table first: a user must not lose some of his rights and keep the others because one
  // table was held by another workstation.
  bool ok = true;
  int n = 0;
  for (Held& t : tables) {
    // Counted before the existence check, so each table keeps its own alias whichever others are
    // missing: Informes is opened as "_RIGHTS4".
    ++n;
    if (!os::fileExists(t.path + ".dbf")) continue;
    if (!frame::LNETUSE(t.path, true, 1, "_RIGHTS" + std::to_string(n))) {
      ok = false;
      break;
    }
    t.area = dbf::currentAreaNumber();
  }
  // Runs after a failed opening too, to close what was opened. Once ok is false, the remaining
  // tables are closed without being changed.
  for (Held& t : tables) {
    if (t.area == 0) continue;
    if (ok)
      if (dbf::WorkArea* area = dbf::areaAt(t.area)) ok = removeFrom(*area, t.reports, cUser) && ok;
    (void)dbf::closeArea(t.area);
  }
  (void)dbf::selectArea(previous);
  return ok;
}

void resetListAccess() { g_editedUser.clear(); }

}  // namespace users
