// Pictures of the appearance store: the browse-style dialog with its sample browse, and the colours
// dialog in the classic look (with the browse look) and in the 2007 look (without it).
#include "base/registry.h"
#include "shell/settings/appearance_store.h"
#include "shell/settings/browse_style.h"
#include "shell/settings/colours_dialog.h"

#include "shots.h"

namespace {

ZS_SCREENSHOTS(appearance) {
  shell::BrowseLook look;
  {
    auto handler = gui::ScopedModalHandler(shots::saveAs("browse_style", [](gui::ModalRun& run) {
      run.press(shell::kStyleCancel);
    }));
    (void)shell::CONFIGBRW(look);
  }
  // The look is the program's answer; the one in place comes back afterwards.
  const base::Function* found = base::findFunction("LLOOK07");
  const base::Function previous = found ? *found : base::Function([](base::Args) { return base::Value(false); });
  for (bool look07 : {false, true}) {
    base::registerFunction("LLOOK07", base::Effects::None, [look07](base::Args) { return base::Value(look07); });
    shell::ColourRow row = shell::defaultColourRow("00");
    row.font = {"Tahoma", 0, -13, true, false};
    auto handler = gui::ScopedModalHandler(shots::saveAs(look07 ? "colours_2007" : "colours_classic",
                                                         [](gui::ModalRun& run) { run.press(shell::kColClose); }));
    (void)shell::BRWCOLORES(row);
  }
  base::registerFunction("LLOOK07", base::Effects::None, previous);
}

}  // namespace
