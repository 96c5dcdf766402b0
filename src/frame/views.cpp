// Views of open tables and their temporary tables (contract in views.h).
//
// Sections: state, aliases and ids, folders of queued tables, opening a view, closing a view.
#include "frame/views.h"

#include <algorithm>
#include <deque>
#include <map>

#include "base/text.h"
#include "dbf/openerror.h"
#include "dbf/tablefiles.h"
#include "dbf/workarea.h"
#include "frame/errorcode.h"
#include "frame/folders.h"
#include "frame/hooks.h"
#include "frame/msgbox.h"
#include "frame/netuse.h"
#include "frame/users_state.h"
#include "frame/wait_cursor.h"
#include "os/file.h"
#include "os/winpath.h"

namespace frame {

// ===========================================================================================
// State
// ===========================================================================================

namespace {

constexpr int kReservedHandles = 16;  // handles kept free of the views' count
constexpr int kTemporaryNames = 10000;  // QZ0 .. QZ9999 tried before a temporary table gives up

struct PendingEntry {
  bool temporary = false;
  std::string aliasBase;               // cFile, or cFile + user code for a temporary table
  std::string path;                    // folder + file name, no extension (ordinary entries)
  std::vector<std::string> indexes;    // index files (ordinary entries)
  bool exclusive = false;
  std::string driver;                  // the entry's driver; "" = the default
  std::string* aliasOut = nullptr;     // the caller's variable that receives the alias
  // Temporary entries:
  std::string folder;                  // folder of the QZn file
  std::string source;                  // alias, or the position of an earlier entry as digits
  bool keep = false;
  std::vector<std::string> keys;
};

struct ReusedArea {
  int view = 0;
  std::string alias;
  std::uint32_t recno = 0;
  int order = 0;
};

struct TemporaryTable {
  std::string path;   // file path without extension
  std::string alias;
};

struct ViewState {
  std::vector<PendingEntry> pending;
  bool ok = false;
  int currentView = 0;
  bool showMessages = false;
  std::map<std::string, int> counters;                    // NAME -> highest counter handed out
  std::vector<std::pair<int, std::string>> returned;      // {counter, NAME} given back, oldest first
  std::vector<OpenedTable> opened;
  std::vector<std::pair<int, std::vector<std::string>>> aliasArrays;  // {view, aliases}
  std::vector<ReusedArea> reused;
  std::vector<TemporaryTable> temporaries;
  std::deque<int> freedIds;                               // oldest first
  std::vector<int> usedIds;
  int openFiles = 0;
  int handlers = 0;
  std::string setAlias;                                   // SETALIAS, read by nothing
};

ViewState& state() {
  static ViewState s;
  return s;
}

bool sameText(std::string_view a, std::string_view b) { return base::upper(a) == base::upper(b); }

// "articulo" -> "Articulo": the first letter in capitals, the rest as written.
std::string firstCapital(std::string_view name) {
  std::string s(name);
  if (!s.empty()) s[0] = base::upperChar(s[0]);
  return s;
}

bool isNtx(std::string_view driver) { return base::upper(base::allTrim(driver)) == "DBFNTX"; }

std::string driverOf(const PendingEntry& e) { return e.driver.empty() ? DBSETDRIVER() : e.driver; }

bool allDigits(std::string_view s) {
  return !s.empty() && std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// Tag names of a temporary table's keys: "Tag" + entry + key while both are single digits (Tag11,
// Tag12); from 10 on an underscore keeps "Tag1_11" apart from "Tag11_1", within ten characters for
// up to 999 entries and keys.
std::string temporaryTagName(int entry, int key) {
  if (entry < 10 && key < 10) return "Tag" + std::to_string(entry) + std::to_string(key);
  return "Tag" + std::to_string(entry) + "_" + std::to_string(key);
}

}  // namespace

// ===========================================================================================
// Aliases and ids
// ===========================================================================================

int NENTORNO() {
  ViewState& s = state();
  int id = 0;
  if (!s.freedIds.empty()) {
    id = s.freedIds.front();
    s.freedIds.pop_front();
  } else {
    id = s.usedIds.empty() ? 1 : *std::max_element(s.usedIds.begin(), s.usedIds.end()) + 1;
  }
  s.usedIds.push_back(id);
  return id;
}

int CHANGEALIAS(std::string& cName) {
  ViewState& s = state();
  const std::string key = base::upper(base::allTrim(cName));
  const std::string base = cName;
  for (;;) {
    int counter = 0;
    auto lowest = s.returned.end();
    for (auto it = s.returned.begin(); it != s.returned.end(); ++it)
      if (it->second == key && (lowest == s.returned.end() || it->first < lowest->first)) lowest = it;
    if (lowest != s.returned.end()) {
      counter = lowest->first;
      s.returned.erase(lowest);
    } else {
      counter = ++s.counters[key];
    }
    const std::string alias = base + std::to_string(counter);
    // An area opened outside the views may hold the alias already: that counter stays taken.
    if (dbf::areaOf(alias) == nullptr) {
      cName = alias;
      return counter;
    }
  }
}

int NHANDLERS() { return state().handlers; }
int NHANDLERS(int n) { return state().handlers = n; }
int N_FILES_() { return state().openFiles; }
int NCHGFILES(int n) { return state().openFiles += n; }
std::vector<OpenedTable> A_ENTORNO_() { return state().opened; }
void SETALIAS(std::string_view value) { state().setAlias = std::string(value); }

std::vector<std::string> CALLINDEX(std::string_view cFile) {
  const std::string wanted = base::upper(base::allTrim(cFile));
  for (const std::string& text : AINDEXCHAIN()) {
    if (wanted.empty() || base::upper(base::left(text, static_cast<std::ptrdiff_t>(wanted.size()))) != wanted) continue;
    const std::size_t comma = text.find(',');
    std::vector<std::string> names;
    if (comma == std::string::npos) return names;
    for (const std::string& name : base::splitText(base::strTran(text.substr(comma + 1), " "), ","))
      if (!name.empty()) names.push_back(name);
    return names;
  }
  return {};
}

// ===========================================================================================
// Queueing
// ===========================================================================================

bool VIEWBEGIN(bool lSilent) {
  ViewState& s = state();
  s.pending.clear();
  s.ok = true;
  s.showMessages = !lSilent;
  return true;
}

bool VIEWADD(std::string_view cFile, std::string* cAlias, const std::vector<std::string>& aIndexes,
             std::string_view cMode, bool lConta, bool lAutoIndex, std::string_view cPath, bool lConta2,
             std::string_view cDriver) {
  PendingEntry e;
  e.aliasBase = base::allTrim(cFile);
  e.exclusive = base::upper(base::allTrim(cMode)) == "EXCLUSIVE";
  e.driver = base::allTrim(cDriver);
  e.aliasOut = cAlias;
  const std::vector<std::string> names = lAutoIndex ? CALLINDEX(cFile) : aIndexes;
  if (lConta2) lConta = true;
  std::string folder, suffix;
  if (!cPath.empty()) {
    folder = std::string(cPath);
  } else if (LDREMTAL()) {
    folder = "EMP" + CCODEMP() + "\\";
    suffix = CCODEMP();
  } else if (lConta) {
    folder = lConta2 ? CDBFCONTA2() : CDBFCONTA();
    if (!LNEWCONTA()) suffix = lConta2 ? CCODEMP2() : CCODEMP();
  } else {
    folder = CPATHDBF();
  }
  e.path = folder + e.aliasBase + suffix;
  for (const std::string& index : names) e.indexes.push_back(folder + base::allTrim(index) + suffix);
  state().pending.push_back(std::move(e));
  return true;
}

bool VIEWADDTEMP(std::string_view cFile, std::string* cAlias, std::string_view cSource, bool lKeep,
                 const std::vector<std::string>& aKeys, std::string_view cPath, std::string_view cDriver) {
  PendingEntry e;
  e.temporary = true;
  e.aliasBase = base::allTrim(cFile) + base::allTrim(CCODUSER());
  e.aliasOut = cAlias;
  e.source = base::allTrim(cSource);
  e.keep = lKeep;
  e.keys = aKeys;
  e.driver = base::allTrim(cDriver);
  if (!cPath.empty()) {
    e.folder = os::withFinalSeparator(cPath);
  } else if (LDREMTAL()) {
    e.folder = "EMP" + CCODEMP() + "\\";
  } else {
    e.folder = CPATHTMP();
  }
  state().pending.push_back(std::move(e));
  return true;
}

// ===========================================================================================
// Opening a view
// ===========================================================================================

namespace {

void giveCounterBack(int counter, const std::string& name) { state().returned.emplace_back(counter, name); }

void showOrdinaryFailure(int code, const std::string& path) {
  const std::string name = firstCapital(fileNameOf(path));
  const std::string folder = folderOf(path);
  switch (code) {
    case 2:
      MsgStop("No se ha encontrado el fichero que se intentaba abrir :" + name + ".dbf" + "\n\r" +
                  "Compruebe que este fichero exista en el directorio :" + folder,
              "Atención");
      break;
    case 3:
      MsgStop("El directorio :" + folder + " no existe o no es accesible." + "\n\r" +
                  "Compruebe los directorios de la Aplicación",
              "Atención");
      break;
    case 4: MsgStop(kTooManyFilesText, "Atención"); break;
    case 5:
    case 32: MsgInfo("Error en la apertura de ficheros.\n\rRevise los procesos abiertos", "Acceso denegado"); break;
    default: break;
  }
}

void showTemporaryFailure(int code, const std::string& folder) {
  if (code == 3)
    MsgStop("El directorio :" + folder + " no existe o no es accesible." + "\n\r" +
                "Compruebe los directorios de la aplicación",
            "Atención");
  else if (code == 5 || code == 32)
    MsgInfo("Error en la apertura de ficheros.\n\rRevise los procesos abiertos", "Acceso denegado");
}

// The open-error code of the engine's last failure, through the handler's decision; 0 when the
// handler would not absorb it.
int failureCode(bool create) { return noteOpenFailure(create) == ErrorDecisionKind::Absorbed ? NERRORCODE() : 0; }

struct Opened {
  std::string alias;
  std::string path;  // file path without extension
  int handles = 0;
  int counter = 0;
};

// An ordinary entry in a free area.
bool openOrdinary(const PendingEntry& e, Opened& out) {
  ViewState& s = state();
  std::string alias = e.aliasBase;
  const int counter = CHANGEALIAS(alias);
  dbf::UseOptions options;
  options.alias = alias;
  options.exclusive = e.exclusive;
  if (!dbf::useTable(e.path, options)) {
    if (dbf::WorkArea* area = dbf::areaOf(alias)) dbf::closeArea(area->number());
    giveCounterBack(counter, base::upper(e.aliasBase));
    const int code = failureCode(false);
    if (s.showMessages) showOrdinaryFailure(code, e.path);
    NERRORCODE(0);
    return false;
  }
  dbf::WorkArea* area = dbf::currentArea();
  int handles = 1;
  if (!e.indexes.empty()) {
    if (isNtx(driverOf(e))) {
      handles += static_cast<int>(e.indexes.size());
    } else {
      (void)area->setOrderNumber(1);
      handles += 1;
    }
  }
  (void)area->goTop();
  s.openFiles += handles;
  out = Opened{alias, e.path, handles, counter};
  return true;
}

// The alias the structure of a temporary entry comes from.
std::string sourceAlias(const PendingEntry& e, const std::vector<std::string>& aliasesSoFar) {
  if (allDigits(e.source)) {
    const std::size_t pos = static_cast<std::size_t>(std::stoul(e.source));
    return pos >= 1 && pos <= aliasesSoFar.size() ? aliasesSoFar[pos - 1] : std::string();
  }
  return e.source;
}

// A temporary entry: a free QZn name, created with the source's structure and opened exclusively.
bool openTemporary(const PendingEntry& e, int entryNumber, const std::vector<std::string>& aliasesSoFar,
                   Opened& out) {
  ViewState& s = state();
  const dbf::WorkArea* source = dbf::areaOf(sourceAlias(e, aliasesSoFar));
  if (!source) return false;
  const base::Value structure = source->structure();
  std::string alias = e.aliasBase;
  const int counter = CHANGEALIAS(alias);
  auto fail = [&] {
    giveCounterBack(counter, base::upper(e.aliasBase));
    return false;
  };
  for (int n = 0; n < kTemporaryNames; ++n) {
    const std::string path = e.folder + "QZ" + std::to_string(n);
    const std::string dbfPath = path + ".dbf";
    // A table left behind by an earlier run is erased; one that another program holds open stays
    // (the erase refuses it) and the next number is tried.
    if (os::fileExists(dbfPath)) {
      if (!dbf::eraseTable(dbfPath)) continue;
    } else {
      (void)os::eraseFile(path + ".cdx");
      (void)os::eraseFile(path + ".fpt");
    }
    if (os::fileExists(dbfPath)) continue;
    if (!dbf::createTable(dbfPath, structure)) {
      const int code = failureCode(true);
      if (s.showMessages) showTemporaryFailure(code, e.folder);
      NERRORCODE(0);
      return fail();
    }
    dbf::UseOptions options;
    options.alias = alias;
    options.exclusive = true;
    if (!dbf::useTable(path, options)) {
      // Another program took this number between our create and our open: try the next one.
      const int code = dbf::lastOpenError().code;
      if (code == 2 || code == 32) continue;
      (void)failureCode(false);
      NERRORCODE(0);
      return fail();
    }
    dbf::WorkArea* area = dbf::currentArea();
    int handles = 1;
    if (!e.keys.empty()) {
      handles += isNtx(driverOf(e)) ? static_cast<int>(e.keys.size()) : 1;
      for (std::size_t k = 0; k < e.keys.size(); ++k)
        (void)area->createTag(temporaryTagName(entryNumber, static_cast<int>(k) + 1), e.keys[k], ".NOT. DELETED()");
      (void)area->setOrderNumber(1);
    }
    (void)area->goTop();
    s.openFiles += handles;
    if (!e.keep) s.temporaries.push_back(TemporaryTable{path, alias});
    out = Opened{alias, path, handles, counter};
    return true;
  }
  return fail();
}

// Closes one table of the opened list and settles its bookkeeping.
void closeOpened(const OpenedTable& t) {
  ViewState& s = state();
  if (dbf::WorkArea* area = dbf::areaOf(t.alias)) dbf::closeArea(area->number());
  s.openFiles -= t.handles;
  const bool temporary = std::any_of(s.temporaries.begin(), s.temporaries.end(),
                                     [&](const TemporaryTable& tt) { return sameText(tt.alias, t.alias); });
  if (temporary)
    (void)TMPERASE(t.alias);
  else
    giveCounterBack(t.counter, t.name);
}

}  // namespace

bool LVIEWEND(std::vector<std::string>* aAliases, int nReuseView) {
  ViewState& s = state();
  WaitCursor wait;
  const int previousArea = dbf::currentAreaNumber();
  std::vector<std::string> aliases;
  const std::vector<PendingEntry> entries = s.pending;
  for (std::size_t i = 0; i < entries.size() && s.ok; ++i) {
    const PendingEntry& e = entries[i];
    if (s.handlers > 0 && s.openFiles > s.handlers - kReservedHandles) {
      MsgAlert(kTooManyFilesText, "Atención");
      s.ok = false;
      break;
    }
    if (!e.temporary && nReuseView > 0) {
      auto same = std::find_if(s.opened.begin(), s.opened.end(), [&](const OpenedTable& t) {
        return t.view == nReuseView && sameText(t.path, e.path);
      });
      if (same != s.opened.end()) {
        if (dbf::WorkArea* area = dbf::areaOf(same->alias)) {
          s.reused.push_back(ReusedArea{s.currentView, same->alias, area->recNo(), area->orderNumber()});
          aliases.push_back(same->alias);
          if (e.aliasOut) *e.aliasOut = same->alias;
          continue;
        }
      }
    }
    Opened opened;
    const bool done = e.temporary ? openTemporary(e, static_cast<int>(i) + 1, aliases, opened)
                                  : openOrdinary(e, opened);
    if (!done) {
      s.ok = false;
      break;
    }
    aliases.push_back(opened.alias);
    if (e.aliasOut) *e.aliasOut = opened.alias;
    s.opened.push_back(OpenedTable{s.currentView, opened.alias, opened.path, opened.handles, opened.counter,
                                   base::upper(e.aliasBase)});
  }
  if (aAliases) *aAliases = aliases;
  if (s.ok && !aliases.empty()) {
    if (dbf::WorkArea* first = dbf::areaOf(aliases.front())) (void)dbf::selectArea(first->number());
  } else {
    (void)dbf::selectArea(previousArea);
  }
  return s.ok;
}

int NOPENVIEW(std::vector<std::string>* aAliases, int nReuseView) {
  ViewState& s = state();
  const bool fromFreed = !s.freedIds.empty();
  const int id = NENTORNO();
  s.currentView = id;
  std::vector<std::string> aliases;
  const bool ok = LVIEWEND(&aliases, nReuseView);
  s.pending.clear();
  if (aAliases) *aAliases = aliases;
  if (!ok) {
    // Close what this view opened, put back what it re-used, and free its id again.
    const int previousArea = dbf::currentAreaNumber();
    std::vector<OpenedTable> mine;
    for (const OpenedTable& t : s.opened)
      if (t.view == id) mine.push_back(t);
    s.opened.erase(std::remove_if(s.opened.begin(), s.opened.end(), [&](const OpenedTable& t) { return t.view == id; }),
                   s.opened.end());
    for (const OpenedTable& t : mine) closeOpened(t);
    s.reused.erase(std::remove_if(s.reused.begin(), s.reused.end(), [&](const ReusedArea& r) { return r.view == id; }),
                   s.reused.end());
    s.usedIds.erase(std::remove(s.usedIds.begin(), s.usedIds.end(), id), s.usedIds.end());
    if (fromFreed) s.freedIds.push_front(id);
    (void)dbf::selectArea(previousArea);
    s.currentView = 0;
    return 0;
  }
  if (aAliases) s.aliasArrays.emplace_back(id, aliases);
  s.currentView = 0;
  return id;
}

// ===========================================================================================
// Closing a view
// ===========================================================================================

bool TMPERASE(std::string_view cAlias) {
  ViewState& s = state();
  auto it = std::find_if(s.temporaries.begin(), s.temporaries.end(),
                         [&](const TemporaryTable& t) { return sameText(t.alias, cAlias); });
  if (it == s.temporaries.end()) return false;
  const TemporaryTable t = *it;
  s.temporaries.erase(it);
  if (dbf::WorkArea* area = dbf::areaOf(t.alias)) dbf::closeArea(area->number());
  for (const char* ext : {".Dbf", ".Fpt", ".Ntx", ".Mdx", ".Cdx"}) (void)os::eraseFile(t.path + ext);
  return !os::fileExists(t.path + ".Dbf");
}

bool RESTOREVIEW(int nView, std::vector<std::vector<std::string>>* aOut) {
  ViewState& s = state();
  if (nView <= 0 || std::find(s.usedIds.begin(), s.usedIds.end(), nView) == s.usedIds.end()) return false;
  for (auto it = s.aliasArrays.begin(); it != s.aliasArrays.end();) {
    if (it->first == nView) {
      if (aOut) aOut->push_back(it->second);
      it = s.aliasArrays.erase(it);
    } else {
      ++it;
    }
  }
  std::vector<OpenedTable> mine;
  for (const OpenedTable& t : s.opened)
    if (t.view == nView) mine.push_back(t);
  s.opened.erase(std::remove_if(s.opened.begin(), s.opened.end(), [&](const OpenedTable& t) { return t.view == nView; }),
                 s.opened.end());
  for (const OpenedTable& t : mine) closeOpened(t);
  for (auto it = s.reused.begin(); it != s.reused.end();) {
    if (it->view == nView) {
      if (dbf::WorkArea* area = dbf::areaOf(it->alias)) {
        (void)area->setOrderNumber(it->order);
        (void)area->goTo(it->recno);
      }
      it = s.reused.erase(it);
    } else {
      ++it;
    }
  }
  s.usedIds.erase(std::remove(s.usedIds.begin(), s.usedIds.end(), nView), s.usedIds.end());
  s.freedIds.push_back(nView);
  return true;
}

void resetViews() { state() = ViewState{}; }

}  // namespace frame
