// The shell's small window routines (contract in shell_windows.h).
#include "shell/navigation/shell_windows.h"

#include "base/registry.h"
#include "base/text.h"
#include "controls/mdi/mdi_layout.h"
#include "controls/mdi/tmdi.h"
#include "gui/window.h"
#include "gui/window_classes.h"
#include "gui/window_rects.h"
#include "shell/navigation/shell_state.h"
#include "shell/navigation/tpanelc.h"

namespace shell {

namespace {

// A tab shows the window's title trimmed (and, for the numbered windows, without their digit).
bool titleMatches(const controls::TMdiChild& child, std::string_view cTab) {
  // Only the outer blanks are ignored, not the case: " Stock " finds a window titled "Stock  " but
  // not one titled "STOCK".
  const std::string tab = base::allTrim(cTab);
  return base::allTrim(child.cCaption()) == tab || controls::tabPrompt(child.cCaption()) == tab;
}

// Without a frame the program's own is searched. Numbered windows can share one tab prompt once
// their digit is gone; the first in the order of children() then wins.
controls::TMdiChild* firstMatching(controls::TMdiFrame* frame, std::string_view cTab) {
  if (!frame) frame = controls::GETWNDFRAME();
  if (!frame) return nullptr;
  for (controls::TMdiChild* child : frame->children())
    if (titleMatches(*child, cTab)) return child;
  return nullptr;
}

// The bits of `clear` go out before those of `set` come in, so a bit in both ends up set: style
// 0xC with clear 0x4 and set 0x1 gives 0x9. False for a handle without a widget.
bool changeStyle(int hWnd, std::uint32_t clear, std::uint32_t set) {
  QWidget* w = gui::widgetFromHandle(hWnd);
  if (!w) return false;
  // The frame change must not move, size or raise the window.
  const gui::Rect place = gui::childRect(*w);
  // The result is kept until the old place is restored, which happens even when the style was
  // refused.
  const bool ok = gui::setWindowStyle(hWnd, (gui::windowStyle(hWnd) & ~clear) | set);
  gui::moveWindow(*w, place);
  return ok;
}

}  // namespace

controls::TMdiChild* SELECTWND(std::string_view cTab, controls::TMdiFrame* frame) {
  controls::TMdiChild* child = firstMatching(frame, cTab);
  if (child) child->SetFocus();
  return child;
}

bool CIERRAWND(std::string_view cTab, controls::TMdiFrame* frame) {
  // firstMatching replaces only its own copy of a null frame, and the tab removal below needs the
  // frame too.
  if (!frame) frame = controls::GETWNDFRAME();
  controls::TMdiChild* child = firstMatching(frame, cTab);
  if (!child) return false;
  // Taken before End, after which the child may no longer exist.
  const std::string prompt = controls::tabPrompt(child->cCaption());
  // A window that refuses to close keeps its tab.
  if (!child->End()) return false;
  // The window's own end takes its tab off; one that was left behind goes now.
  if (frame && frame->oTabs) (void)frame->oTabs->ELIMINAPROMPT(prompt);
  return true;
}

void SETPANELLEFT(std::shared_ptr<TPanelC> panel) { shellState().panelLeft = std::move(panel); }

int GETSCROLLINFOPOS(const controls::TWindow* oWnd, int nBar) {
  if (!oWnd) return 0;
  // A TPanelC is tested first because its position comes from its own nScrollTrack, not from the
  // widget's scroll bar; it answers 0 for any bar but the vertical one.
  if (const auto* panel = dynamic_cast<const TPanelC*>(oWnd)) return nBar == SB_VERT ? panel->nScrollTrack : 0;
  const QWidget* w = oWnd->widget();
  return w ? gui::scrollPos(*w, nBar == SB_VERT) : 0;
}

bool QUITARESTILO(int hWnd, std::uint32_t nStyle) { return changeStyle(hWnd, nStyle, 0); }
bool SUMARESTILO(int hWnd, std::uint32_t nStyle) { return changeStyle(hWnd, 0, nStyle); }

void registerShellWindowFunctions() {
  using base::Args;
  using base::Value;
  // Missing or non-text arguments become an empty string, and missing numbers 0, so the routines
  // below are called even with too few arguments.
  auto text = [](Args a, std::size_t i) { return a.size() > i && a[i].isText() ? a[i].text() : std::string(); };
  auto number = [](Args a, std::size_t i) { return a.size() > i ? a[i].numberOr(0) : 0.0; };
  // Callers by name learn only whether a window was found; they get no pointer and cannot choose
  // the frame.
  base::registerFunction("SELECTWND", base::Effects::ShowsWindows, [text](Args a) { return Value(SELECTWND(text(a, 0)) != nullptr); });
  base::registerFunction("CIERRAWND", base::Effects::ShowsWindows, [text](Args a) { return Value(CIERRAWND(text(a, 0))); });
  base::registerFunction("ELIMINAPROMPT", base::Effects::ShowsWindows, [text](Args a) {
    // Looked up at each call, so registering does not need the frame to exist yet.
    controls::TMdiFrame* frame = controls::GETWNDFRAME();
    return Value(frame && frame->oTabs && frame->oTabs->ELIMINAPROMPT(base::allTrim(text(a, 0))));
  });
  base::registerFunction("QUITARESTILO", base::Effects::ShowsWindows, [number](Args a) {
    return Value(QUITARESTILO(static_cast<int>(number(a, 0)), static_cast<std::uint32_t>(number(a, 1))));
  });
  base::registerFunction("SUMARESTILO", base::Effects::ShowsWindows, [number](Args a) {
    return Value(SUMARESTILO(static_cast<int>(number(a, 0)), static_cast<std::uint32_t>(number(a, 1))));
  });
}

}  // namespace shell
