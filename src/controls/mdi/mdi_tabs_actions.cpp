// The tab strip's actions (contract in mdi_tabs_actions.h).
#include "controls/mdi/mdi_tabs_actions.h"

#include <algorithm>
#include <vector>

#include "base/registry.h"
#include "controls/kit/looks.h"
#include "controls/mdi/tmdi.h"
#include "controls/menus/menu_look.h"
#include "controls/menus/tmenu.h"
#include "gui/application.h"
#include "gui/menu.h"
#include "gui/window_classes.h"
#include "gui/window_tree.h"

namespace controls {

namespace {

MenuItemDef itemOf(const char* prompt, std::function<void()> action) {
  MenuItemDef def;
  def.cPrompt = prompt;
  def.bAction = [action = std::move(action)](TMenuItem&) { action(); };
  return def;
}

bool hasOpenWindows(const TMdiFrame& frame) { return !frame.children().empty(); }

}  // namespace

bool MOSAICO07(TMdiFrame& frame, bool lMosaico, bool lHorizontal) {
  if (LHAYVENTANASINACTIVAS()) return false;
  if (frame.chooserOpen && frame.chooserOpen()) return false;
  frame.lMosaicoHorizontal = lHorizontal;
  frame.lMosaico = lMosaico;
  frame.lTablero = false;
  // Each document window is hidden before and shown after its move.
  frame.ReSize(true);
  return true;
}

bool TABLERO07(TMdiFrame& frame) {
  if (LHAYVENTANASINACTIVAS()) return false;
  if (frame.chooserOpen && frame.chooserOpen()) return false;
  frame.lMosaicoHorizontal = false;
  frame.lMosaico = false;
  frame.lTablero = true;
  frame.ReSize(true);
  return true;
}

bool CERRARTODASWND(TMdiFrame& frame) {
  // The floating tool windows with a close box go first, as a click on it would close them; the
  // closes are let run before the document windows are asked.
  const std::vector<std::shared_ptr<TWindow>> tools = frame.aTools;
  for (const std::shared_ptr<TWindow>& tool : tools) {
    if (!tool || tool->isEnded() || (gui::windowStyle(tool->hWnd()) & gui::WS_SYSMENU) == 0) continue;
    if (tool->End())
      frame.aTools.erase(std::remove(frame.aTools.begin(), frame.aTools.end(), tool), frame.aTools.end());
  }
  gui::runPendingEvents();
  // The windows as they are now: each is asked once, so a window that refuses cannot keep the
  // round going for ever.
  const std::vector<TMdiChild*> windows = frame.children();
  bool allEnded = true;
  for (TMdiChild* window : windows) {
    if (!window->lActive) {
      allEnded = false;  // busy showing its snapshot: left open, the others are still asked
      continue;
    }
    if (!window->End()) return false;  // refused: it and the windows after it stay open
  }
  if (!allEnded) return false;
  if (frame.oDashBoard) {
    frame.oDashBoard->Show();
    frame.ReSize();
  }
  return true;
}

std::shared_ptr<TMenu> tabsContextMenu(TMdiFrame& frame) {
  if (!hasOpenWindows(frame)) return nullptr;
  TMdiFrame* raw = &frame;
  MENUBEGIN(true);
  MENUADDITEM(itemOf("Mosaico horizontal", [raw] { (void)MOSAICO07(*raw, true, true); }));
  MENUADDITEM(itemOf("Mosaico vertical", [raw] { (void)MOSAICO07(*raw, true, false); }));
  MENUADDITEM(itemOf("Maximizar", [raw] { (void)MOSAICO07(*raw, false); }));
  MENUADDITEM();
  MENUADDITEM(itemOf("Cerrar todas", [raw] {
    if (CERRARTODASWND(*raw) && raw->oTabs && raw->oTabs->widget()) gui::showWindow(*raw->oTabs->widget(), false);
  }));
  return MENUEND();
}

std::shared_ptr<TMenu> MenuContextual(TMdiFrame& frame, int nRow, int nCol) {
  std::shared_ptr<TMenu> menu = tabsContextMenu(frame);
  if (!menu || !frame.oTabs) return menu;
  applyMenuLook(*menu);
  if (QWidget* strip = frame.oTabs->widget()) menu->menu().popupAt(*strip, nCol, nRow, menu);
  return menu;
}

void installTabsActions(TMdiFrame& frame) {
  if (!frame.oTabs) return;
  TMdiFrame* raw = &frame;
  // The menu shown last is kept until the next one, so its actions outlive the popup.
  auto shown = std::make_shared<std::shared_ptr<TMenu>>();
  frame.oTabs->onContextMenu = [raw, shown](int nRow, int nCol) { *shown = MenuContextual(*raw, nRow, nCol); };
}

void registerTabsFunctions() {
  using base::Args;
  using base::Value;
  base::registerFunction("OTABSWNDS", base::Effects::ShowsWindows, [](Args) {
    TMdiFrame* frame = GETWNDFRAME();
    if (!frame || !frame->oTabs || currentLook() == LookKind::Classic) return Value();
    return Value(true);
  });
  base::registerFunction("CERRARTODASWND", base::Effects::ShowsWindows, [](Args) {
    TMdiFrame* frame = GETWNDFRAME();
    return Value(frame ? CERRARTODASWND(*frame) : true);
  });
}

}  // namespace controls
