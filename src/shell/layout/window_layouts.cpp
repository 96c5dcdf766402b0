// Window positions and browse layouts (contract in window_layouts.h).
#include "shell/layout/window_layouts.h"

#include <cmath>
#include <cstdlib>
#include <iostream>

#include "base/number.h"
#include "base/text.h"
#include "base/value.h"
#include "dbf/tablefiles.h"
#include "dbf/workarea.h"
#include "frame/netuse.h"
#include "frame/startup_settings.h"
#include "frame/table_routines.h"
#include "frame/users_state.h"
#include "os/file.h"

namespace shell {

namespace {

using base::Value;

// The cut of a title when saving and when seeking; it must equal the length of cTitulo, or the
// padded key would not match the field.
constexpr int kTitleWidth = 64;
// The 64 characters of the title plus two for the browse's ordinal.
constexpr int kBrowseKeyWidth = 66;
// How many nCol fields a browse row has; widths past the fiftieth are neither written nor read.
constexpr int kColumns = 50;
constexpr int kWidestColumn = 9999;  // what a four-digit field holds

std::function<void(const std::string&)> g_log;

// The cache of the window being restored.
struct Cache {
  bool found = false;
  std::string title;
  // The ordinal of the browse row to read next, counted from 1 as GUARDARDATOS numbers them.
  int next = 1;
  bool iconic = false, zoomed = false;
} g_cache;
bool g_cacheReady = false;  // INITSTATICS ran

// The accounting windows' places: 0 none read, 1 a rectangle, 2 saved minimised or maximised.
struct AccountingCache {
  int state = 0;
  AccountingPlace place;
};
AccountingCache g_entries, g_chart;

// Each user has a table of their own, named by the user's code. The name carries no extension:
// callers add ".dbf" or ask for the index file's name.
std::string windowsTable(std::string_view user) { return frame::CPATHSTART() + "CnfBrw" + std::string(user); }
std::string browsesTable(std::string_view user) { return frame::CPATHSTART() + "CnfLbx" + std::string(user); }
bool exists(const std::string& table) { return os::fileExists(table + ".dbf"); }
bool indexed(const std::string& table) { return os::fileExists(frame::indexFileOf(table)); }

void log(const std::string& line) {
  if (g_log)
    g_log(line);
  else
    std::cerr << line << '\n';
}

const std::vector<dbf::FieldSpec>& windowsStructure() {
  static const std::vector<dbf::FieldSpec> fields = {
      {"cTitulo", 'C', 64, 0}, {"nTop", 'N', 4, 0},    {"nLeft", 'N', 4, 0},   {"nBottom", 'N', 4, 0},
      {"nRight", 'N', 4, 0},   {"lIconic", 'L', 1, 0}, {"lZoomed", 'L', 1, 0}, {"nListBox", 'N', 2, 0}};
  return fields;
}

const std::vector<dbf::FieldSpec>& browsesStructure() {
  // Built once, at the first call. Some names look cut short because a DBF field name holds at
  // most ten characters.
  static const std::vector<dbf::FieldSpec> fields = [] {
    std::vector<dbf::FieldSpec> f = {{"cTitWndLB", 'C', 66, 0}};
    for (int i = 1; i <= kColumns; ++i) f.push_back({"nCol" + std::to_string(i), 'N', 4, 0});
    const std::vector<dbf::FieldSpec> rest = {
        {"cFaceName", 'C', 32, 0}, {"nWidth", 'N', 12, 6},    {"nHeight", 'N', 4, 0},    {"nEscapemen", 'N', 4, 0},
        {"nOrientati", 'N', 4, 0}, {"nWeight", 'N', 4, 0},    {"lBold", 'L', 1, 0},      {"lItalic", 'L', 1, 0},
        {"lUnderline", 'L', 1, 0}, {"lStrikeOut", 'L', 1, 0}, {"nCharSet", 'N', 4, 0},   {"nOutPrecis", 'N', 4, 0},
        {"nClipPreci", 'N', 4, 0}, {"nQuality", 'N', 4, 0},   {"nPitchFami", 'N', 12, 0}, {"nColor", 'N', 12, 0}};
    f.insert(f.end(), rest.begin(), rest.end());
    return f;
  }();
  return fields;
}

// A table open in a new area for the guard's life, silently; the area that was current comes back.
class Open {
 public:
  // The current area is noted before anything is opened, so the destructor can go back to it even
  // when the table is missing or cannot be opened. In both cases area() stays null, which callers
  // must check.
  Open(const std::string& table, bool exclusive) : previous_(dbf::currentAreaNumber()) {
    if (!exists(table)) return;
    if (frame::LNETUSE(table, exclusive, 1, {}, true, 1)) area_ = dbf::currentArea();
  }
  ~Open() {
    if (area_) (void)dbf::closeArea(area_->number());
    (void)dbf::selectArea(previous_);
  }
  // A copy would close the same area a second time.
  Open(const Open&) = delete;
  Open& operator=(const Open&) = delete;
  dbf::WorkArea* area() const { return area_; }

 private:
  int previous_;
  dbf::WorkArea* area_ = nullptr;
};

// NTXCONFBRW: both tags built anew.
bool reindex(std::string_view user) {
  bool ok = true;
  for (const auto& [table, tag] : {std::pair{windowsTable(user), "cTitulo"}, std::pair{browsesTable(user), "cTitWndLB"}}) {
    // The old index file goes before the table is opened, so the tag is built without it.
    if (indexed(table)) (void)os::eraseFile(frame::indexFileOf(table));
    Open open(table, true);
    // `ok` stands last so that the second table is still indexed after the first has failed. The
    // guard ends with each turn of the loop, closing one table before the next is opened.
    ok = open.area() && frame::LIB_INDEXDATA(tag, tag) && ok;
  }
  return ok;
}

double num(dbf::WorkArea& a, std::string_view name) { return a.fieldGet(a.fieldPos(name)).numberOr(0); }
bool logicalField(dbf::WorkArea& a, std::string_view name) { return a.fieldGet(a.fieldPos(name)).logicalOr(false); }

// The title is trimmed before the ordinal is added, so a padded and an unpadded title give the
// same key. "Clientes" with 1 gives "Clientes 1" and with 12 gives "Clientes12", both then padded
// to 66.
std::string browseKey(std::string_view title, int ordinal) {
  return base::padR(base::trim(std::string(title)) + base::padL(std::to_string(ordinal), 2), kBrowseKeyWidth);
}

// Seeks `key` or appends a row; the row is locked on success.
bool seekOrAppend(dbf::WorkArea& a, const std::string& key) {
  // When the row exists but cannot be locked the answer is false; appending instead would leave
  // two rows with one key.
  if (a.seek(Value(key), false) && a.found()) return a.rLock();
  return a.append();
}

// A column width as the four-digit field can keep it.
int storedWidth(int width, std::string_view title, int column) {
  // Three cases: 250 is kept as it is, 12000 becomes 9999 with a line in the log, and 40000
  // becomes 0 without one.
  if (width > 32767) return 0;
  if (width > kWidestColumn) {
    log("CnfLbx: la columna " + std::to_string(column) + " de \"" + base::trim(std::string(title)) + "\" mide " +
        std::to_string(width) + " pixels; se guarda como " + std::to_string(kWidestColumn));
    return kWidestColumn;
  }
  return width;
}

}  // namespace

// The tables come first because reindex opens them; the first failure ends the work with false.
bool CREARBASEDEDATOS() {
  const std::string user = frame::CCODUSER();
  if (!dbf::createTable(windowsTable(user) + ".dbf", windowsStructure())) return false;
  if (!dbf::createTable(browsesTable(user) + ".dbf", browsesStructure())) return false;
  return reindex(user);
}

// Makes sure of tables and indexes, then writes one row for the window and one for each browse,
// reusing the rows whose keys already exist. A table that cannot be opened or a row that cannot be
// locked ends it at once, while a failed field only turns the answer false and the rest is still
// written.
bool GUARDARDATOS(const WindowLayout& layout) {
  const std::string user = frame::CCODUSER();
  const std::string windows = windowsTable(user), browses = browsesTable(user);
  if (!exists(windows) || !exists(browses)) {
    if (!CREARBASEDEDATOS()) return false;
  } else if (!indexed(windows) || !indexed(browses)) {
    if (!reindex(user)) return false;
  }
  // Not counted as a failure; a row saved earlier under this title stays as it was.
  if (layout.rect.top < 0) return true;  // a window above the screen is not kept
  // Titles that agree in their first 64 characters share one row.
  const std::string title = base::padR(layout.title.substr(0, std::min<std::size_t>(layout.title.size(), kTitleWidth)), kTitleWidth);
  bool ok = true;
  {
    // The inner block closes the windows table before the browses table is opened.
    Open open(windows, false);
    dbf::WorkArea* a = open.area();
    if (!a || !seekOrAppend(*a, title)) return false;
    // The field is written before `ok` is looked at, so one failure does not keep the later fields
    // from being written.
    auto put = [&](std::string_view f, const Value& v) { ok = a->fieldPut(f, v) && ok; };
    put("cTitulo", Value(title));
    put("nTop", Value(layout.rect.top));
    put("nLeft", Value(layout.rect.left));
    // Bottom and right are stored inclusive: an exclusive bottom of 500 is kept as 499, and
    // readWindowLayout adds the one back.
    put("nBottom", Value(layout.rect.bottom - 1));
    put("nRight", Value(layout.rect.right - 1));
    put("lIconic", Value(layout.iconic));
    put("lZoomed", Value(layout.zoomed));
    // A window without browses is stored with 1, so the count is never 0.
    put("nListBox", Value(static_cast<int>(layout.browses.empty() ? 1 : layout.browses.size())));
    // Committed while the row is still locked, so the lock is not given up on unwritten data.
    ok = a->commit() && ok;
    (void)a->unlock();
  }
  Open open(browses, false);
  dbf::WorkArea* a = open.area();
  if (!a) return false;
  for (std::size_t n = 0; n < layout.browses.size(); ++n) {
    const BrowseLayout& b = layout.browses[n];
    const std::string key = browseKey(title, static_cast<int>(n + 1));
    if (!seekOrAppend(*a, key)) return false;
    auto put = [&](std::string_view f, const Value& v) { ok = a->fieldPut(f, v) && ok; };
    put("cTitWndLB", Value(key));
    for (std::size_t c = 0; c < b.widths.size() && c < kColumns; ++c)
      put("nCol" + std::to_string(c + 1), Value(storedWidth(b.widths[c], title, static_cast<int>(c + 1))));
    const LayoutFont& f = b.font;
    put("cFaceName", Value(f.face));
    // Width and height are stored with a minus whatever sign they came with: 16 and -16 both
    // become -16, and 0 stays 0. Reading hands them back in that form.
    put("nWidth", Value(-std::abs(f.width)));
    put("nHeight", Value(-std::abs(f.height)));
    put("nEscapemen", Value(f.escapement));
    put("nOrientati", Value(f.orientation));
    put("nWeight", Value(f.weight));
    // The flag alone is not enough: bold with a weight of 400 is stored as not bold, with 700 as
    // bold.
    put("lBold", Value(f.bold && f.weight > 400));
    put("lItalic", Value(f.italic));
    put("lUnderline", Value(f.underline));
    put("lStrikeOut", Value(f.strikeOut));
    put("nCharSet", Value(f.charSet));
    put("nOutPrecis", Value(f.outPrecision));
    put("nClipPreci", Value(f.clipPrecision));
    put("nQuality", Value(f.quality));
    put("nPitchFami", Value(f.pitchFamily));
    put("nColor", Value(f.colour));
    ok = a->commit() && ok;
    (void)a->unlock();
  }
  return ok;
}

AccountingWindowKind accountingWindowOf(std::string_view title) {
  // Trimmed because readWindowLayout passes the key padded to 64; the comparison is otherwise
  // exact, case included.
  const std::string t = base::trim(std::string(title));
  if (t == "Gestión de asientos") return AccountingWindowKind::Entries;
  if (t == "PLAN GENERAL CONTABLE") return AccountingWindowKind::Chart;
  return AccountingWindowKind::None;
}

bool isAccountingTitle(std::string_view title) { return accountingWindowOf(title) != AccountingWindowKind::None; }

std::optional<SavedWindow> readWindowLayout(std::string_view title, ScreenOrigin origin) {
  INITSTATICS();
  // Cleared before any early return, so after a failed read no browse layout or accounting place
  // of the previous window can be handed out.
  g_cache = Cache{};
  g_entries = AccountingCache{};
  g_chart = AccountingCache{};
  const std::string user = frame::CCODUSER();
  const std::string windows = windowsTable(user), browses = browsesTable(user);
  // Reading creates and reindexes nothing; only saving does that.
  if (!exists(windows) || !exists(browses) || !indexed(windows) || !indexed(browses)) return std::nullopt;
  const std::string key = base::padR(std::string(title.substr(0, std::min<std::size_t>(title.size(), kTitleWidth))), kTitleWidth);
  Open open(windows, false);
  dbf::WorkArea* a = open.area();
  if (!a || !a->seek(Value(key), false) || !a->found()) return std::nullopt;
  SavedWindow w;
  w.iconic = logicalField(*a, "lIconic");
  w.zoomed = logicalField(*a, "lZoomed");
  w.browses = static_cast<int>(num(*a, "nListBox"));
  // The table keeps bottom and right less one: one back on each side gives the saved rectangle.
  w.rect.top = static_cast<int>(num(*a, "nTop"));
  w.rect.left = static_cast<int>(num(*a, "nLeft"));
  w.rect.bottom = static_cast<int>(num(*a, "nBottom")) + 1;
  w.rect.right = static_cast<int>(num(*a, "nRight")) + 1;
  // From screen to client coordinates. Both edges move by the same amount, so the size is
  // unchanged: with an origin of 30, top 130 and bottom 430 become 100 and 400.
  w.rect.top -= origin.top;
  w.rect.bottom -= origin.top;
  w.rect.left -= origin.left;
  w.rect.right -= origin.left;
  // From here readNextBrowseLayout has a window to work on, starting at its first browse.
  g_cache.found = true;
  g_cache.title = key;
  g_cache.next = 1;
  g_cache.iconic = w.iconic;
  g_cache.zoomed = w.zoomed;
  if (const AccountingWindowKind kind = accountingWindowOf(key); kind != AccountingWindowKind::None) {
    AccountingCache& c = kind == AccountingWindowKind::Entries ? g_entries : g_chart;
    if (w.iconic || w.zoomed) {
      c.state = 2;
    } else {
      c.state = 1;
      // The order is top, left, width, height: left 10 and right 210 give a width of 200.
      c.place = {w.rect.top, w.rect.left, w.rect.right - w.rect.left, w.rect.bottom - w.rect.top};
    }
  }
  return w;
}

// Needs a successful readWindowLayout first, then one call for each browse in the order they were
// saved.
std::optional<BrowseLayout> readNextBrowseLayout(std::size_t columns) {
  INITSTATICS();
  if (!g_cache.found) return std::nullopt;
  // The ordinal moves on even if the row is then not found, so the next call looks for the next
  // browse.
  const std::string key = browseKey(g_cache.title, g_cache.next++);
  Open open(browsesTable(frame::CCODUSER()), false);
  dbf::WorkArea* a = open.area();
  if (!a || !a->seek(Value(key), false) || !a->found()) return std::nullopt;
  BrowseLayout b;
  // Gives as many widths as the caller has columns, up to 50.
  for (std::size_t c = 0; c < columns && c < kColumns; ++c)
    b.widths.push_back(static_cast<int>(num(*a, "nCol" + std::to_string(c + 1))));
  LayoutFont& f = b.font;
  f.face = base::trim(a->fieldGet(a->fieldPos("cFaceName")).textOr(""));
  // The one measure read with its fraction; its field has six decimals.
  f.width = num(*a, "nWidth");
  f.height = static_cast<int>(num(*a, "nHeight"));
  f.escapement = static_cast<int>(num(*a, "nEscapemen"));
  f.orientation = static_cast<int>(num(*a, "nOrientati"));
  f.weight = static_cast<int>(num(*a, "nWeight"));
  f.bold = logicalField(*a, "lBold");
  f.italic = logicalField(*a, "lItalic");
  f.underline = logicalField(*a, "lUnderline");
  f.strikeOut = logicalField(*a, "lStrikeOut");
  f.charSet = static_cast<int>(num(*a, "nCharSet"));
  f.outPrecision = static_cast<int>(num(*a, "nOutPrecis"));
  f.clipPrecision = static_cast<int>(num(*a, "nClipPreci"));
  f.quality = static_cast<int>(num(*a, "nQuality"));
  f.pitchFamily = static_cast<long>(num(*a, "nPitchFami"));
  f.colour = static_cast<long>(num(*a, "nColor"));
  return b;
}

LayoutCacheState layoutCacheState() {
  return {g_cache.found, g_cache.found ? base::trim(g_cache.title) : std::string(), g_cache.iconic, g_cache.zoomed};
}

// State 2 is passed on to the caller, with `place` left untouched.
int NCOORASIEN(AccountingPlace& place) {
  if (g_entries.state == 1) place = g_entries.place;
  return g_entries.state;
}

// Unlike NCOORASIEN, a window saved minimised or maximised answers 0 here, the same as none read.
int NCOORPGC(AccountingPlace& place) {
  if (g_chart.state != 1) return 0;
  place = g_chart.place;
  return 1;
}

bool NTXCONFBRW() {
  const std::string user = frame::CCODUSER();
  if (!exists(windowsTable(user)) || !exists(browsesTable(user))) return false;
  return reindex(user);
}

void DELCONFBRW(std::string_view user) {
  for (const std::string& table : {windowsTable(user), browsesTable(user)}) {
    if (exists(table)) (void)os::eraseFile(table + ".dbf");
    // Checked apart from the table, so an index left without its table is erased too.
    if (indexed(table)) (void)os::eraseFile(frame::indexFileOf(table));
  }
  // Forgets the window being restored, whichever user was named; the accounting places stay.
  g_cache = Cache{};
}

// Only the first call clears anything; later ones return at once, so readers can call it freely
// without losing the cache, until resetWindowLayouts lowers the flag.
void INITSTATICS() {
  if (g_cacheReady) return;
  g_cache = Cache{};
  g_entries = AccountingCache{};
  g_chart = AccountingCache{};
  g_cacheReady = true;
}

bool staticsReady() { return g_cacheReady; }

void setLayoutLog(std::function<void(const std::string&)> log) { g_log = std::move(log); }

void resetWindowLayouts() {
  g_cacheReady = false;
  g_cache = Cache{};
  g_entries = AccountingCache{};
  g_chart = AccountingCache{};
  // Log lines go to the standard error stream again.
  g_log = nullptr;
}

}  // namespace shell
