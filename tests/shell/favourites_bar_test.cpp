// The favourites bar of the 2010 look: the layout of tall and short items and of a group, scrolling
// by columns, dropped files joining the group or the bar, clicks opening files or running actions,
// the user's items (and only those) kept and read back, "delete all" keeping the fixed items, a
// failed save told to the user with the stored items left as they were, and chosen pixels.
#include <gtest/gtest.h>

#include "popup_probe.h"

#include <string>
#include <vector>

#include "base/registry.h"
#include "base/settings.h"
#include "controls/kit/looks.h"
#include "controls/kit/twindow.h"
#include "controls/menus/tmenu.h"
#include "fixtures/tables.h"
#include "frame/frame_test_support.h"
#include "frame/startup_settings.h"
#include "frame/users_state.h"
#include "gui/device_context.h"
#include "os/file.h"
#include "os/save_file.h"
#include "shell/favourites/favourites_store.h"
#include "shell/favourites/rbfav.h"

namespace {

using shell::TRbFav;
using shell::TRbFavItem;

class FavouritesBarTest : public frame::testing::FrameTest {
 protected:
  void SetUp() override {
    FrameTest::SetUp();
    base::settings().deleted = true;
    controls::resetLooks();
    frame::CPATHSTART(dir());
    frame::CCODUSER("07");
    TRbFavItem::resetIds();
    host = controls::TWindow::New(0, 0, 800, 1000, "Pruebas");
    base::registerFunction("ABREAGENDA", base::Effects::None, [this](base::Args) {
      ++agenda;
      return base::Value(true);
    });
  }
  void TearDown() override {
    host.reset();
    controls::resetLooks();
    FrameTest::TearDown();
  }
  std::shared_ptr<TRbFav> make() { return TRbFav::New(0, 0, 1000, 103, *host); }
  // The creator's two fixed items.
  static void addFixed(TRbFav& bar) {
    bar.InsertItem(1, "Carrusel pantallas", "carrusel", "WndPhoto()")->nItem = 1;
    auto group = bar.InsertItem(2, "Favoritos Zarn QZ", "", "", true);
    group->nItem = 2;
    group->AddItem("Clientes");
    group->AddItem("Facturas");
    bar.GetCoors();
  }
  static std::vector<std::string> texts(const TRbFav& bar) {
    std::vector<std::string> out;
    for (const auto& i : bar.aItems) out.push_back(i->cText);
    return out;
  }
  std::shared_ptr<controls::TWindow> host;
  int agenda = 0;
};

TEST_F(FavouritesBarTest, TallAndShortItemsAndScrollingByColumns) {
  auto bar = make();
  const bool shapes[] = {false, true, true, true, true, false};
  for (int i = 0; i < 6; ++i) bar->AddItem("Item " + std::to_string(i + 1))->lHorizontal = shapes[i];
  bar->GetCoors();
  const struct {
    int top, left, bottom, right;
  } expected[] = {
      {1, 20, 85, 80},     // tall: 60 x (103 - 19)
      {1, 82, 27, 222},    // short: 140 x (103 - 24) / 3, beside the tall one
      {27, 82, 53, 222},   // under it
      {53, 82, 79, 222},
      {1, 224, 27, 364},   // a fourth would pass the bar's foot: a new column
      {1, 366, 85, 426},
  };
  for (int i = 0; i < 6; ++i) {
    SCOPED_TRACE(i);
    const gui::Rect r = bar->aItems[static_cast<std::size_t>(i)]->aCoors;
    EXPECT_EQ(r, (gui::Rect{expected[i].top, expected[i].left, expected[i].bottom, expected[i].right}));
  }
  bar->GoLeft();  // nothing while the first item is shown
  EXPECT_EQ(bar->nFirst, 1);
  bar->GoRight();
  EXPECT_EQ(bar->nFirst, 2);
  bar->GoRight();  // from the head of a column of short items to the head of the next
  EXPECT_EQ(bar->nFirst, 5);
  EXPECT_EQ(bar->aItems[4]->aCoors.left, 20);
  bar->GoLeft();
  EXPECT_EQ(bar->nFirst, 2);
}

TEST_F(FavouritesBarTest, DroppedFilesJoinTheGroupOrTheBar) {
  auto bar = make();
  addFixed(*bar);
  ASSERT_TRUE(os::writeFileAtomically(dir() + "informe.pdf", "%PDF"));
  TRbFavItem* group = bar->aItems[1].get();
  const gui::Rect g = group->aCoors;
  bar->DropFiles({dir() + "informe.pdf"}, g.top + 5, g.right - 5);
  EXPECT_EQ(group->aItems.size(), 3u);
  EXPECT_EQ(bar->nItems(), 2);
  bar->DropFiles({dir() + "informe.pdf", dir() + "borrado.txt"}, 50, 900);
  ASSERT_EQ(bar->nItems(), 4);
  const TRbFavItem& dropped = *bar->aItems[2];
  EXPECT_EQ(dropped.cText, "informe.pdf");
  EXPECT_EQ(dropped.cFileName, dir() + "informe.pdf");
  EXPECT_EQ(dropped.cToolTipEx, dir() + "informe.pdf");
  EXPECT_TRUE(dropped.lEsIcono);
  EXPECT_FALSE(dropped.lHorizontal);
  EXPECT_TRUE(dropped.lEnable);
  EXPECT_FALSE(bar->aItems[3]->lEnable);  // a missing file: shown disabled
}

TEST_F(FavouritesBarTest, ClicksOpenFilesAndRunActions) {
  auto bar = make();
  addFixed(*bar);
  ASSERT_TRUE(os::writeFileAtomically(dir() + "informe.pdf", "%PDF"));
  (void)bar->AddFile(dir() + "informe.pdf");
  (void)bar->AddFile(dir() + "borrado.txt");
  (void)bar->AddItem("Agenda", "", "AbreAgenda()");
  bar->GetCoors();
  std::vector<std::string> opened;
  bar->bOpenFile = [&](const std::string& f) {
    opened.push_back(f);
    return 42;
  };
  auto click = [&](int n) {
    const gui::Rect r = bar->aItems[static_cast<std::size_t>(n - 1)]->aCoors;
    bar->LButtonDown(r.top + 10, r.left + 10);
    bar->LButtonUp(r.top + 10, r.left + 10);
  };
  click(3);
  click(4);  // disabled: nothing
  click(5);
  EXPECT_EQ(opened, std::vector<std::string>{dir() + "informe.pdf"});
  EXPECT_EQ(agenda, 1);
  click(2);  // the group's caption strip: nothing
  EXPECT_EQ(agenda, 1);
}

TEST_F(FavouritesBarTest, OnlyTheUsersItemsAreKeptAndReadBack) {
  {
    auto bar = make();
    addFixed(*bar);
    (void)bar->AddItem("Agenda", "agenda", "AbreAgenda()", 700);
    bar->AddFile(dir() + "informe.pdf")->lHorizontal = true;
    bar->GetCoors();
    EXPECT_TRUE(bar->Destroy());
  }
  const auto rows = *shell::loadFavouritesBar();
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0].cText, "Agenda");
  EXPECT_EQ(rows[0].nDateTime, 700);
  EXPECT_TRUE(rows[1].lHorizontal);
  // A new bar loads them first; the fixed items come from its creator.
  auto again = make();
  EXPECT_EQ(texts(*again), (std::vector<std::string>{"Agenda", "informe.pdf"}));
  EXPECT_EQ(again->aItems[0]->cAction, "AbreAgenda()");
  // Saved before the creator inserted its fixed items, the first two favourites are not lost.
  EXPECT_TRUE(again->Save());
  EXPECT_EQ(shell::loadFavouritesBar()->size(), 2u);
}

TEST_F(FavouritesBarTest, DeleteAllKeepsTheFixedItems) {
  auto bar = make();
  (void)bar->AddItem("Agenda");
  addFixed(*bar);
  (void)bar->AddItem("Otra");
  {
    auto no = answerWith([](gui::ModalRun& run) { run.pressButton(2); });
    bar->DeleteAllItems();
  }
  EXPECT_EQ(bar->nItems(), 4);
  auto yes = acceptAll();
  bar->DeleteAllItems();
  EXPECT_EQ(texts(*bar), (std::vector<std::string>{"Carrusel pantallas", "Favoritos Zarn QZ"}));
  ASSERT_FALSE(seen.empty());
  EXPECT_EQ(seen.back().text, "¿Está seguro de borrar todos los elementos?");
}

TEST_F(FavouritesBarTest, AFailedSaveIsToldAndKeepsTheStoredItems) {
  ASSERT_TRUE(shell::saveFavouritesBar({{"Agenda", "", false, "AbreAgenda()", "", 1}}));
  auto bar = make();
  bar->nDeleteItem(1);
  ASSERT_TRUE(os::makeFolder(dir() + "~Favex07.dbf"));
  auto handler = acceptAll();
  EXPECT_FALSE(bar->Destroy());
  ASSERT_FALSE(seen.empty());
  EXPECT_EQ(seen.back().text, "No se pudo guardar la configuración de Favoritos");
  EXPECT_EQ(shell::loadFavouritesBar()->size(), 1u);
}

TEST_F(FavouritesBarTest, PaintsTheFootLineAndTheHoveredButtonFace) {
  auto bar = make();
  (void)bar->AddItem("Agenda");
  bar->GetCoors();
  const gui::Rect r = bar->aItems[0]->aCoors;
  gui::Bitmap plain = bar->render();
  bar->MouseMove(r.top + 10, r.left + 10);
  gui::Bitmap hot = bar->render();
  gui::DeviceContext p(plain), h(hot);
  EXPECT_EQ(p.pixel(500, 103 - 23), 9474192u);  // the line above the foot
  EXPECT_NE(p.pixel(r.left + 10, r.top + 4), h.pixel(r.left + 10, r.top + 4));
  // The middle outline of the hot face is black.
  EXPECT_EQ(h.pixel(r.left + 20, r.top + 1), 0u);
}

TEST_F(FavouritesBarTest, RightButtonMenus) {
  auto bar = make();
  addFixed(*bar);
  auto agenda = bar->AddItem("Agenda");
  bar->GetCoors();
  const gui::Rect fixed = bar->aItems[0]->aCoors;
  EXPECT_EQ(bar->RButtonDown(fixed.top + 5, fixed.left + 5, false), nullptr);  // the window chooser
  const gui::Rect inGroup = bar->aItems[1]->aItems[0]->barRect();
  EXPECT_EQ(bar->RButtonDown(inGroup.top + 3, inGroup.left + 3, false), nullptr);
  const gui::Rect r = agenda->aCoors;
  auto menu = bar->RButtonDown(r.top + 5, r.left + 5, false);
  ASSERT_TRUE(menu);
  std::vector<std::string> prompts;
  for (const auto& i : menu->aItems) prompts.push_back(i->cPrompt);
  EXPECT_EQ(prompts, (std::vector<std::string>{"Horizontal", "Todos verticales", "Todos horizontales", "Borrar todos", "", "Borrar"}));
  EXPECT_TRUE(menu->aItems[0]->Click());
  EXPECT_TRUE(agenda->lHorizontal);
  EXPECT_TRUE(bar->RButtonDown(r.top + 5, r.left + 5, false)->aItems[5]->Click());
  EXPECT_EQ(bar->nItems(), 2);
  // Outside the items with only the two fixed ones: no entries.
  auto empty = bar->RButtonDown(60, 900, false);
  ASSERT_TRUE(empty);
  EXPECT_TRUE(empty->aItems.empty());
}

// The bar's right-click menu stays open after the click is handled, and its item runs.
TEST_F(FavouritesBarTest, TheRightClickMenuStaysOpenUntilAnItemIsChosen) {
  auto bar = make();
  addFixed(*bar);
  auto agenda = bar->AddItem("Agenda");
  bar->GetCoors();
  host->widget()->resize(1000, 300);
  host->Show();
  const gui::Rect r = agenda->aCoors;
  popup_probe::clickThroughWindow(bar->widget(), QPoint(r.left + 5, r.top + 5), Qt::RightButton);
  ASSERT_NE(popup_probe::shownPopup(), nullptr);
  EXPECT_NE(popup_probe::popupItem(popup_probe::shownPopup(), "Borrar todos"), nullptr);
  EXPECT_TRUE(popup_probe::chooseFromPopup("Horizontal"));
  EXPECT_TRUE(agenda->lHorizontal);
  EXPECT_EQ(popup_probe::shownPopup(), nullptr);
}

TEST_F(FavouritesBarTest, FileExtensions) {
  const struct {
    const char* file;
    const char* ext;
  } cases[] = {{"informe.pdf", "pdf"}, {"sin", ""}, {"punto.", ""}, {"a.b.txt ", "txt"}};
  for (const auto& c : cases) EXPECT_EQ(shell::CFILEEXTEX(c.file), c.ext) << c.file;
}

}  // namespace
