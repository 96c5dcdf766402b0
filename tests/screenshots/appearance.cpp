// Pictures of the appearance store: the browse-style dialog with its sample browse.
#include "shell/browse_style.h"

#include "shots.h"

namespace {

ZS_SCREENSHOTS(appearance) {
  shell::BrowseLook look;
  auto handler = gui::ScopedModalHandler(shots::saveAs("browse_style", [](gui::ModalRun& run) {
    run.press(shell::kStyleCancel);
  }));
  (void)shell::CONFIGBRW(look);
}

}  // namespace
