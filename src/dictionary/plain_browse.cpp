// The plain browse of the current table (contract in plain_browse.h).
#include "dictionary/plain_browse.h"

#include <algorithm>
#include <string>
#include <vector>

#include "base/registry.h"
#include "controls/browse/table_source.h"
#include "controls/browse/twbrowse.h"
#include "controls/choices/tbutton.h"
#include "controls/kit/tdialog.h"
#include "dbf/workarea.h"

namespace dictionary {

void TI_BROWSE(std::string_view cTitle) {
  dbf::WorkArea* area = dbf::currentArea();
  if (area == nullptr) return;
  // names and sizes run in parallel, one entry per field in field order; the browse pairs them by
  // position.
  std::vector<std::string> names;
  std::vector<int> sizes;
  for (int i = 1; i <= area->fieldCount(); ++i) {
    names.push_back(area->fieldName(i));
    // A column takes 8 pixels for each character of the longer of the field and its name, and at
    // least 40. A field of 3 named "COD" gives 24 and so gets 40; one of 20 gets 160.
    sizes.push_back(std::max(40, 8 * std::max(area->fieldLen(i), static_cast<int>(area->fieldName(i).size()))));
  }
  auto source = std::make_shared<controls::TableSource>(area->number(), names);
  auto oDlg = controls::TDialog::New(3, 3, 26, 79, cTitle);
  // Wide enough for "Imprimir" in the dialog font with the button's margins.
  constexpr int kButtonWidth = 48;
  auto oBrw = controls::TWBrowse::New(1, 1, 284, 137, source, names, sizes, *oDlg);
  // The number is kept by value for the print handler, which looks the area up again when it is
  // clicked.
  const int nArea = area->number();
  (void)controls::TButton::New(
      15, 2, "&Salir", *oDlg, [raw = oDlg.get()] { (void)raw->End(); }, kButtonWidth, 12);
  (void)controls::TButton::New(
      15, 12, "&Imprimir", *oDlg,
      [nArea, brw = oBrw.get()] {
        // Another area may be current by the time of the click, so the table is selected again
        // first; if that fails, nothing is printed.
        if (!dbf::selectArea(nArea)) return;
        std::vector<base::Value> args;
        (void)base::tryCallFunction("TI_REPORT", args);
        brw->Refresh();
      },
      kButtonWidth, 12);
  (void)oDlg->Activate(false);
}

}  // namespace dictionary
