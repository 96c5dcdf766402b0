// The window chooser (contract in wndphoto.h).
#include "shell/navigation/wndphoto.h"

#include <algorithm>
#include <string>
#include <vector>

#include "base/registry.h"
#include "controls/mdi/mdi_tabs_actions.h"
#include "controls/mdi/tmdi.h"
#include "controls/mdi/ttabex.h"
#include "gui/system_metrics.h"
#include "gui/tab_strip.h"
#include "shell/navigation/cover_pictures.h"
#include "shell/navigation/tcoverflow.h"

namespace shell {

namespace {

// Shows the open document windows as pictures in a carousel and brings the picked one forward.
// WNDPHOTO captures the windows, builds a child window with a TCoverFlow in it and keeps
// everything in one static Chooser. The carousel's callbacks call closeChooser, which ends that
// window; its valid clause runs releaseChooser, so the clean-up also happens when the window is
// closed directly. Document windows are held as plain pointers and are looked up among the frame's
// children before one gets the focus.
constexpr const char* kChooserTitle = "Seleccione una ventana";

struct Chooser {
  controls::TMdiFrame* frame = nullptr;
  std::shared_ptr<controls::TMdiChild> window;
  std::shared_ptr<TCoverFlow> carousel;
  std::vector<controls::TMdiChild*> windows;  // the window of each cover
  controls::TMdiChild* previous = nullptr;    // current before the chooser opened
  // Position among the children counted from 1; 0 when the active window was not one of them.
  int previousTab = 0;
  // Set while closeChooser ends the window, so a callback fired in between cannot start a second
  // close.
  bool closing = false;
};

Chooser& chooser() {
  static Chooser c;
  return c;
}

// Only addresses are compared and the child is never dereferenced, so a pointer to a window that
// has since been closed may be passed.
bool stillOpen(controls::TMdiFrame& frame, controls::TMdiChild* child) {
  if (!child) return false;
  const std::vector<controls::TMdiChild*> kids = frame.children();
  return std::find(kids.begin(), kids.end(), child) != kids.end();
}

void refreshChooserItem(controls::TMdiFrame& frame) {
  if (!frame.enableWindowChooser) return;
  // A frame without the chooserOpen hook counts as having no chooser open.
  const bool open = frame.chooserOpen && frame.chooserOpen();
  frame.enableWindowChooser(controls::windowChooserEnabled(static_cast<int>(frame.children().size()), open));
}

// What every end of the chooser does once: the carousel goes, the strip and the item come back.
void releaseChooser() {
  // The frame pointer stays set, because the valid clause still reads it right after this call.
  Chooser& c = chooser();
  if (c.carousel) (void)c.carousel->Destroy();
  c.carousel.reset();
  c.windows.clear();
  if (c.frame) c.frame->ReSize();
}

}  // namespace

controls::TMdiChild* chooserWindow() {
  Chooser& c = chooser();
  // A window closed directly leaves its pointer in the state, so being ended has to be tested as
  // well as being null.
  return c.window && !c.window->isEnded() ? c.window.get() : nullptr;
}

TCoverFlow* chooserCarousel() { return chooserWindow() ? chooser().carousel.get() : nullptr; }

void closeChooser(int nCover) {
  Chooser& c = chooser();
  if (!c.window || c.closing) return;
  controls::TMdiFrame* frame = c.frame;
  controls::TMdiChild* target = nullptr;
  // Covers count from 1: with three windows, cover 3 is index 2, while 0 or 4 leaves no target.
  // The lookup must come before End, which empties the list.
  if (nCover >= 1 && nCover <= static_cast<int>(c.windows.size()))
    target = c.windows[static_cast<std::size_t>(nCover - 1)];
  const int previousTab = c.previousTab;
  controls::TMdiChild* previous = c.previous;
  c.closing = true;
  // Moving the pointer out keeps the window alive until this function returns, while chooserWindow
  // already answers that none is open.
  std::shared_ptr<controls::TMdiChild> window = std::move(c.window);
  (void)window->End();  // its valid clause releases the carousel
  c.closing = false;
  if (!frame) return;
  if (!stillOpen(*frame, target)) target = stillOpen(*frame, previous) ? previous : nullptr;
  if (!target) {
    const std::vector<controls::TMdiChild*> kids = frame->children();
    if (!kids.empty()) {
      // The former position is fitted to the windows left: position 5 with three left gives the
      // third, and 0 gives the first.
      const int n = std::clamp(previousTab, 1, static_cast<int>(kids.size()));
      target = kids[static_cast<std::size_t>(n - 1)];
    }
  }
  if (target) target->SetFocus();
  frame->ReSize();
  refreshChooserItem(*frame);
}

bool WNDPHOTO(controls::TMdiFrame* frame) {
  if (!frame) frame = controls::GETWNDFRAME();
  if (!frame) return false;
  if (chooserWindow()) return false;  // one chooser at a time
  Chooser& c = chooser();
  // Drops what an earlier chooser left behind, such as the pointer to its ended window.
  c = Chooser{};
  c.frame = frame;
  if (!frame->chooserOpen) frame->chooserOpen = [] { return LHAYCOVERFLOW(); };

  // Multiplying before dividing keeps the integer result close: a screen 1920 wide gives 375, and
  // a height of 1080 gives 281. The covers below are 1.8 times that, 675 by 505.
  const int baseWidth = gui::getSystemMetrics(gui::SM_CXSCREEN) * 200 / 1024;
  const int baseHeight = gui::getSystemMetrics(gui::SM_CYSCREEN) * 200 / 768;

  if (frame->lMosaico) (void)controls::MOSAICO07(*frame, false);

  std::vector<controls::TMdiChild*> kids = frame->children();
  if (kids.empty()) {
    refreshChooserItem(*frame);  // nothing to choose from: the item is not left off
    return false;
  }
  if (frame->enableWindowChooser) frame->enableWindowChooser(false);
  // Must be read before the chooser's own window is created and activated.
  c.previous = frame->oWndActive;
  const auto at = std::find(kids.begin(), kids.end(), c.previous);
  c.previousTab = at == kids.end() ? 0 : static_cast<int>(at - kids.begin()) + 1;

  std::vector<gui::Bitmap> pictures;
  // Taken while the windows are still uncovered, and in the order of kids, so picture i belongs to
  // window i.
  for (controls::TMdiChild* child : kids) pictures.push_back(WNDCAPTURE(*child));

  // The tab strip of open windows hides while the chooser shows (a strip already gone hides nothing).
  if (frame->oTabs && frame->oTabs->strip()) frame->oTabs->strip()->Hide();
  const controls::Placement area = frame->clientArea();
  // The chooser becomes a child of the same frame; kids was filled earlier and so does not contain
  // it.
  c.window = controls::TMdiChild::New(0, 0, area.height, area.width, kChooserTitle, frame);
  c.window->SetColor(0, 0);
  c.window->bValid = [] {
    releaseChooser();
    // The chooser closing gives the favourites bar's item back; its own window is still among the
    // children while it validates its end, and a window closing leaves the item alone otherwise.
    const Chooser& ch = chooser();
    if (ch.frame && ch.frame->enableWindowChooser)
      ch.frame->enableWindowChooser(
          controls::windowChooserEnabled(static_cast<int>(ch.frame->children().size()) - 1, false));
    return true;
  };
  auto carousel = TCoverFlow::New(0, 0, std::max(1, c.window->nWidth()), std::max(1, c.window->nHeight()), *c.window);
  c.carousel = carousel;
  // Hidden while the covers are added and measured; shown once everything is in place.
  carousel->Hide();
  carousel->nCenterSeparation = 300;
  carousel->nCoverWidth = static_cast<int>(baseWidth * 1.8);
  carousel->nCoverHeight = static_cast<int>(baseHeight * 1.8);
  carousel->nMaxAnimaFrame = 2;
  carousel->nMaxCover = 4;
  carousel->lSpcAction = true;
  carousel->nSeparation = 40;
  carousel->SetColor(gui::kWhite, 0);
  carousel->bAction = [](TCoverFlow&, int nAt, int) { closeChooser(nAt); };
  carousel->bEscape = [](TCoverFlow&) { closeChooser(0); };
  c.window->oClient = carousel;
  // Going through chooserCarousel makes a resize that arrives during or after the close do
  // nothing.
  c.window->bResized = [](int w, int h) {
    if (TCoverFlow* cf = chooserCarousel()) {
      cf->Move(0, 0, w, h);
      cf->Resize();
    }
  };
  (void)c.window->Activate();

  // Must keep the order in which the covers are added, because closeChooser finds the window of
  // cover n at n - 1.
  c.windows = kids;
  for (std::size_t i = 0; i < kids.size(); ++i) carousel->AddCoverH(pictures[i], kids[i]->cCaption());
  carousel->Move(0, 0, std::max(1, c.window->nWidth()), std::max(1, c.window->nHeight()));
  carousel->Initialize();
  carousel->Resize();
  frame->ReSize();
  carousel->Show();
  carousel->SetFocus();
  refreshChooserItem(*frame);
  return true;
}

void registerWindowChooserFunctions() {
  using base::Args;
  using base::Value;
  base::registerFunction("WNDPHOTO", base::Effects::ShowsWindows, [](Args) { return Value(WNDPHOTO()); });
  base::registerFunction("LHAYCOVERFLOW", base::Effects::None, [](Args) { return Value(LHAYCOVERFLOW()); });
}

}  // namespace shell
