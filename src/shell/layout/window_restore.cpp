// Windows and dialogs that open as the user left them (contract in window_restore.h).
#include "shell/layout/window_restore.h"

#include "base/registry.h"
#include "base/text.h"
#include "base/value.h"
#include "gui/cursors.h"
#include "gui/window_icon.h"
#include "shell/layout/window_layout_save.h"
#include "shell/layout/window_layouts.h"

namespace shell {

namespace {

using base::Value;

// The MDI client's client rectangle as {top, left, bottom, right}; all 0 without a frame.
gui::Rect mdiClientRect() {
  controls::TMdiFrame* frame = controls::GETWNDFRAME();
  // The client window and its widget are tested as well as the frame, so a frame still without
  // either answers 0 on each side.
  if (!frame || !frame->oWndClient || !frame->oWndClient->widget()) return {};
  return {0, 0, frame->oWndClient->nHeight(), frame->oWndClient->nWidth()};
}

// Falls back on the application's frame when the caller names none. The result can be null and
// still belongs to the frame, so it must not be deleted or kept beyond it.
controls::TWindow* clientOf(controls::TMdiFrame* frame) {
  if (!frame) frame = controls::GETWNDFRAME();
  return frame ? frame->oWndClient.get() : nullptr;
}

// The place read for an accounting window into {top, left, width, height} by name.
Value accountingPlaceByName(base::Args a, int (*read)(AccountingPlace&)) {
  AccountingPlace place;
  const int answer = read(place);
  // The caller's array is replaced whole, and only on answer 1; after 0 or 2 it keeps its old
  // contents, so the answer has to be looked at first.
  if (answer == 1 && !a.empty() && a[0].isArray())
    *a[0].array() = {Value(place.top), Value(place.left), Value(place.width), Value(place.height)};
  return Value(answer);
}

}  // namespace

// Each call measures the client anew, so the four sides follow a resize of the frame.
int NMDITOP() { return mdiClientRect().top; }
int NMDILEFT() { return mdiClientRect().left; }
int NMDIBOTTOM() { return mdiClientRect().bottom; }
int NMDIRIGHT() { return mdiClientRect().right; }

std::shared_ptr<controls::TMdiChild> CONFMDICHILDNEW(int nTop, int nLeft, int nBottom, int nRight, std::string_view cTitle,
                                                     controls::TMdiFrame* oWnd, const gui::Bitmap* oIcon) {
  // Read for accounting titles too: the read stores their place for NCOORASIEN and NCOORPGC,
  // restarts the browse ordinal and fills the cache CONFACTIVMDICHILD looks at.
  const std::optional<SavedWindow> saved = readWindowLayout(cTitle, screenOriginOf(clientOf(oWnd)));
  if (saved && !saved->iconic && !saved->zoomed && !isAccountingTitle(cTitle)) {
    nTop = saved->rect.top;
    nLeft = saved->rect.left;
    nBottom = saved->rect.bottom;
    nRight = saved->rect.right;
  }
  auto child = controls::TMdiChild::New(nTop, nLeft, nBottom, nRight, cTitle, oWnd);
  if (oIcon && child->widget()) gui::setWindowIcon(*child->widget(), *oIcon);
  return child;
}

int CONFACTIVMDICHILD(controls::TMdiChild& oWnd, std::string_view cShow, bool lCentered, bool lNoWait) {
  // The cache describes only the last window read. If another window or dialog was read since this
  // one was built, the titles differ and `cShow` decides.
  const LayoutCacheState cache = layoutCacheState();
  std::string show = base::upper(base::allTrim(cShow));
  // Only the first 64 characters of the caption count, so captions that differ later match the
  // same saved title.
  const bool ours = cache.found && base::trim(oWnd.cCaption().substr(0, 64)) == cache.title;
  // The saved state overrides `cShow`, and minimised wins when both flags are set.
  if (ours && cache.iconic) show = "ICONIZED";
  else if (ours && cache.zoomed) show = "MAXIMIZED";
  if (ours && (cache.iconic || cache.zoomed) && isAccountingTitle(oWnd.cCaption())) {
    // For a client 800 wide and 600 high this is Move(0, 0, 800, 600).
    const gui::Rect all = mdiClientRect();
    oWnd.Move(all.top, all.left, all.width(), all.height());
  }
  // The buttons of the window's bar show the hand over them.
  if (oWnd.oBar)
    for (const std::shared_ptr<controls::TControl>& button : oWnd.oBar->aControls())
      if (button) gui::setHandCursor(button->widget(), true);
  const int answer = oWnd.Activate(lCentered, lNoWait);
  // The state is applied after activation and leaves the answer unchanged; any other text in
  // `show` has no effect.
  if (show == "ICONIZED") oWnd.Iconize();
  else if (show == "MAXIMIZED") (void)oWnd.Maximize();
  return answer;
}

std::shared_ptr<controls::TDialog> CONFDLGNEW(int nTop, int nLeft, int nBottom, int nRight, std::string_view cCaption,
                                              std::string_view cResName, controls::TWindow* oWnd, bool lPixels) {
  // Only the browses take the saved layout; the dialog stays where it was asked to be.
  (void)readWindowLayout(cCaption);
  // Built after the read, so that the first browse to ask for its layout gets the first row of
  // this title.
  return controls::TDialog::New(nTop, nLeft, nBottom, nRight, cCaption, cResName, oWnd, lPixels);
}

void registerWindowRestore() {
  base::registerFunction("NMDITOP", base::Effects::None, [](base::Args) { return Value(NMDITOP()); });
  base::registerFunction("NMDILEFT", base::Effects::None, [](base::Args) { return Value(NMDILEFT()); });
  base::registerFunction("NMDIBOTTOM", base::Effects::None, [](base::Args) { return Value(NMDIBOTTOM()); });
  base::registerFunction("NMDIRIGHT", base::Effects::None, [](base::Args) { return Value(NMDIRIGHT()); });
  base::registerFunction("NCOORASIEN", base::Effects::None, [](base::Args a) { return accountingPlaceByName(a, NCOORASIEN); });
  base::registerFunction("NCOORPGC", base::Effects::None, [](base::Args a) { return accountingPlaceByName(a, NCOORPGC); });
}

}  // namespace shell
