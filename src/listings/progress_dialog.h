// The listing's progress dialog (resource 20044): the title, the page, the elapsed time and the
// target of the listing being made, and the button that stops it. The walk runs while the dialog is
// open, with the main window disabled so that nothing else is started meanwhile; the dialog shows
// what DLGLISTAR keeps (engine.h).
#pragma once

#include <functional>

namespace controls {
class TDialog;
}

namespace listings {

struct ListingProgress;

inline constexpr const char* kListingProgressDialog = "20044";
inline constexpr int kProgressTitle = 101;    // the listing's title
inline constexpr int kProgressPage = 102;     // the page, "--" for a file
inline constexpr int kProgressElapsed = 103;  // "mm:ss"
inline constexpr int kProgressTarget = 104;   // the printer, the file, "excel" or "Generando listado..."
inline constexpr int kProgressAbort = 551;    // stops the listing at the next record

// Runs `walk` inside the progress dialog, the main window disabled until it closes. The dialog is
// closed by the end of the walk only: closing it otherwise stops the listing as its button does.
void runWithListingProgress(const std::function<void()>& walk);
// The dialog while a walk runs; nullptr otherwise.
controls::TDialog* listingProgressDialog();
// Shows the progress in the open dialog (DLGLISTAR calls it at every change).
void showListingProgress(const ListingProgress& progress);

}  // namespace listings
