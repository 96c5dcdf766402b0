// The favourites bar on the main frame (contract in favourites_frame.h).
#include "shell/favourites/favourites_frame.h"

#include <algorithm>

#include "controls/bars/tbar.h"
#include "controls/bars/tbtnbmp.h"
#include "controls/mdi/tmdi.h"
#include "shell/favourites/rbfav.h"
#include "shell/navigation/tcoverflow.h"

namespace shell {

namespace {

// Puts a favourites bar with two fixed entries on an MDI frame: a window chooser (nItem 1) and a
// group (nItem 2) that holds the mirrored buttons. Installing registers three callbacks: one
// builds the bar, one adds a button to the group, one rewrites buttons already there. The
// callbacks find the fixed entries by nItem, not by position, so those numbers must stay as
// CREAFAVORBAR sets them.
TRbFavItem* fixedItem(TRbFav& bar, int n) {
  for (auto& item : bar.aItems)
    if (item->nItem == n) return item.get();
  return nullptr;
}

}  // namespace

std::shared_ptr<TRbFav> CREAFAVORBAR(controls::TWindow& oFrame) {
  auto* frame = dynamic_cast<controls::TMdiFrame*>(&oFrame);
  if (!frame) return nullptr;
  auto bar = TRbFav::New(0, 0, 5000, 103, *frame, gui::kWhite, 6118749, nullptr, false);
  auto chooser = bar->InsertItem(1, "Carrusel pantallas", "carrusel", "WndPhoto()");
  chooser->nItem = 1;
  chooser->cToolTip = "Carrusel de pantallas";
  auto group = bar->InsertItem(2, "Favoritos Zarn QZ", "", "", true);
  group->nItem = 2;
  bar->GetCoors();
  // The frame's callback holds the bar weakly, so it does not keep the bar alive and does nothing
  // once the bar is gone.
  std::weak_ptr<TRbFav> weak = bar;
  frame->enableWindowChooser = [weak](bool on) {
    if (auto b = weak.lock())
      if (TRbFavItem* item = fixedItem(*b, 1)) {
        if (on) item->Enable();
        else item->Disable();
      }
  };
  // A chooserOpen already set is kept; one must exist before the call below, which uses its
  // answer.
  if (!frame->chooserOpen) frame->chooserOpen = [] { return LHAYCOVERFLOW(); };
  // The item follows the windows open now.
  frame->enableWindowChooser(controls::windowChooserEnabled(static_cast<int>(frame->children().size()),
                                                            frame->chooserOpen()));
  return bar;
}

void installFavouritesBar(bool lOn) {
  if (!lOn) {
    controls::TBar::setFavouritesFactory(nullptr);
    controls::setFavouritesMirror(nullptr);
    controls::setFavouritesUpdate(nullptr);
    return;
  }
  controls::TBar::setFavouritesFactory([](controls::TWindow& frame) -> std::shared_ptr<controls::TWindow> {
    return CREAFAVORBAR(frame);
  });
  controls::setFavouritesMirror([](controls::TWindow& favourites, const controls::FavouriteMirror& m) {
    auto* bar = dynamic_cast<TRbFav*>(&favourites);
    if (!bar) return;
    TRbFavItem* group = fixedItem(*bar, 2);
    if (!group) return;
    auto item = group->AddItem(m.cToolTip, m.cBitmap);
    // The action is copied into the closure because m is only a reference; an empty action makes
    // the click do nothing.
    item->bAction = [action = m.bAction](TRbFavItem&) {
      if (action) action();
    };
    item->nIDBtn = m.nId;
    item->cToolTipEx = m.cToolTipEx;
    item->cFoot = m.cFoot;
    item->lHorizontal = m.lHorizontal;
    group->layoutGroupItems();
    bar->GetCoors();
    bar->Refresh();
  });
  controls::setFavouritesUpdate([](controls::TWindow& favourites, const controls::FavouriteMirror& m) {
    auto* bar = dynamic_cast<TRbFav*>(&favourites);
    TRbFavItem* group = bar ? fixedItem(*bar, 2) : nullptr;
    // Id 0 identifies no button, so it updates nothing.
    if (!group || m.nId == 0) return;
    for (auto& item : group->aItems) {
      // The loop does not stop at the first match: every entry with this id is updated.
      if (item->nIDBtn != m.nId) continue;
      item->bAction = [action = m.bAction](TRbFavItem&) {
        if (action) action();
      };
      item->cToolTip = m.cToolTip;
      item->cToolTipEx = m.cToolTipEx;
      // An empty foot keeps the old text, whereas empty tooltips do overwrite.
      if (!m.cFoot.empty()) item->cFoot = m.cFoot;
    }
    group->layoutGroupItems();
    bar->GetCoors();
    bar->Refresh();
  });
}

}  // namespace shell
