// Menus of the window kit over Qt's menu bar and menus (contract in menu.h).
#include "gui/menu.h"

#include <QAction>
#include <QCoreApplication>
#include <QCursor>
#include <QEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QProxyStyle>
#include <QStyleOptionMenuItem>
#include <QWidget>

#include <algorithm>
#include <vector>

#include "gui/application.h"
#include "gui/bitmap.h"
#include "gui/device_context.h"
#include "gui/posted_call.h"
#include "gui/qt_text.h"

namespace gui {

struct Menu::Item {
  MenuItemKind kind = MenuItemKind::Text;
  std::string prompt;
  std::string message;
  QAction* action = nullptr;  // owned by the Qt menu
  Menu* sub = nullptr;
  std::function<void()> run;
};

namespace {

// Keeps a menu bar as wide as the window it sits on.
class BarFitter : public QObject {
 public:
  BarFitter(QMenuBar* bar, QObject* parent) : QObject(parent), bar_(bar) {}
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Resize) {
      auto* window = static_cast<QWidget*>(watched);
      bar_->setGeometry(0, 0, window->width(), std::max(bar_->sizeHint().height(), bar_->minimumHeight()));
    }
    return false;
  }

 private:
  QMenuBar* bar_;
};

// F1 on an open menu: the help of the highlighted item (the menu bar's or a drop-down's).
class HelpKey : public QObject {
 public:
  HelpKey(Menu* menu, QObject* parent) : QObject(parent), menu_(menu) {}
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() != QEvent::KeyPress || static_cast<QKeyEvent*>(event)->key() != Qt::Key_F1) return false;
    QAction* active = nullptr;
    if (auto* m = qobject_cast<QMenu*>(watched)) active = m->activeAction();
    else if (auto* b = qobject_cast<QMenuBar*>(watched)) active = b->activeAction();
    const int n = active ? menu_->positionOf(active) : 0;
    return n != 0 && menu_->help(n);
  }

 private:
  Menu* menu_;
};

// Hands the drawing and measuring of a menu's items to its owner-draw functions. The item of an
// option is found by its rectangle when drawing and by its text when measuring.
class OwnerDrawStyle : public QProxyStyle {
 public:
  explicit OwnerDrawStyle(Menu* menu) : menu_(menu) {}

  QSize sizeFromContents(ContentsType type, const QStyleOption* opt, const QSize& size,
                         const QWidget* widget) const override {
    const QSize proposed = QProxyStyle::sizeFromContents(type, opt, size, widget);
    const auto* item = qstyleoption_cast<const QStyleOptionMenuItem*>(opt);
    if (!item || !menu_->ownerDraw().measure || (type != CT_MenuItem && type != CT_MenuBarItem)) return proposed;
    const int n = findByText(widget, item);
    if (n == 0) return proposed;
    const Size s = menu_->ownerDraw().measure(n, Size{proposed.width(), proposed.height()});
    return QSize(s.width, s.height);
  }

  void drawPrimitive(PrimitiveElement element, const QStyleOption* opt, QPainter* painter,
                     const QWidget* widget) const override {
    // A drop-down's panel takes the menu's background brush.
    if (element == PE_PanelMenu && !menu_->background().isHollow()) {
      painter->fillRect(opt->rect, menu_->background().qbrush());
      return;
    }
    QProxyStyle::drawPrimitive(element, opt, painter, widget);
  }

  void drawControl(ControlElement element, const QStyleOption* opt, QPainter* painter,
                   const QWidget* widget) const override {
    const auto* item = qstyleoption_cast<const QStyleOptionMenuItem*>(opt);
    if (element == CE_MenuBarEmptyArea && !menu_->background().isHollow()) {
      painter->fillRect(opt->rect, menu_->background().qbrush());
      return;
    }
    if (element == CE_MenuBarEmptyArea && menu_->ownerDraw().paint) {
      painter->fillRect(opt->rect, toQColor(menu_->ownerDraw().barColour));
      return;
    }
    if (!item || !menu_->ownerDraw().paint || (element != CE_MenuItem && element != CE_MenuBarItem)) {
      QProxyStyle::drawControl(element, opt, painter, widget);
      return;
    }
    const int n = findByRect(widget, opt->rect);
    if (n == 0 || opt->rect.isEmpty()) {
      QProxyStyle::drawControl(element, opt, painter, widget);
      return;
    }
    unsigned state = 0;
    if (opt->state & State_Selected) state |= 1u | 64u;
    if (!(opt->state & State_Enabled)) state |= 2u;
    if (item->checked) state |= 8u;
    Bitmap bmp(opt->rect.width(), opt->rect.height(), 0xFFFFFF);
    {
      DeviceContext dc(bmp);
      menu_->ownerDraw().paint(dc, n, Size{opt->rect.width(), opt->rect.height()}, state);
    }
    painter->drawImage(opt->rect.topLeft(), bmp.image());
  }

 private:
  int findByRect(const QWidget* widget, const QRect& rect) const {
    for (QAction* a : widget->actions()) {
      QRect r;
      if (auto* m = qobject_cast<const QMenu*>(widget)) r = m->actionGeometry(a);
      else if (auto* b = qobject_cast<const QMenuBar*>(widget)) r = b->actionGeometry(a);
      if (r == rect) return menu_->positionOf(a);
    }
    return 0;
  }
  int findByText(const QWidget* widget, const QStyleOptionMenuItem* item) const {
    if (!widget) return 0;
    for (QAction* a : widget->actions()) {
      if (item->menuItemType == QStyleOptionMenuItem::Separator ? a->isSeparator()
                                                                  : (!a->isSeparator() && a->text() == item->text))
        return menu_->positionOf(a);
      if (a->menu() && a->menu()->title() == item->text) return menu_->positionOf(a);
    }
    return 0;
  }
  Menu* menu_;
};

// The owners of shown menus are let go only while no menu of the kit is inside its own event
// handler: Qt hides a menu before it runs the chosen action, the action may run an event loop of its
// own (a dialog), and the menu (or the menu a sub-menu hangs from) is still under its handler until
// the action returns.
int g_menuEventDepth = 0;
bool g_releasePosted = false;

std::vector<std::shared_ptr<const void>>& closedMenuOwners() {
  static std::vector<std::shared_ptr<const void>> owners;
  return owners;
}

void releaseClosedMenuOwners() {
  if (g_releasePosted || closedMenuOwners().empty()) return;
  g_releasePosted = true;
  postCall([] {
    g_releasePosted = false;
    // Still under a menu's handler (the call ran in a dialog's loop): the menu's handler posts
    // again when it is over.
    if (g_menuEventDepth > 0) return;
    std::vector<std::shared_ptr<const void>> owners = std::move(closedMenuOwners());
    closedMenuOwners().clear();
  });
}

// A drop-down menu that holds its owner while shown (Menu::popupAt).
class KitMenu : public QMenu {
 public:
  void keep(std::shared_ptr<const void> owner) { owner_ = std::move(owner); }

 protected:
  bool event(QEvent* e) override {
    ++g_menuEventDepth;
    const bool answer = QMenu::event(e);
    --g_menuEventDepth;
    if (owner_ && !isVisible()) closedMenuOwners().push_back(std::move(owner_));
    if (g_menuEventDepth == 0) releaseClosedMenuOwners();
    return answer;
  }

 private:
  std::shared_ptr<const void> owner_;
};

}  // namespace

void Menu::ensureStyle() {
  QWidget* w = widget();
  if (!w || dynamic_cast<OwnerDrawStyle*>(w->style())) return;
  auto* style = new OwnerDrawStyle(this);
  style->setParent(w);
  w->setStyle(style);
}

void Menu::setOwnerDraw(MenuOwnerDraw draw) {
  ownerDraw_ = std::move(draw);
  QWidget* w = widget();
  if (!w) return;
  if (ownerDraw_.paint || ownerDraw_.measure) ensureStyle();
  remeasure();
}

void Menu::setBackground(const Brush& brush) {
  background_ = brush;
  QWidget* w = widget();
  if (!w) return;
  if (!brush.isHollow()) ensureStyle();
  w->update();
}

void Menu::remeasure() {
  QWidget* w = widget();
  if (!w) return;
  // A style change is what makes a menu bar or a drop-down forget the sizes of its items.
  QEvent change(QEvent::StyleChange);
  QCoreApplication::sendEvent(w, &change);
  w->update();
}

int Menu::positionOf(const QAction* a) const {
  for (std::size_t i = 0; i < items_.size(); ++i)
    if (items_[i]->action == a) return static_cast<int>(i) + 1;
  return 0;
}

void Menu::setBarHeight(int height) {
  if (!bar_) return;
  bar_->setMinimumHeight(height > 0 ? height : 0);
  bar_->resize(bar_->width(), std::max(height, bar_->sizeHint().height()));
}

Menu::Menu(bool popup) : popup_(popup) {
  ensureApplication();
  if (popup_) menu_ = std::make_unique<KitMenu>();
  else bar_ = new QMenuBar();
  QWidget* w = widget();
  w->installEventFilter(new HelpKey(this, w));
}

bool Menu::help(int n) {
  if (!onHelp || n < 1 || n > itemCount()) return false;
  onHelp(n);
  return true;
}

Menu::~Menu() {
  // A bar still alive is ours, whether or not it sits on a window.
  delete bar_.data();
}

int Menu::addItem(std::string_view prompt, std::string_view message, bool enabled, bool checked,
                  std::function<void()> run) {
  auto item = std::make_unique<Item>();
  item->prompt = std::string(prompt);
  item->message = std::string(message);
  item->run = std::move(run);
  QAction* a = popup_ ? menu_->addAction(toQString(prompt)) : bar_->addAction(toQString(prompt));
  a->setStatusTip(toQString(message));
  a->setEnabled(enabled);
  if (checked) {
    a->setCheckable(true);
    a->setChecked(true);
  }
  Item* raw = item.get();
  QObject::connect(a, &QAction::triggered, [raw] {
    if (raw->run) raw->run();
  });
  item->action = a;
  items_.push_back(std::move(item));
  return static_cast<int>(items_.size());
}

int Menu::addSeparator() {
  auto item = std::make_unique<Item>();
  item->kind = MenuItemKind::Separator;
  item->action = popup_ ? menu_->addSeparator() : bar_->addSeparator();
  items_.push_back(std::move(item));
  return static_cast<int>(items_.size());
}

int Menu::addSubmenu(std::string_view prompt, std::string_view message, bool enabled, Menu& sub) {
  auto item = std::make_unique<Item>();
  item->kind = MenuItemKind::Submenu;
  item->prompt = std::string(prompt);
  item->message = std::string(message);
  item->sub = &sub;
  QMenu* qsub = static_cast<QMenu*>(sub.widget());
  if (!sub.popup_) {
    // A bar cannot open below an item: its items go into a drop-down of their own.
    qsub = nullptr;
  }
  QAction* a = nullptr;
  if (qsub) {
    qsub->setTitle(toQString(prompt));
    a = popup_ ? menu_->addMenu(qsub) : bar_->addMenu(qsub);
  } else {
    a = popup_ ? menu_->addAction(toQString(prompt)) : bar_->addAction(toQString(prompt));
  }
  a->setStatusTip(toQString(message));
  a->setEnabled(enabled);
  item->action = a;
  items_.push_back(std::move(item));
  return static_cast<int>(items_.size());
}

int Menu::itemCount() const { return static_cast<int>(items_.size()); }

QAction* Menu::action(int n) const {
  if (n < 1 || n > itemCount()) return nullptr;
  if (!popup_ && !bar_) return nullptr;  // the window the bar sat on took it along
  return items_[static_cast<std::size_t>(n - 1)]->action;
}

MenuItemKind Menu::itemKind(int n) const {
  if (n < 1 || n > itemCount()) return MenuItemKind::Separator;
  return items_[static_cast<std::size_t>(n - 1)]->kind;
}

std::string Menu::itemPrompt(int n) const {
  if (n < 1 || n > itemCount()) return "";
  return items_[static_cast<std::size_t>(n - 1)]->prompt;
}

std::string Menu::itemMessage(int n) const {
  if (n < 1 || n > itemCount()) return "";
  return items_[static_cast<std::size_t>(n - 1)]->message;
}

bool Menu::isItemEnabled(int n) const {
  QAction* a = action(n);
  return a != nullptr && a->isEnabled();
}

bool Menu::isItemChecked(int n) const {
  QAction* a = action(n);
  return a != nullptr && a->isChecked();
}

Menu* Menu::submenu(int n) const {
  if (n < 1 || n > itemCount()) return nullptr;
  return items_[static_cast<std::size_t>(n - 1)]->sub;
}

void Menu::setItemEnabled(int n, bool enabled) {
  if (QAction* a = action(n)) a->setEnabled(enabled);
}

void Menu::setItemChecked(int n, bool checked) {
  if (QAction* a = action(n)) {
    a->setCheckable(checked || a->isCheckable());
    a->setChecked(checked);
  }
}

void Menu::setItemPrompt(int n, std::string_view prompt) {
  if (n < 1 || n > itemCount()) return;
  Item& item = *items_[static_cast<std::size_t>(n - 1)];
  item.prompt = std::string(prompt);
  if (item.action) item.action->setText(toQString(prompt));
  if (item.sub && item.sub->menu_) item.sub->menu_->setTitle(toQString(prompt));
}

bool Menu::trigger(int n) {
  if (itemKind(n) != MenuItemKind::Text) return false;
  QAction* a = action(n);
  if (a == nullptr || !a->isEnabled()) return false;
  a->trigger();
  return true;
}

void Menu::keepWhileShown(std::shared_ptr<const void> keeper) {
  // The owner owns this menu: a cycle while the menu is shown, broken once it has closed.
  if (keeper && menu_) static_cast<KitMenu*>(menu_.get())->keep(std::move(keeper));
}

void Menu::popupAt(const QWidget& window, int x, int y, std::shared_ptr<const void> keeper) {
  if (!menu_) return;
  menu_->popup(window.mapToGlobal(QPoint(x, y)));
  if (menu_->isVisible()) keepWhileShown(std::move(keeper));
}

void Menu::popupAtScreen(Point point, std::shared_ptr<const void> keeper) {
  if (!menu_) return;
  menu_->popup(toQPoint(point));
  if (menu_->isVisible()) keepWhileShown(std::move(keeper));
}

void Menu::attachTo(QWidget& window) {
  if (popup_ || !bar_) return;
  bar_->setParent(&window);
  bar_->setGeometry(0, 0, window.width(), std::max(bar_->sizeHint().height(), bar_->minimumHeight()));
  window.installEventFilter(new BarFitter(bar_.data(), bar_.data()));
  bar_->show();
}

void Menu::trackPopup(const QWidget* owner, Point point) {
  if (bar_ || !menu_) return;
  menu_->exec(owner ? owner->mapToGlobal(toQPoint(point)) : QCursor::pos());
}

QWidget* Menu::widget() const {
  if (bar_) return bar_.data();
  return menu_.get();
}

}  // namespace gui
