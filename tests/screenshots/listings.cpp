// The listing engine's destination question, as vaultcopy shows it: no printer, the file, spreadsheet
// and web destinations.
#include <stdlib.h>

#include <filesystem>
#include <string>

#include "frame/startup_settings.h"
#include "gui/modal.h"
#include "listings/engine.h"
#include "listings/registration.h"
#include "shots.h"

ZS_SCREENSHOTS(listings) {
  // The user's printer table is read from the start folder: a private one, left empty.
  char folder[] = "/tmp/listings-shots.XXXXXX";
  if (!::mkdtemp(folder)) return;
  frame::CPATHSTART(std::string(folder) + "/");
  listings::registerListingsFunctions();
  int destination = 0, margin = 0, copies = 1;
  std::string model = "001";
  gui::ScopedModalHandler handler(shots::saveAs("listings_destination", [](gui::ModalRun& run) { run.press(400); }));
  listings::SELDESTINO(listings::kAllDestinations, destination, false, model, margin, copies);
  std::error_code ignored;
  std::filesystem::remove_all(folder, ignored);
}
