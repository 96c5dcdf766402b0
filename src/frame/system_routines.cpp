// Font, hand cursor, current folder and short paths (contract in system_routines.h).
#include "frame/system_routines.h"

#include "base/text.h"
#include "controls/kit/tcontrol.h"
#include "frame/startup_settings.h"
#include "gui/cursors.h"
#include "gui/system_metrics.h"
#include "os/path.h"

namespace frame {

std::string CFONTNAME() { return gui::kDefaultGuiFontFace; }
int NFONTHSIZE() { return gui::kDefaultGuiFontHeight; }
int NFONTVSIZE() { return 0; }

bool OCURSORHAND(const std::shared_ptr<controls::TControl>& oControl, bool lRemove) {
  if (!oControl) return true;
  const std::string cls = oControl->className();
  if (cls != "TBTNBMP" && cls != "TBUTTON") return true;
  gui::setHandCursor(oControl->widget(), !lRemove && OHAND());
  return true;
}

bool OCURSORHAND(const std::vector<std::shared_ptr<controls::TControl>>& aControls, bool lRemove) {
  for (const auto& control : aControls) OCURSORHAND(control, lRemove);
  return true;
}

std::string GETCURRENTDIRECTORY() { return os::currentDirectory(); }

bool SETCURRENTDIRECTORY(std::string_view cPath) { return os::setCurrentDirectory(cPath); }

std::string GETPATHSHORT(std::string_view cPath) { return base::allTrim(os::shortPath(cPath)); }

}  // namespace frame
