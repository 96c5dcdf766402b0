// The import of the tables of a folder (contract in import_dialog.h).
#include "dictionary/import_dialog.h"

#include <memory>

#include "base/text.h"
#include "controls/browse/browse_bitmaps.h"
#include "controls/browse/browse_source.h"
#include "controls/browse/twbrowse.h"
#include "controls/choices/tbutton.h"
#include "controls/kit/tdialog.h"
#include "controls/labels/tmeter.h"
#include "dbf/workarea.h"
#include "dictionary/dictionary_window.h"
#include "dictionary/table_structure.h"
#include "dictionary/tdictqz.h"
#include "frame/msgbox.h"
#include "gui/bitmap.h"
#include "gui/brush.h"
#include "gui/common_dialogs.h"
#include "gui/device_context.h"
#include "os/directory.h"

namespace dictionary {

namespace {

using base::Value;

// Lets the user choose a folder, tick its table files and import the ticked ones. ImportTables
// owns the one list of lines that the rest works on: importLines fills it, the double click and
// the tick buttons change it, and importTicked reads it when button 400 runs. The browse shows
// rows that lineRows builds from that list, so a changed tick appears only once the source is
// rebuilt. The tick pictures are registered before the first lineRows call, which looks them up by
// name.
constexpr int kTablesSlot = 1;

// The tick pictures of the list, drawn once under their resource names: a framed box, with a check
// mark when ticked.
void registerTickPictures() {
  // The loop below registers TD_CHECKED last, so finding it means both pictures are there.
  if (gui::findResourceBitmap("TD_CHECKED")) return;
  for (const bool ticked : {false, true}) {
    gui::Bitmap picture(13, 13, gui::rgb(255, 255, 255));
    {
      // The inner block ends the device context before the bitmap it draws on is moved into the
      // registry.
      gui::DeviceContext dc(picture);
      dc.frameRect({0, 0, 13, 13}, gui::Brush::solid(gui::rgb(128, 128, 128)));
      if (ticked) {
        // The mark: down from (3,6) to (5,8), then up to (9,4), three pixels thick.
        for (int t = 0; t < 3; ++t) {
          // t shifts the stroke down a pixel each pass: it starts at (3,5), (3,6), then (3,7).
          // Both strokes share the pixel at x = 5, so the mark has no gap.
          for (int i = 0; i <= 2; ++i) dc.setPixel(3 + i, 5 + i + t, gui::rgb(0, 0, 0));
          for (int i = 0; i <= 4; ++i) dc.setPixel(5 + i, 7 - i + t, gui::rgb(0, 0, 0));
        }
      }
    }
    gui::registerResourceBitmap(ticked ? "TD_CHECKED" : "TD_UNCHECKED", std::move(picture));
  }
}

// Rows keep the order of lines, so browse row n is lines[n - 1]; the double click relies on this.
Value lineRows(const std::vector<ImportLine>& lines) {
  base::Array rows;
  for (const ImportLine& line : lines) {
    const controls::BitmapDescriptor tick = controls::XLOADBITMAP(line.lTicked ? "TD_CHECKED" : "TD_UNCHECKED");
    rows.push_back(Value::makeArray({controls::descriptorValue(tick), Value(line.cFile)}));
  }
  return Value::makeArray(std::move(rows));
}

}  // namespace

std::vector<ImportLine> importLines(std::string_view cFolder) {
  std::vector<ImportLine> lines;
  for (const os::DirectoryEntry& entry : os::directory(std::string(cFolder) + "*.Dbf"))
    lines.push_back({entry.name, true});
  return lines;
}

int importTicked(std::string_view cFolder, const std::vector<ImportLine>& aLines, const std::function<void(int)>& onStep) {
  int added = 0;
  int n = 0;
  for (const ImportLine& line : aLines) {
    // Unticked lines count as steps too: with three lines and only the second ticked, onStep gets
    // 1, 2 and 3 while the result is at most 1.
    ++n;
    if (line.lTicked && DoImport(std::string(cFolder) + line.cFile)) ++added;
    if (onStep) onStep(n);
  }
  return added;
}

bool ImportTables() {
  std::string folder = gui::chooseFolder("Seleccione directorio", "C:\\");
  if (folder.empty()) return false;
  if (folder.back() != '\\') folder += "\\";
  std::vector<ImportLine> lines = importLines(folder);
  if (lines.empty()) {
    (void)frame::MsgStop(Value(kNoTablesInFolderText + folder), Value("Atención"));
    return false;
  }

  registerTickPictures();
  auto source = controls::ArraySource::fromValue(lineRows(lines));
  auto dlg = controls::TDialog::Resource(std::to_string(kImportDialog), nullptr,
                                         "Seleccione ficheros a importar. Directorio" + folder);
  controls::TDialog* d = dlg.get();
  auto browse = controls::TWBrowse::ReDefine(kImportBrowse, source, {"", "Fichero"}, {15, 200}, *dlg);
  double done = 0;
  auto meter = controls::TMeter::ReDefine(kImportMeter, controls::SetGet(done), static_cast<double>(lines.size()), *dlg);
  // The position is read before the source is replaced and restored afterwards, so a tick change
  // does not lose the user's row.
  auto show = [&, b = browse.get()] {
    const long at = b->nAt();
    b->SetSource(controls::ArraySource::fromValue(lineRows(lines)));
    b->Refresh();
    if (at > 0) b->GoToRow(at);
  };
  browse->bLDblClick = [&, b = browse.get()](int, int, unsigned) {
    const long at = b->nAt();
    // nAt counts from 1, so row 1 is lines[0]; a position outside the list is ignored.
    if (at < 1 || at > static_cast<long>(lines.size())) return;
    lines[static_cast<std::size_t>(at - 1)].lTicked = !lines[static_cast<std::size_t>(at - 1)].lTicked;
    show();
  };
  auto tickAll = [&](bool on) {
    for (ImportLine& line : lines) line.lTicked = on;
    show();
  };
  std::vector<std::shared_ptr<controls::TButton>> buttons;
  buttons.push_back(controls::TButton::ReDefine(kImportAll, [tickAll] { tickAll(true); }, *dlg));
  buttons.push_back(controls::TButton::ReDefine(kImportNone, [tickAll] { tickAll(false); }, *dlg));
  buttons.push_back(controls::TButton::ReDefine(400, [&, d, b = browse.get()] {
    // The vector is captured by reference and read at the click, so buttons 401 and 402, added
    // further down, are disabled too.
    for (auto& button : buttons) button->Disable();
    b->GoTop();
    b->SetFocus();
    b->Disable();
    meter->SetTotal(static_cast<double>(lines.size()));
    (void)importTicked(folder, lines, [&](int n) {
      b->GoDown();
      meter->Set(n);
    });
    d->End(gui::IDOK);
  }, *dlg));
  buttons.push_back(controls::TButton::ReDefine(401, [d] { d->End(gui::IDCANCEL); }, *dlg, {}, {}, {}, true));
  buttons.push_back(controls::TButton::ReDefine(402, [d] { d->End(gui::IDCANCEL); }, *dlg));
  // The handlers refer to this function's locals, so they must not run after it returns.
  dlg->Activate(true);
  // Runs after a cancel too; the null test covers Tablas not being open.
  if (dbf::WorkArea* tablas = dbf::areaOf(TDictQZ::alias(SetTable::Tablas))) (void)tablas->goTop();
  refreshDictionaryWindow(kTablesSlot);
  return true;
}

}  // namespace dictionary
