// The rebuilding of the dictionary's indexes (contract in reindex.h).
#include "dictionary/reindex.h"

#include "base/text.h"
#include "controls/kit/tdialog.h"
#include "controls/kit/tfont.h"
#include "controls/kit/tsay.h"
#include "controls/labels/tmeter.h"
#include "dbf/workarea.h"
#include "frame/msgbox.h"
#include "frame/netuse.h"
#include "frame/system_routines.h"
#include "frame/wait_cursor.h"
#include "gui/application.h"
#include "os/file.h"
#include "os/winpath.h"

namespace dictionary {

namespace {

constexpr int kTitleSay = 90;
constexpr int kProgressSay = 91;
constexpr int kMeter = 100;

// The meter's total. It uses the same indexed test as the loop of DICTREINDEX, so a full rebuild
// ends with the meter at its end.
int indexedTableCount() {
  int n = 0;
  for (const DictionaryTable& t : dictionaryTables())
    if (t.indexed) ++n;
  return n;
}

// The modeless dialog of a rebuild; without it (no template) the rebuild still runs.
struct ReindexDialog {
  std::shared_ptr<controls::TDialog> oDlg;
  std::shared_ptr<controls::TSay> oSay;
  std::shared_ptr<controls::TMeter> oMeter;

  // The font, texts and meter are set up before activation. The dialog is modeless, so open()
  // returns and the rebuild runs while it is shown.
  void open() {
    oDlg = controls::TDialog::Resource("20151");
    oDlg->SetFont(controls::TFont::New(frame::CFONTNAME(), 0, frame::NFONTHSIZE()));
    (void)controls::TSay::ReDefine(kTitleSay, std::string("Creando índice"), *oDlg);
    oSay = controls::TSay::ReDefine(kProgressSay, std::string(), *oDlg);
    oMeter = controls::TMeter::ReDefine(kMeter, {}, indexedTableCount(), *oDlg);
    (void)oDlg->Activate(true, true);
    oMeter->Set(0);
  }
  // Emptying oDlg makes a second call do nothing.
  void close() {
    if (oDlg) (void)oDlg->End();
    oDlg.reset();
  }
};

}  // namespace

std::string dictionaryFolder(std::string_view cFolder) {
  return os::withFinalSeparator(base::allTrim(cFolder));
}

// The parts are simply joined, so the folder must already end in its separator: "DATOS\" and
// "CAMPOS" give "DATOS\CAMPOS.CDX".
std::string dictionaryIndexFile(std::string_view folder, std::string_view table) {
  return std::string(folder) + std::string(table) + ".CDX";
}

// The steps are chained through ok: the first failure skips the work that remains, but the area is
// still closed, the earlier selection restored and the meter moved. A table that cannot be opened
// returns before any of this, with the meter where it was.
bool TI_INDEXDATA(std::string_view cTable, std::string_view cFolder, const std::vector<DictionaryTag>& aTags,
                  controls::TMeter* oMeter, controls::TSay* oSay) {
  const std::string table = base::allTrim(cTable);
  const std::string path = std::string(cFolder) + table;
  // Taken before the opening, which makes the new table the current area.
  const int previous = dbf::currentAreaNumber();
  // The table first: its index goes only once no other workstation can be using it.
  if (!frame::LNETUSE(path, true, 1)) return false;
  dbf::WorkArea* area = dbf::currentArea();
  // A null area makes ok false here, and every later use of the pointer depends on ok or on its
  // own test.
  bool ok = area != nullptr && area->deleteAllTags();
  const std::string indexFile = dictionaryIndexFile(cFolder, table);
  // A damaged index file the engine could not attach is still on disk: it goes too.
  if (ok && os::fileExists(indexFile)) ok = os::eraseFile(indexFile);
  // Packing renumbers the records, so it comes before the tags are created and they are built over
  // the final numbers.
  if (ok) ok = area->pack();
  for (std::size_t i = 0; ok && i < aTags.size(); ++i) {
    const std::string name = base::allTrim(aTags[i].name);
    if (oSay) oSay->SetText(table + " Indice nº " + std::to_string(i + 1));
    frame::WaitCursor wait;
    ok = area->createTag(name, base::allTrim(aTags[i].key), kTagCondition);
  }
  // The close stands on the left of && so that it runs even when ok is already false; a failed
  // close turns the answer to false.
  if (area) ok = dbf::closeArea(area->number()) && ok;
  (void)dbf::selectArea(previous);
  if (oMeter) oMeter->Set(oMeter->nActual + 1);
  return ok;
}

// Only the presence of the file counts: an index file that lacks a tag is not reported, and lForce
// is the way to rebuild it.
std::vector<std::string> missingIndexFiles(std::string_view folder) {
  std::vector<std::string> missing;
  for (const DictionaryTable& t : dictionaryTables())
    if (t.indexed && !os::fileExists(dictionaryIndexFile(folder, t.name))) missing.push_back(t.name);
  return missing;
}

bool DICTREINDEX(std::string_view cFolder, bool lForce) {
  const std::string folder = dictionaryFolder(cFolder);
  if (!lForce && missingIndexFiles(folder).empty()) return true;

  ReindexDialog dialog;
  dialog.open();
  bool ok = true;
  for (const DictionaryTable& t : dictionaryTables()) {
    if (!t.indexed) continue;
    // The first failure ends the loop. Tables already done keep their new indexes and the later
    // ones are not touched.
    if (!TI_INDEXDATA(t.name, folder, t.tags, dialog.oMeter.get(), dialog.oSay.get())) {
      ok = false;
      break;
    }
  }
  // The message comes while the progress dialog is still open, so its last table and tag stay in
  // view behind it.
  if (!ok) frame::MsgStop(base::Value(kReindexFailedText), base::Value(kReindexFailedTitle));
  dialog.close();
  gui::runPendingEvents();
  gui::runPendingEvents();
  return ok;
}

}  // namespace dictionary
