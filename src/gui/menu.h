// Menus of the window kit: a menu bar or a drop-down menu of text items, separators and sub-menus,
// drawn by Qt in the classic look. Texts are Windows-1252; "&" marks the hot letter as the kit's
// prompts write it.
//
// A Menu owns its Qt menu; a sub-menu added to another stays owned by its own Menu object, which
// must outlive the menu it was added to (the controls' TMenu keeps them together). Items are
// numbered from 1 in the order they were added, separators and sub-menus included.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <QPointer>
#include <QMenuBar>

#include "gui/brush.h"
#include "gui/color.h"
#include "gui/geometry.h"

class QAction;
class QMenu;
class QWidget;

namespace gui {

class DeviceContext;

// Owner drawing of a menu's items (the system paints its menus in its own looks). The states are
// the owner-draw ones: 1 selected, 2 grayed, 8 checked, 64 hot.
struct MenuOwnerDraw {
  // The size of item n; `proposed` is what the toolkit would give it.
  std::function<Size(int n, Size proposed)> measure;
  // Paints item n into a device context whose (0, 0) is the item's top-left, `size` big.
  std::function<void(DeviceContext& dc, int n, Size size, unsigned state)> paint;
  // The colour of a menu bar's area right of its items.
  Color barColour = 0xFFFFFF;
};

enum class MenuItemKind { Text, Separator, Submenu };

class Menu {
 public:
  // A menu bar (popup false) or a drop-down / context menu (popup true).
  explicit Menu(bool popup);
  ~Menu();
  Menu(const Menu&) = delete;
  Menu& operator=(const Menu&) = delete;

  bool isPopup() const { return popup_; }

  // Appends a text item; `action` runs when it is chosen. Answers its number.
  int addItem(std::string_view prompt, std::string_view message, bool enabled, bool checked,
              std::function<void()> action);
  int addSeparator();
  // Appends `sub` as a sub-menu opened by an item with `prompt`.
  int addSubmenu(std::string_view prompt, std::string_view message, bool enabled, Menu& sub);

  int itemCount() const;
  MenuItemKind itemKind(int n) const;
  // The prompt as given ("&Añadir"); "" for a separator or outside the menu.
  std::string itemPrompt(int n) const;
  std::string itemMessage(int n) const;
  bool isItemEnabled(int n) const;
  bool isItemChecked(int n) const;
  // The sub-menu an item opens; nullptr for other items.
  Menu* submenu(int n) const;
  void setItemEnabled(int n, bool enabled);
  void setItemChecked(int n, bool checked);
  void setItemPrompt(int n, std::string_view prompt);

  // Chooses the item as a click would: runs its action when it is an enabled text item. False
  // when it could not be chosen.
  bool trigger(int n);

  // F1 while the menu is open asks for the help of its highlighted item: onHelp with the item's
  // number (the kit's menus set it). help(n) asks as F1 would; false when nobody answers or the
  // number is outside the menu.
  std::function<void(int n)> onHelp;
  bool help(int n);

  // Owner drawing of every item from now on (a default object: the toolkit's own drawing again).
  void setOwnerDraw(MenuOwnerDraw draw);
  const MenuOwnerDraw& ownerDraw() const { return ownerDraw_; }
  // The number of the item with that action; 0 when none.
  int positionOf(const QAction* action) const;
  // Forces the height of a menu bar (0: the toolkit's).
  void setBarHeight(int height);
  // The menu's background brush: what shows where no item paints (the bar right of its items, the
  // margins of a drop-down). A hollow brush gives the toolkit's (or the owner drawing's) again.
  void setBackground(const Brush& brush);
  const Brush& background() const { return background_; }
  // Makes the toolkit measure every item again (its sizes are kept until something changes).
  void remeasure();

  // Puts a menu bar at the top of a top-level window, over its whole width.
  void attachTo(QWidget& window);
  // Opens a drop-down menu at (x, y) of the window's client area and returns at once: the chosen
  // item's action runs when it is chosen. A menu bar is not opened. The menu stays open until the
  // user chooses or dismisses it, whatever its caller keeps: `keeper` (the object that owns this
  // menu and its actions) is held while it is shown and let go once it has closed and the chosen
  // action has run.
  void popupAt(const QWidget& window, int x, int y, std::shared_ptr<const void> keeper = {});
  // TrackPopupMenu of a drop-down menu: shows it at `point` of the owner's client area (at the mouse
  // cursor without an owner) and returns when an item was chosen (its action has run) or the menu
  // was closed. Nothing for a menu bar.
  void trackPopup(const QWidget* owner, Point point);
  // The popup shows at a point of the screen and the call returns at once (TrackPopupMenu of a
  // menu without an owner window); `keeper` as for popupAt.
  void popupAtScreen(Point point, std::shared_ptr<const void> keeper = {});
  // The Qt widget (a QMenuBar or a QMenu), for pictures and placing.
  QWidget* widget() const;

 private:
  QAction* action(int n) const;

  void ensureStyle();
  void keepWhileShown(std::shared_ptr<const void> keeper);

  bool popup_;
  MenuOwnerDraw ownerDraw_;
  Brush background_;
  QPointer<QMenuBar> bar_;  // deleted with us, or with the window it was attached to
  std::unique_ptr<QMenu> menu_;
  struct Item;
  std::vector<std::unique_ptr<Item>> items_;
};

}  // namespace gui
