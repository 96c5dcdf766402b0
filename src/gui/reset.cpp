// The reset of gui/'s process state.
#include "gui/reset.h"

#include "gui/application.h"
#include "gui/bitmap.h"
#include "gui/dialog_template.h"
#include "gui/modal.h"
#include "gui/sound.h"

namespace gui {

void resetForTests() {
  setModalHandler(nullptr);
  setSoundHook(nullptr);
  resetRegisteredDialogTemplates();
  clearResourceBitmaps();
  installPendingEventsHook();
}

}  // namespace gui
