// A drop-down menu opened at a point stays on the screen after the caller lets go of it: the menu
// keeps its owner while shown, runs the item the user chooses, then lets the owner go; dismissed,
// it lets go as well.
#include <gtest/gtest.h>

#include <QWidget>

#include <memory>
#include <string>

#include "gui/application.h"
#include "gui/geometry.h"
#include "gui/menu.h"
#include "popup_probe.h"

namespace {

// What owns a menu and its actions, as the kit's menus do.
struct Owner {
  gui::Menu menu{true};
  std::string chosen;
};

struct PopupCase {
  const char* name;
  bool onScreen;   // popupAtScreen rather than popupAt
  bool choose;     // an item chosen, else the menu dismissed
};

class PopupMenuKeeps : public ::testing::TestWithParam<PopupCase> {};

TEST_P(PopupMenuKeeps, TheMenuOutlivesItsCallerUntilItCloses) {
  const PopupCase& c = GetParam();
  gui::ensureApplication();
  QWidget window;
  window.resize(300, 200);
  window.show();
  std::weak_ptr<Owner> watch;
  {
    auto owner = std::make_shared<Owner>();
    Owner* raw = owner.get();
    owner->menu.addItem("&Añadir", "", true, false, [raw] { raw->chosen = "Añadir"; });
    owner->menu.addItem("&Eliminar", "", true, false, [raw] { raw->chosen = "Eliminar"; });
    watch = owner;
    if (c.onScreen) owner->menu.popupAtScreen(gui::Point{40, 30}, owner);
    else owner->menu.popupAt(window, 40, 30, owner);
  }  // the caller keeps nothing
  popup_probe::settle();
  ASSERT_FALSE(watch.expired());
  QMenu* shown = popup_probe::shownPopup();
  ASSERT_NE(shown, nullptr);
  EXPECT_EQ(shown, watch.lock()->menu.widget());
  std::string chosen;
  if (c.choose) {
    // The action runs while its owner is still there.
    std::shared_ptr<Owner> look = watch.lock();
    ASSERT_TRUE(popup_probe::chooseFromPopup("Eliminar"));
    chosen = look->chosen;
  } else {
    popup_probe::dismissPopups();
  }
  popup_probe::settle();
  EXPECT_EQ(popup_probe::shownPopup(), nullptr);
  EXPECT_TRUE(watch.expired());
  EXPECT_EQ(chosen, c.choose ? "Eliminar" : "");
}

INSTANTIATE_TEST_SUITE_P(Cases, PopupMenuKeeps,
                         ::testing::Values(PopupCase{"AtWindowChosen", false, true},
                                           PopupCase{"AtWindowDismissed", false, false},
                                           PopupCase{"OnScreenChosen", true, true},
                                           PopupCase{"OnScreenDismissed", true, false}),
                         [](const auto& info) { return std::string(info.param.name); });

// Without an owner handed over, the caller's own keeping decides, as before.
TEST(PopupMenu, AMenuItsCallerKeepsStaysWithoutAnOwner) {
  gui::ensureApplication();
  QWidget window;
  window.resize(300, 200);
  window.show();
  gui::Menu menu(true);
  bool ran = false;
  menu.addItem("&Editar", "", true, false, [&ran] { ran = true; });
  menu.popupAt(window, 10, 10);
  popup_probe::settle();
  ASSERT_NE(popup_probe::shownPopup(), nullptr);
  ASSERT_TRUE(popup_probe::chooseFromPopup("Editar"));
  EXPECT_TRUE(ran);
}

}  // namespace
