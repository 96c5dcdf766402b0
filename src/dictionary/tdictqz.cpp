// The dictionary object: creation, the open set and its end (contract in tdictqz.h). The structure
// conversion and the checks against the files are in tdictqz_checks.cpp.
#include "dictionary/tdictqz.h"

#include "base/text.h"
#include "controls/kit/twindow.h"
#include "dbf/workarea.h"
#include "dictionary/reindex.h"
#include "frame/msgbox.h"
#include "frame/views.h"
#include "os/file.h"

namespace dictionary {

namespace {

// The one copy, reachable outside this file only through dictionaryClassData(). That function
// hands out a reference, so a change made through it is seen at once by each dictionary object.
DictionaryClassData g_classData;

// The folder of the set: the given one with its final "\"; the current folder when none is given,
// so that an installation without a report folder never reaches the root of the drive.
std::string reportFolder(std::string_view cPath) {
  const std::string folder = dictionaryFolder(cPath);
  return folder.empty() ? std::string(".\\") : folder;
}

}  // namespace

DictionaryClassData& dictionaryClassData() { return g_classData; }

// Assigning a fresh value drops the shared pointers and the aliases. It closes no view: an object
// that has the set open keeps its nEntorno.
void resetDictionaryClassData() { g_classData = DictionaryClassData(); }

std::shared_ptr<TDictQZ> TDictQZ::New(std::string_view cPath, bool lDebug) {
  // The constructor is protected, so std::make_shared could not reach it.
  std::shared_ptr<TDictQZ> object(new TDictQZ());
  object->initialize(cPath, lDebug);
  return object;
}

void TDictQZ::initialize(std::string_view cPath, bool lDebug) {
  const int previous = dbf::currentAreaNumber();
  DictionaryClassData& data = dictionaryClassData();
  data.lDebug = lDebug;
  // The flags are shared, so creating any dictionary object clears them for the others too.
  data.alOpen.fill(false);

  data.cPath = reportFolder(cPath);
  // The folder is tested and made without its final "\", which is added only afterwards: "C:\X\"
  // gives "C:\X\TEMP", then "C:\X\TEMP\".
  data.cTempPath = data.cPath + "TEMP";
  if (!os::folderExists(data.cPath)) (void)os::makeFolders(data.cPath);
  if (!os::folderExists(data.cTempPath)) (void)os::makeFolders(data.cTempPath);
  data.cTempPath += "\\";

  if (cTitle.empty()) cTitle = "Diccionario";

  // Must run before Reindex, because a converted table loses its index file. Outside debug mode
  // the check is skipped and converted is false.
  const bool converted = data.lDebug && CheckStruct();
  (void)Reindex(converted);
  (void)dbf::selectArea(previous);
}

bool TDictQZ::openSet(bool lRelTabExclusive, bool lInformesExclusive) {
  DictionaryClassData& data = dictionaryClassData();
  frame::VIEWBEGIN();
  const std::vector<std::string>& names = setTableNames();
  for (std::size_t i = 0; i < names.size(); ++i) {
    // SetTable counts from 1 in the order of the names, so i = 0 is value 1; alias() does the
    // reverse.
    const SetTable table = static_cast<SetTable>(i + 1);
    const bool exclusive = (table == SetTable::RelTab && lRelTabExclusive) ||
                           (table == SetTable::Informes && lInformesExclusive);
    frame::VIEWADD(names[i], nullptr, {names[i]}, exclusive ? "EXCLUSIVE" : "", false, false, data.cPath);
  }
  std::vector<std::string> aliases;
  const int view = frame::NOPENVIEW(&aliases);
  // Nothing is stored on failure, so nEntorno and the shared aliases keep what they held.
  if (view == 0) return false;
  nEntorno = view;
  data.aDbfs = aliases;
  return true;
}

bool TDictQZ::Activate(std::string_view /*cMode*/, bool lRelTabExclusive, bool lInformesExclusive) {
  const int previous = dbf::currentAreaNumber();
  // An area still open from this object's own view would stand in the way of the exclusive open.
  if (lRelTabExclusive && nEntorno != 0) {
    (void)frame::RESTOREVIEW(nEntorno);
    nEntorno = 0;
    dictionaryClassData().aDbfs.clear();
  }
  const bool opened = openSet(lRelTabExclusive, lInformesExclusive);
  if (opened) {
    if (!lAbierto) {
      lAbierto = true;
      if (dictionaryClassData().lShowWindow) ShowWindow();
    }
  } else if (lRelTabExclusive) {
    frame::MsgStop(base::Value(kExclusiveFailedText), base::Value("Atención"));
    (void)openSet(false, lInformesExclusive);
    // The next Activate that succeeds counts as a first open again.
    lAbierto = false;
  }
  (void)dbf::selectArea(previous);
  // Still false after the shared reopening, so a caller that needs RelTab exclusively knows to
  // stop.
  return opened;
}

// Each part is tested, ended and then cleared, so a second call does nothing.
void TDictQZ::End() {
  if (oMainTree) (void)oMainTree->End();
  oMainTree.reset();
  if (oWnd) (void)oWnd->End();
  oWnd.reset();
  if (nEntorno != 0) (void)frame::RESTOREVIEW(nEntorno);
  nEntorno = 0;
  lAbierto = false;
}

bool TDictQZ::Reindex(bool lForce) { return DICTREINDEX(dictionaryClassData().cPath, lForce); }

std::string TDictQZ::alias(SetTable table) {
  const std::vector<std::string>& aliases = dictionaryClassData().aDbfs;
  // A value of 0 would wrap to a huge index, which the range test below turns into "".
  const std::size_t i = static_cast<std::size_t>(table) - 1;
  return i < aliases.size() ? aliases[i] : std::string();
}

}  // namespace dictionary
