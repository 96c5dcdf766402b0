// The look flags and the module state behind them.
#include "controls/kit/looks.h"

#include "base/registry.h"
#include "controls/kit/appearance.h"
#include "controls/kit/shell_colours.h"
#include "controls/kit/tooltip_timing.h"
#include "controls/kit/twindow.h"
#include "gui/system_metrics.h"
#include "gui/window.h"

namespace controls {

namespace {
// The defaults are the state at program start; resetLooks assigns a fresh LookState, so a new
// field needs a default that is right for both.
struct LookState {
  bool look10 = true;
  bool speed = true;
  bool blackLook = false;
  bool directMode = false;
  bool activating = false;
  TWindow* mainWindow = nullptr;
  std::optional<gui::Brush> transparent;  // the dialogs' shared hollow brush, once made
};
LookState& state() {
  static LookState s;
  return s;
}

// A program may answer a flag itself (vaultcopy answers LLOOK10 false); its answer holds.
std::optional<bool> programAnswer(const char* name) {
  // An unregistered name, a failed call and an answer that is not logical all count as no answer,
  // so the caller's own value stands.
  if (!base::isFunction(name)) return std::nullopt;
  const std::optional<base::Value> v = base::tryCallFunction(name, {});
  if (!v || !v->isLogical()) return std::nullopt;
  return v->logical();
}
}  // namespace

bool LLOOK07() { return programAnswer("LLOOK07").value_or(false); }

bool LLOOK10(std::optional<bool> lNew) {
  // The new value is stored even when the program answers LLOOK10 itself, so the call can return
  // something other than what was just set.
  if (lNew) state().look10 = *lNew;
  return programAnswer("LLOOK10").value_or(state().look10);
}

bool LSPEED(std::optional<bool> lNew) {
  if (lNew) state().speed = *lNew;
  return state().speed;
}

bool LBLACKLOOK() { return state().blackLook; }
bool LCLASSIC() { return appearance().classicLook(); }

bool LDIRECTMODE(std::optional<bool> lNew) {
  if (lNew) state().directMode = *lNew;
  return state().directMode;
}

LookKind currentLook() {
  // Classic is tested first: with no LLOOK07 answer the look stays classic even while the
  // black-look flag is on.
  if (LCLASSIC() || !LLOOK07()) return LookKind::Classic;
  return LBLACKLOOK() ? LookKind::Look2010 : LookKind::Look2007;
}

// Both limits are exclusive: 1001 gives 1, 1000 gives 2, 701 gives 2 and 700 gives 3.
int screenWidthClass(int width) { return width > 1000 ? 1 : width > 700 ? 2 : 3; }
int NRES() { return screenWidthClass(gui::getSystemMetrics(gui::SM_CXSCREEN)); }

void setMainWindow(TWindow* window) { state().mainWindow = window; }
TWindow* mainWindow() { return state().mainWindow; }

int _SETLOOK(int nLook) {
  // While a window is being activated the black look stays as it is, but the tooltip below is
  // hidden all the same.
  if (!state().activating && state().mainWindow != nullptr) state().mainWindow->SetBlackLook(nLook == 2);
  if (gui::Window* info = gui::windowFromHandle(gui::findWindow("INFORMACIONEXTENDIDA"))) info->hide();
  return 0;
}

const gui::Bitmap* HFONDO() { return nullptr; }
bool LFONDO() { return HFONDO() != nullptr; }

void GETFONDO(TWindow&) {
  if (!LCLASSIC() && !state().transparent) state().transparent = gui::Brush::hollow();
}

// The pointer leads into the module state, so it must not be used after RELEASEFONDO or
// resetLooks.
const gui::Brush* GETTRANSP() { return state().transparent ? &*state().transparent : nullptr; }
void RELEASEFONDO() { state().transparent.reset(); }

bool isActivating() { return state().activating; }
void setActivating(bool on) { state().activating = on; }
void setBlackLookFlag(bool on) { state().blackLook = on; }

void resetLooks() {
  // This also forgets the main window and drops the shared brush; the three calls after it reset
  // state that is kept elsewhere.
  state() = LookState{};
  setAppearance(nullptr);
  resetShellColours();
  resetToolTipTiming();
}

}  // namespace controls
