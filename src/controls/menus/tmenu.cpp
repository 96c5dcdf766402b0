// The kit's menus and the menu builders (contract in tmenu.h).
#include "controls/menus/tmenu.h"

#include <cstdlib>
#include <optional>

#include "base/registry.h"
#include "controls/kit/shell_colours.h"
#include "controls/kit/twindow.h"
#include "controls/menus/menu_look.h"
#include "controls/menus/menu_strip.h"
#include "gui/system_metrics.h"

namespace controls {

namespace {

// Builds menus from nested begin, add and end calls, and keeps each added item tied to its place
// in the toolkit menu. MENUBEGIN pushes a Building, MENUADDITEM appends to the top one, and
// MENUEND pops it and passes its items to TMenu::Add. An inner menu therefore ends before the item
// that opens it is really added, which lets Add choose between sub-menu, separator and plain item.
// Add also records owner_ and position_, through which later changes to the item reach the toolkit
// menu. The stack, the id counter and the accelerator table are shared by the builders.
struct Building {
  std::shared_ptr<TMenu> menu;
  std::vector<std::shared_ptr<TMenuItem>> items;
};

std::vector<Building> g_stack;
int g_lastId = 20000;
// The accelerator table under construction, made at the first item with a key.
std::optional<std::vector<MenuAccel>> g_accelerators;

}  // namespace

// ---- TMenuItem ------------------------------------------------------------------------------------

void TMenuItem::Enable() {
  // Before Add the item has no owner_, so only the field changes; Add hands its value to the
  // toolkit menu when it creates the entry.
  lActive = true;
  if (owner_) owner_->setItemEnabled(position_, true);
}

void TMenuItem::Disable() {
  lActive = false;
  if (owner_) owner_->setItemEnabled(position_, false);
}

void TMenuItem::SetCheck(bool lOnOff) {
  lChecked = lOnOff;
  if (owner_) owner_->setItemChecked(position_, lOnOff);
}

void TMenuItem::SetPrompt(const std::string& prompt) {
  cPrompt = prompt;
  if (owner_) owner_->setItemPrompt(position_, prompt);
}

bool TMenuItem::Click() {
  if (lSeparator || oSubMenu || !lActive) return false;
  // An item held by a menu is triggered through that menu. A loose one runs its action directly,
  // and answers true even when it has no action.
  if (owner_) return owner_->trigger(position_);
  if (bAction) bAction(*this);
  return true;
}

void TMenuItem::HelpTopic() {
  if (nHelpId != 0) {
    base::Value topic[] = {base::Value(nHelpId)};
    (void)base::tryCallFunction("HELPTOPIC", base::Args(topic, 1));
  } else {
    (void)base::tryCallFunction("HELPTOPIC", {});
  }
}

// ---- TMenu ----------------------------------------------------------------------------------------

TMenu::TMenu() : nClrPane(gui::getSysColor(gui::COLOR_MENU)) {
  const ShellColours c = shellColours();
  nClrD1 = c.accP1;
  nClrD2 = c.accP2;
}

// A font height may be negative, as it is when it gives the character height, so the sign is
// dropped: -12 gives 24.
int TMenu::nHItem() const { return 2 * std::abs(menuFont().logFont().height); }

bool TMenu::SetHeightMenuBar(int nHeight) {
  if (nHMenuBar != -1 && nHMenuBar == nHeight) return false;
  // The old height item is removed before another is added. DelMenuItem also sets nHMenuBar back
  // to -1, so the new height has to be stored after this call.
  if (nHMenuBar != -1) DelMenuItem(kHeightItemId);
  nHMenuBar = nHeight;
  auto item = std::make_shared<TMenuItem>();
  item->nId = kHeightItemId;
  item->nLevel = 1;
  item->cPrompt.assign(1, ' ');
  // The item goes straight into aItems and not through Add, so it has no owner_; the toolkit menu
  // learns the height from setBarHeight alone.
  aItems.push_back(item);
  if (menu_) menu_->setBarHeight(nHeight);
  return true;
}

bool TMenu::DelMenuItem(int nId) {
  for (auto it = aItems.begin(); it != aItems.end(); ++it) {
    if ((*it)->nId != nId) continue;
    // The erase invalidates the iterator, so the loop must not go on after it. Only the first
    // match is removed, and sub-menus are not searched.
    aItems.erase(it);
    if (nId == kHeightItemId) {
      nHMenuBar = -1;
      if (menu_) menu_->setBarHeight(0);
    }
    return true;
  }
  return false;
}

int TMenu::LoadBmp(TMenuItem& oItem) { return loadMenuStripBitmap(oItem); }

std::shared_ptr<TMenu> TMenu::New(bool lPopup) {
  ensureMenuStrip();
  auto menu = std::make_shared<TMenu>();
  menu->lPopup = lPopup;
  // MENUBEGIN calls this before pushing the menu, so the stack holds just the menus around it:
  // with two open, the new one is level 3.
  menu->nLevel = static_cast<int>(g_stack.size()) + 1;
  // Only the outermost menu of a window is a bar; every menu inside it drops down.
  menu->menu_ = std::make_unique<gui::Menu>(lPopup || menu->nLevel > 1);
  // F1 on an open menu asks for the highlighted item's help.
  menu->menu_->onHelp = [raw = menu.get()](int n) {
    for (const auto& item : raw->aItems)
      if (item->owner_ == raw->menu_.get() && item->position_ == n) {
        item->HelpTopic();
        return;
      }
  };
  return menu;
}

void TMenu::Add(std::shared_ptr<TMenuItem> oItem, bool lRoot) {
  oItem->nLevel = lRoot ? 1 : 2;
  // The menu bar shows text only.
  if (lRoot && !oItem->cPrompt.empty()) oItem->cBitmap.clear();
  TMenuItem* raw = oItem.get();
  int position = 0;
  if (oItem->oSubMenu) {
    // Tested before the empty prompt, so an item that opens a sub-menu does not become a separator
    // when it has no text.
    oItem->lPadre = !oItem->cPrompt.empty();
    position = menu_->addSubmenu(oItem->cPrompt, oItem->cMsg, oItem->lActive, oItem->oSubMenu->menu());
  } else if (oItem->cPrompt.empty()) {
    oItem->lSeparator = true;
    position = menu_->addSeparator();
  } else {
    // The callback reads bAction when it runs, so an action replaced after Add takes effect.
    position = menu_->addItem(oItem->cPrompt, oItem->cMsg, oItem->lActive, oItem->lChecked, [raw] {
      if (raw->bAction) raw->bAction(*raw);
    });
  }
  oItem->owner_ = menu_.get();
  oItem->position_ = position;
  aItems.push_back(std::move(oItem));
}

void TMenu::Activate(TWindow& oWnd) {
  if (QWidget* w = oWnd.widget()) menu_->attachTo(*w);
  applyMenuLook(*this);
}

// Searches depth first: an item, then its sub-menu, then the next item. The first match wins.
std::shared_ptr<TMenuItem> TMenu::GetItem(int nId) const {
  for (const auto& item : aItems) {
    if (item->nId == nId) return item;
    if (item->oSubMenu)
      if (auto found = item->oSubMenu->GetItem(nId)) return found;
  }
  return nullptr;
}

std::shared_ptr<TMenuItem> TMenu::FindPrompt(const std::string& cPrompt) const {
  for (const auto& item : aItems) {
    if (item->cPrompt == cPrompt) return item;
    if (item->oSubMenu)
      if (auto found = item->oSubMenu->FindPrompt(cPrompt)) return found;
  }
  return nullptr;
}

void TMenu::End() {
  for (auto& item : aItems) {
    if (item->oSubMenu) item->oSubMenu->End();
    // Callers may still hold the item, so its link is cleared; Enable or SetPrompt then change
    // just its fields.
    item->owner_ = nullptr;
  }
  aItems.clear();
}

// ---- Builders -------------------------------------------------------------------------------------

std::shared_ptr<TMenu> MENUBEGIN(bool lPopup) {
  auto menu = TMenu::New(lPopup);
  g_stack.push_back({menu, {}});
  return menu;
}

std::shared_ptr<TMenuItem> MENUADDITEM(const MenuItemDef& def) {
  if (g_stack.empty()) return nullptr;
  auto item = std::make_shared<TMenuItem>();
  item->cPrompt = def.cPrompt;
  item->cMsg = def.cMsg;
  item->lChecked = def.lChecked;
  item->lActive = def.lActive;
  item->bAction = def.bAction;
  // The resource wins over the file when both are named.
  item->cBitmap = !def.cResName.empty() ? def.cResName : def.cBmpFile;
  item->nKeyState = def.nKeyState;
  item->nVKey = def.nVKey;
  item->nHelpId = def.nHelpId;
  item->lSeparator = def.cPrompt.empty();
  item->nId = ++g_lastId;
  if (item->nVKey != 0) {
    if (!g_accelerators) g_accelerators.emplace();
    g_accelerators->push_back({item->nKeyState, item->nVKey, item->nId});
  }
  g_stack.back().items.push_back(item);
  return item;
}

std::shared_ptr<TMenu> MENUEND() {
  if (g_stack.empty()) return nullptr;
  Building done = std::move(g_stack.back());
  g_stack.pop_back();
  // Read after the pop, so an empty stack means that this menu was the outermost.
  const bool root = g_stack.empty() && !done.menu->lPopup;
  for (auto& item : done.items) done.menu->Add(item, root);
  // The menu hangs under the last item collected for the menu around it.
  if (!g_stack.empty() && !g_stack.back().items.empty()) {
    // The parent is still only collected, so setting oSubMenu now is in time for the Add of its
    // own menu. A second menu ended under the same item replaces the first.
    auto& parent = g_stack.back().items.back();
    parent->oSubMenu = done.menu;
    parent->lSeparator = false;
  }
  // The outermost menu takes the accelerator table.
  if (g_stack.empty()) {
    if (g_accelerators) done.menu->aAccelerators = std::move(*g_accelerators);
    // Moving the vector out leaves the optional set, so it is reset for the next outermost menu to
    // start without a table.
    g_accelerators.reset();
  }
  return done.menu;
}

std::shared_ptr<TMenu> LASTMENU() { return g_stack.empty() ? nullptr : g_stack.back().menu; }

int LASTITEMPOS() { return g_stack.empty() ? 0 : static_cast<int>(g_stack.back().items.size()); }

void resetMenus() {
  DELBMPMNU();
  g_stack.clear();
  g_accelerators.reset();
  g_lastId = 20000;
}

}  // namespace controls
