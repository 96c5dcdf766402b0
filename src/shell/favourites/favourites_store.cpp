// Each user's favourites tables (contract in favourites_store.h).
#include "shell/favourites/favourites_store.h"

#include <functional>
#include <span>

#include "base/date.h"
#include "base/text.h"
#include "dbf/tablefiles.h"
#include "dbf/workarea.h"
#include "frame/startup_settings.h"
#include "frame/users_state.h"
#include "os/file.h"

namespace shell {

namespace {

// Keeps the favourites list and the bar's items in one table per user and kind, converting between
// table rows and the entry structs. A load first makes the table if it does not exist, then reads
// the rows that carry the current user's code. A save collects the rows of other users, adds the
// current user's after them and hands everything to replaceTable, which builds a new table and
// swaps it in. Failures come back as nullopt or false, and KeepArea restores the caller's selected
// work area around the table work.
constexpr std::int32_t kJulian2000 = 2451545;  // 1 January 2000

// These names must match the ones in listRow and loadFavouritesList: a name the table lacks is
// skipped on writing and read back as empty or 0, without an error. Ten digits hold the stamps
// easily, as 1 January 2010 is 315619200.
const std::vector<dbf::FieldSpec> kListFields = {{"CCODIGO", 'C', 2, 0},
                                                 {"ITEM", 'C', 70, 0},
                                                 {"ACTION", 'C', 120, 0},
                                                 {"DISK", 'C', 120, 0},
                                                 {"NDATETIME", 'N', 10, 0}};

// The same rule binds these names to barRow and loadFavouritesBar.
const std::vector<dbf::FieldSpec> kBarFields = {{"CCODIGO", 'C', 2, 0},    {"ITEM", 'C', 75, 0},
                                                {"FILENAM", 'C', 255, 0},  {"HORIZONTAL", 'L', 1, 0},
                                                {"ACTION", 'C', 120, 0},   {"DISK", 'C', 120, 0},
                                                {"NDATETIME", 'N', 10, 0}};

// Declare it before openQuietly, which changes the selected area even when it fails; the
// destructor then goes back on every way out.
struct KeepArea {
  int previous = dbf::currentAreaNumber();
  ~KeepArea() { (void)dbf::selectArea(previous); }
};

// Opens the table in a free area, so the caller's own tables stay open. The caller closes the area
// it gets; nullptr means there is nothing to close.
dbf::WorkArea* openQuietly(const std::string& path, bool exclusive, const std::string& alias) {
  (void)dbf::selectArea(dbf::freeAreaNumber());
  if (!dbf::useTable(path, dbf::UseOptions{alias, exclusive})) return nullptr;
  return dbf::currentArea();
}

// A missing field or a value that is not text gives "". Padding is left on, and the callers trim
// as each field needs.
std::string text(dbf::WorkArea& a, std::string_view name) {
  if (a.fieldPos(name) == 0) return "";
  base::Value v;
  (void)a.fieldGet(name, v);
  return v.isText() ? v.text() : std::string();
}

std::int64_t number(dbf::WorkArea& a, std::string_view name) {
  if (a.fieldPos(name) == 0) return 0;
  base::Value v;
  (void)a.fieldGet(name, v);
  // A value that is not a number counts as 0, and decimals are cut off.
  return static_cast<std::int64_t>(v.numberOr(0));
}

bool logical(dbf::WorkArea& a, std::string_view name) {
  if (a.fieldPos(name) == 0) return false;
  base::Value v;
  (void)a.fieldGet(name, v);
  return v.logicalOr(false);
}

std::string user() { return base::allTrim(frame::CCODUSER()); }

// Both sides are trimmed, so the padding of the field does not matter.
bool sameUser(dbf::WorkArea& a) { return base::allTrim(text(a, "CCODIGO")) == user(); }

// A row to write: field name and value.
using Row = std::vector<std::pair<const char*, base::Value>>;

// Stops at the first failed write and may leave a partial row, which does no harm in the temporary
// table that replaceTable then throws away.
bool appendRow(dbf::WorkArea& a, const Row& row) {
  if (!a.append()) return false;
  for (const auto& [name, value] : row)
    if (a.fieldPos(name) != 0 && !a.fieldPut(name, value)) return false;
  return true;
}

// Rows of the stored table that belong to other users, kept as they are.
std::optional<std::vector<Row>> otherUsersRows(const std::string& path, std::span<const dbf::FieldSpec> fields) {
  std::vector<Row> rows;
  // No table yet means no rows to keep, which is an empty result and not a failure.
  if (!os::fileExists(path + ".dbf")) return rows;
  KeepArea keep;
  dbf::WorkArea* a = openQuietly(path, false, "FavOld");
  // This must differ from an empty result: saveUserRows gives up on nullopt, whereas an empty list
  // would drop the other users' rows from the new table.
  if (!a) return std::nullopt;
  for ((void)a->goTop(); !a->eof(); (void)a->skip(1)) {
    // Deleted rows are not carried over, so each save also clears them out of the table.
    if (a->deleted() || sameUser(*a)) continue;
    Row row;
    // Just the fields of the given layout are copied. The row keeps pointers to the names inside
    // `fields`, so `fields` must outlive the rows.
    for (const dbf::FieldSpec& f : fields)
      if (a->fieldPos(f.name) != 0) row.emplace_back(f.name.c_str(), a->fieldGet(a->fieldPos(f.name)));
    rows.push_back(std::move(row));
  }
  (void)dbf::closeArea(a->number());
  return rows;
}

// Writes the rows into a temporary table beside `path` and puts it in place of the stored one in one
// step. False, the stored table untouched and the temporary gone, when any step fails.
bool replaceTable(const std::string& path, std::span<const dbf::FieldSpec> fields, const std::vector<Row>& rows) {
  const std::string folder = frame::CPATHSTART();
  // `path` must begin with the start folder. For "favo07" in that folder the temporary table is
  // "~favo07.dbf" beside it.
  const std::string name = path.substr(folder.size());
  const std::string temp = folder + "~" + name + ".dbf";
  bool ok = dbf::createTable(temp, fields);
  if (ok) {
    KeepArea keep;
    dbf::WorkArea* a = openQuietly(temp, true, "FavNew");
    ok = a != nullptr;
    if (a) {
      for (const Row& row : rows)
        if (!(ok = appendRow(*a, row))) break;
      // commit stands first so that it runs even after a failed row; either failure makes the
      // result false.
      ok = a->commit() && ok;
      (void)dbf::closeArea(a->number());
    }
  }
  // The area above is closed by now. An existing table is overwritten by a copy, and a first one
  // is made by renaming the temporary.
  ok = ok && (os::fileExists(path + ".dbf") ? dbf::copyTable(temp, path + ".dbf") : dbf::renameTable(temp, path + ".dbf"));
  // After a rename the temporary is already gone; after a copy or a failure it is removed here.
  if (os::fileExists(temp)) (void)dbf::eraseTable(temp);
  return ok;
}

// Every row gets the current user's code, whatever its source. The stamp goes through a double,
// which holds whole numbers of this size exactly.
Row listRow(const FavEntry& e) {
  return {{"CCODIGO", base::Value(user())},
          {"ITEM", base::Value(e.cText)},
          {"ACTION", base::Value(e.cAction)},
          {"DISK", base::Value(e.cImage)},
          {"NDATETIME", base::Value(static_cast<double>(e.nDateTime))}};
}

Row barRow(const FavBarRow& r) {
  return {{"CCODIGO", base::Value(user())},
          {"ITEM", base::Value(r.cText)},
          {"FILENAM", base::Value(r.cFileName)},
          {"HORIZONTAL", base::Value(r.lHorizontal)},
          {"ACTION", base::Value(r.cAction)},
          {"DISK", base::Value(r.cImage)},
          {"NDATETIME", base::Value(static_cast<double>(r.nDateTime))}};
}

bool saveUserRows(const std::string& path, std::span<const dbf::FieldSpec> fields, std::vector<Row> userRows) {
  auto others = otherUsersRows(path, fields);
  if (!others) return false;
  // The user's rows go last and in the given order, and since reading follows table order the list
  // comes back as it was saved.
  others->insert(others->end(), std::make_move_iterator(userRows.begin()), std::make_move_iterator(userRows.end()));
  return replaceTable(path, fields, *others);
}

// Reads the user's rows of a table through `read`; nullopt when it cannot be opened.
template <class T>
std::optional<std::vector<T>> readUserRows(const std::string& path, const std::function<T(dbf::WorkArea&)>& read) {
  KeepArea keep;
  dbf::WorkArea* a = openQuietly(path, false, "Favoritos");
  if (!a) return std::nullopt;
  // Stays empty when the user has no rows, which callers can tell from the nullopt of a table that
  // did not open.
  std::vector<T> out;
  for ((void)a->goTop(); !a->eof(); (void)a->skip(1))
    if (!a->deleted() && sameUser(*a)) out.push_back(read(*a));
  (void)dbf::closeArea(a->number());
  return out;
}

// The seed rows of a new user's list, from the product's "favorito" table (none without it).
std::vector<Row> seedRows() {
  std::vector<Row> rows;
  const std::string seed = frame::CPATHSTART() + "favorito";
  if (!os::fileExists(seed + ".dbf")) return rows;
  KeepArea keep;
  dbf::WorkArea* a = openQuietly(seed, false, "FavSeed");
  if (!a) return rows;
  // One stamp for all seeded rows, so sorting by age leaves them in the order of the seed table.
  const std::int64_t stamp = favouriteStampNow();
  for ((void)a->goTop(); !a->eof(); (void)a->skip(1)) {
    if (a->deleted()) continue;
    // The seed's own user code is not read; listRow puts in the current user's.
    rows.push_back(listRow({text(*a, "ITEM"), text(*a, "DISK"), text(*a, "ACTION"), stamp}));
  }
  (void)dbf::closeArea(a->number());
  return rows;
}

}  // namespace

// Whole days since 2000 times 86400, plus the seconds of the day: 2 January 2000 at 01:02:03 gives
// 86400 + 3723 = 90123. The days are widened before multiplying because the product passes 32 bits
// from day 24856 on.
std::int64_t favouriteStamp(const os::LocalDateTime& when) {
  const base::Date day = base::makeDate(when.year, when.month, when.day);
  return static_cast<std::int64_t>(day.julian - kJulian2000) * 86400 + when.hour * 3600 + when.minute * 60 +
         when.second;
}

std::int64_t favouriteStampNow() { return favouriteStamp(os::localNow()); }

// For user "07" the name ends in "favo07"; callers add ".dbf" where they need the file itself.
std::string favouritesListTable() { return frame::CPATHSTART() + "favo" + user(); }
std::string favouritesBarTable() { return frame::CPATHSTART() + "Favex" + user(); }

std::optional<std::vector<FavEntry>> loadFavouritesList() {
  const std::string path = favouritesListTable();
  // Seeding happens just when the table is missing, so a user who emptied the list does not get
  // the seed rows back.
  if (!os::fileExists(path + ".dbf") && !replaceTable(path, kListFields, seedRows())) return std::nullopt;
  return readUserRows<FavEntry>(path, [](dbf::WorkArea& a) {
    // The fields come padded to full width, so texts are trimmed; the action loses just its
    // trailing blanks.
    return FavEntry{base::allTrim(text(a, "ITEM")), base::allTrim(text(a, "DISK")), base::rTrim(text(a, "ACTION")),
                    number(a, "NDATETIME")};
  });
}

// An empty vector removes all rows of this user and leaves those of others.
bool saveFavouritesList(const std::vector<FavEntry>& entries) {
  std::vector<Row> rows;
  for (const FavEntry& e : entries) rows.push_back(listRow(e));
  return saveUserRows(favouritesListTable(), kListFields, std::move(rows));
}

std::optional<std::vector<FavBarRow>> loadFavouritesBar() {
  const std::string path = favouritesBarTable();
  // The bar has no seed: a missing table is made without rows, and the read below then gives an
  // empty vector.
  if (!os::fileExists(path + ".dbf") && !replaceTable(path, kBarFields, {})) return std::nullopt;
  return readUserRows<FavBarRow>(path, [](dbf::WorkArea& a) {
    // ITEM is trimmed on the right alone, so leading blanks in a bar item's text survive a save
    // and a load.
    return FavBarRow{base::rTrim(text(a, "ITEM")),   base::allTrim(text(a, "FILENAM")), logical(a, "HORIZONTAL"),
                     base::allTrim(text(a, "ACTION")), base::allTrim(text(a, "DISK")),   number(a, "NDATETIME")};
  });
}

// Replaces all of the user's bar rows, so callers must pass the complete set and not just the
// changed ones.
bool saveFavouritesBar(const std::vector<FavBarRow>& rows) {
  std::vector<Row> out;
  for (const FavBarRow& r : rows) out.push_back(barRow(r));
  return saveUserRows(favouritesBarTable(), kBarFields, std::move(out));
}

}  // namespace shell
