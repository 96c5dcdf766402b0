// The listing's progress dialog over the walk of the listing engine.
#include "listings/progress_dialog.h"

#include "controls/choices/tbutton.h"
#include "controls/kit/looks.h"
#include "controls/kit/tdialog.h"
#include "controls/kit/tsay.h"
#include "listings/engine.h"

namespace listings {

namespace {

controls::TDialog* g_dialog = nullptr;

void setLabel(controls::TDialog& dlg, int id, const std::string& text) {
  if (auto say = std::dynamic_pointer_cast<controls::TSay>(dlg.control(id))) say->SetText(text);
}

}  // namespace

controls::TDialog* listingProgressDialog() { return g_dialog; }

void showListingProgress(const ListingProgress& p) {
  if (!g_dialog) return;
  setLabel(*g_dialog, kProgressTitle, p.title);
  setLabel(*g_dialog, kProgressPage, p.page);
  setLabel(*g_dialog, kProgressElapsed, p.elapsed);
  setLabel(*g_dialog, kProgressTarget, p.target);
}

void runWithListingProgress(const std::function<void()>& walk) {
  controls::TWindow* main = controls::mainWindow();
  const bool mainWasEnabled = main && main->IsEnabled();
  if (mainWasEnabled) main->Disable();
  auto dlg = controls::TDialog::Resource(kListingProgressDialog, main);
  const ListingProgress& p = listingProgress();
  for (const auto& [id, text] : {std::pair{kProgressTitle, p.title}, std::pair{kProgressPage, p.page},
                                 std::pair{kProgressElapsed, p.elapsed}, std::pair{kProgressTarget, p.target}})
    controls::TSay::ReDefine(id, controls::TextSource(text), *dlg);
  controls::TButton::ReDefine(kProgressAbort, [] { ABORTAR(true); }, *dlg);
  dlg->modalInfo.kind = gui::ModalKind::Progress;
  bool done = false;
  // The close box stops the listing as the button does; only the end of the walk closes it.
  dlg->bValid = [&done] {
    if (!done) ABORTAR(true);
    return done;
  };
  controls::TDialog* raw = dlg.get();
  bool walked = false;
  dlg->bStart = [&] {
    g_dialog = raw;
    walked = true;
    walk();
    g_dialog = nullptr;
    done = true;
    raw->End(gui::IDOK);
  };
  dlg->Activate(true);
  g_dialog = nullptr;
  // A run that never displayed the dialog still lists: the walk is not lost.
  if (!walked) walk();
  if (mainWasEnabled) {
    main->Enable();
    main->SetFocus();
  }
}

}  // namespace listings
