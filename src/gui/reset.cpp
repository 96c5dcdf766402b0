// The reset of gui/'s process state.
#include "gui/reset.h"

#include "gui/application.h"
#include "gui/bitmap.h"
#include "gui/dialog_template.h"
#include "gui/key_stroke.h"
#include "gui/modal.h"
#include "gui/sound.h"
#include "gui/visual_theme.h"

namespace gui {

void resetForTests() {
  setModalHandler(nullptr);
  setSoundHook(nullptr);
  resetRegisteredDialogTemplates();
  clearResourceBitmaps();
  installPendingEventsHook();
  setThemesAvailable(true);
  forgetKeyReleases();
}

}  // namespace gui
