// The integrity check of a folder's tables (contract in integrity.h).
#include "frame/integrity.h"

#include "controls/choices/tbutton.h"
#include "controls/kit/tdialog.h"
#include "controls/kit/tfont.h"
#include "controls/kit/tsay.h"
#include "frame/header_repair.h"
#include "frame/system_routines.h"
#include "gui/color.h"
#include "os/directory.h"
#include "os/winpath.h"

namespace frame {

namespace {

using gui::kDarkRed;
constexpr int kAccept = 400;
constexpr int kCancel = 401;

bool userAccepts() {
  auto dlg = controls::TDialog::Resource("20200");
  auto bold = controls::TFont::New(CFONTNAME(), 0, NFONTHSIZE(), false, true);
  for (int i = 0; i < 6; ++i)
    controls::TSay::ReDefine(90 + i, controls::TextSource(kIntegrityLines[i]), *dlg, {}, kDarkRed, gui::kNoColor,
                             false, bold);
  controls::TButton::ReDefine(kAccept, [raw = dlg.get()] { raw->End(kAccept); }, *dlg);
  controls::TButton::ReDefine(kCancel, [raw = dlg.get()] { raw->End(kCancel); }, *dlg, {}, {}, {}, true);
  return dlg->Activate(true) == kAccept;
}

}  // namespace

bool CHECKINTEGRITYDATA(std::string_view cFolder, bool lNoAsk) {
  if (!lNoAsk && !userAccepts()) return false;
  // An empty folder is the current one, never the root of the drive.
  const std::string folder = os::withFinalSeparator(cFolder.empty() ? std::string_view(".") : cFolder);
  for (const os::DirectoryEntry& entry : os::directory(folder + "*.dbf"))
    if (entry.size != 0) (void)REWRITETABLEINFO(folder + entry.name);
  return true;
}

}  // namespace frame
