// The user's favourites: the list seeded from the product's table for a new user, links added (no
// twice), removed, moved and sorted and read back from the table; other users' rows kept; a failed
// write leaving the stored list as it was; age stamps that order across days; the list's columns and
// hit boxes; a click running the link's action or bringing an open window forward; the bar's items
// kept the same way.
#include <gtest/gtest.h>

#include "popup_probe.h"

#include <QScrollBar>

#include <string>
#include <vector>

#include "base/registry.h"
#include "base/settings.h"
#include "base/text.h"
#include "controls/kit/looks.h"
#include "controls/kit/twindow.h"
#include "controls/mdi/tmdi.h"
#include "controls/menus/tmenu.h"
#include "dbf/workarea.h"
#include "fixtures/tables.h"
#include "frame/frame_test_support.h"
#include "frame/startup_settings.h"
#include "frame/users_state.h"
#include "os/clock.h"
#include "os/file.h"
#include "shell/favourites/favourites_list.h"
#include "shell/favourites/favourites_store.h"

namespace {

using base::Value;
using shell::FavEntry;
using shell::TFavoritos;

const std::vector<dbf::FieldSpec> kSeedFields = {
    {"ITEM", 'C', 70, 0}, {"DISK", 'C', 120, 0}, {"ACTION", 'C', 120, 0}};

class FavouritesTest : public frame::testing::FrameTest {
 protected:
  void SetUp() override {
    FrameTest::SetUp();
    base::settings().deleted = true;
    controls::resetLooks();
    frame::CPATHSTART(dir());
    frame::CCODUSER("07");
    ASSERT_TRUE(fixtures::makeTable(path("favorito.dbf"), kSeedFields,
                                    {{Value("Clientes"), Value(""), Value("AbreClientes()")},
                                     {Value("Facturas"), Value(""), Value("AbreFacturas()")}}));
    for (const char* name : {"ABRECLIENTES", "ABREFACTURAS"})
      base::registerFunction(name, base::Effects::None, [this, name](base::Args) {
        ran.push_back(name);
        return Value(true);
      });
    host = controls::TWindow::New(0, 0, 600, 400, "Pruebas");
  }
  void TearDown() override {
    host.reset();
    controls::resetLooks();
    FrameTest::TearDown();
  }
  static std::vector<std::string> texts(const std::vector<FavEntry>& entries) {
    std::vector<std::string> out;
    for (const auto& e : entries) out.push_back(e.cText);
    return out;
  }
  static std::vector<std::string> texts(const TFavoritos& list) {
    std::vector<std::string> out;
    for (const auto& e : list.aItems) out.push_back(e.cText);
    return out;
  }
  std::shared_ptr<controls::TWindow> host;
  std::vector<std::string> ran;
};

TEST_F(FavouritesTest, ANewUsersListStartsWithTheSeedRows) {
  auto list = shell::loadFavouritesList();
  ASSERT_TRUE(list);
  EXPECT_EQ(texts(*list), (std::vector<std::string>{"Clientes", "Facturas"}));
  EXPECT_EQ((*list)[0].cAction, "AbreClientes()");
  EXPECT_TRUE(os::fileExists(dir() + "favo07.dbf"));
  // Removing the table brings the seed back.
  ASSERT_TRUE(shell::saveFavouritesList({}));
  EXPECT_TRUE(shell::loadFavouritesList()->empty());
  ASSERT_TRUE(os::eraseFile(dir() + "favo07.dbf"));
  EXPECT_EQ(shell::loadFavouritesList()->size(), 2u);
}

TEST_F(FavouritesTest, AddedRemovedAndReorderedEntriesAreReadBack) {
  auto list = TFavoritos::New(0, 0, 400, 300, *host);
  EXPECT_TRUE(list->AddItem("Pedidos", "", "AbrePedidos()", 900));
  EXPECT_FALSE(list->AddItem("PEDIDOS"));  // the same text in another case: not twice
  // Added entries are saved at once.
  EXPECT_EQ(texts(*shell::loadFavouritesList()), (std::vector<std::string>{"Clientes", "Facturas", "Pedidos"}));
  list->GoUp(3);
  list->GoUp(1);    // the first cannot go up
  list->GoDown(3);  // nor the last down
  list->DeleteItem(1);
  EXPECT_EQ(texts(*list), (std::vector<std::string>{"Pedidos", "Facturas"}));
  EXPECT_TRUE(list->Destroy());
  const auto stored = *shell::loadFavouritesList();
  EXPECT_EQ(texts(stored), (std::vector<std::string>{"Pedidos", "Facturas"}));
  EXPECT_EQ(stored[0].nDateTime, 900);
  EXPECT_EQ(stored[0].cAction, "AbrePedidos()");
}

TEST_F(FavouritesTest, OtherUsersRowsAreKept) {
  ASSERT_TRUE(shell::saveFavouritesList({{"Mío", "", "", 1}}));
  frame::CCODUSER("03");
  ASSERT_TRUE(os::copyFile(dir() + "favo07.dbf", dir() + "favo03.dbf", true));
  ASSERT_TRUE(shell::saveFavouritesList({{"Suyo", "", "", 2}}));
  frame::CCODUSER("07");
  // favo03 held a row of user 07, which the save of user 03 kept.
  ASSERT_TRUE(dbf::useTable(dir() + "favo03", dbf::UseOptions{"", false}));
  dbf::WorkArea* a = dbf::currentArea();
  std::vector<std::string> rows;
  for ((void)a->goTop(); !a->eof(); (void)a->skip(1)) rows.push_back(base::allTrim(a->fieldGet(a->fieldPos("ITEM")).text()));
  (void)dbf::closeCurrentArea();
  EXPECT_EQ(rows, (std::vector<std::string>{"Mío", "Suyo"}));
}

TEST_F(FavouritesTest, AFailedWriteLeavesTheStoredListAsItWas) {
  ASSERT_TRUE(shell::saveFavouritesList({{"Uno", "", "", 1}, {"Dos", "", "", 2}}));
  // The temporary the write builds cannot be made: its name is taken by a folder.
  ASSERT_TRUE(os::makeFolder(dir() + "~favo07.dbf"));
  EXPECT_FALSE(shell::saveFavouritesList({{"Tres", "", "", 3}}));
  EXPECT_EQ(texts(*shell::loadFavouritesList()), (std::vector<std::string>{"Uno", "Dos"}));
  ASSERT_TRUE(os::removeFolder(dir() + "~favo07.dbf"));
  // The list window tells the user and keeps the stored rows too.
  auto list = TFavoritos::New(0, 0, 400, 300, *host);
  list->DeleteItem(1);
  ASSERT_TRUE(os::makeFolder(dir() + "~favo07.dbf"));
  auto handler = acceptAll();
  EXPECT_FALSE(list->Destroy());
  ASSERT_FALSE(seen.empty());
  EXPECT_EQ(seen.back().text, "No se pudo guardar la configuración de Favoritos");
  EXPECT_EQ(seen.back().title, "Atención");
  EXPECT_EQ(texts(*shell::loadFavouritesList()), (std::vector<std::string>{"Uno", "Dos"}));
}

TEST_F(FavouritesTest, StampsOrderAcrossDaysAndOldRowsSortAsOlder) {
  const struct {
    os::LocalDateTime earlier, later;
  } cases[] = {
      {{2026, 12, 15, 23, 59, 59, 0}, {2026, 12, 16, 0, 0, 1, 0}},
      {{2026, 12, 31, 12, 0, 0, 0}, {2027, 1, 1, 0, 0, 0, 0}},
      {{2026, 2, 28, 10, 0, 0, 0}, {2026, 3, 1, 9, 0, 0, 0}},
  };
  for (const auto& c : cases) {
    EXPECT_LT(shell::favouriteStamp(c.earlier), shell::favouriteStamp(c.later));
    EXPECT_LT(shell::favouriteStamp(c.later), 9999999999LL);  // fits the stored N10
    // The old form: yyyymmdd + seconds of the day, which misorders these days.
    const long long oldLater = 20261216 + 1;
    EXPECT_LT(oldLater, shell::favouriteStamp(c.earlier));
  }
  // Sorting by age mixes old and new stamps sensibly.
  ASSERT_TRUE(shell::saveFavouritesList({{"Nuevo", "", "", shell::favouriteStamp({2026, 12, 15, 9, 0, 0, 0})},
                                         {"Viejo", "", "", 20261214 + 36000}}));
  auto list = TFavoritos::New(0, 0, 400, 300, *host);
  list->SortByAge(true);
  EXPECT_EQ(texts(*list), (std::vector<std::string>{"Viejo", "Nuevo"}));
  list->SortByAge(false);
  EXPECT_EQ(texts(*list), (std::vector<std::string>{"Nuevo", "Viejo"}));
  list->SortByName(true);
  EXPECT_EQ(texts(*list), (std::vector<std::string>{"Viejo", "Nuevo"}));
  // The menu's words say what happens: "Mas nuevo primero" puts the newest first.
  (void)list->render();
  auto menu = list->RButtonDown(250, 350, false);
  ASSERT_EQ(menu->aItems.size(), 4u);
  EXPECT_EQ(menu->aItems[2]->cPrompt, "Mas nuevo primero");
  EXPECT_TRUE(menu->aItems[2]->Click());
  EXPECT_EQ(texts(*list), (std::vector<std::string>{"Nuevo", "Viejo"}));
  menu = list->RButtonDown(250, 350, false);
  EXPECT_TRUE(menu->aItems[3]->Click());
  EXPECT_EQ(texts(*list), (std::vector<std::string>{"Viejo", "Nuevo"}));
}

// The list's right-click menu stays open after the click is handled, and its item runs.
TEST_F(FavouritesTest, TheRightClickMenuStaysOpenUntilAnItemIsChosen) {
  ASSERT_TRUE(shell::saveFavouritesList({{"Nuevo", "", "", shell::favouriteStamp({2026, 12, 15, 9, 0, 0, 0})},
                                         {"Viejo", "", "", 20261214 + 36000}}));
  auto list = TFavoritos::New(0, 0, 400, 300, *host);
  list->SortByName(true);
  host->widget()->resize(500, 400);
  host->Show();
  (void)list->render();
  popup_probe::clickThroughWindow(list->widget(), QPoint(350, 250), Qt::RightButton);
  ASSERT_NE(popup_probe::shownPopup(), nullptr);
  EXPECT_NE(popup_probe::popupItem(popup_probe::shownPopup(), "Ordenar Z-A"), nullptr);
  EXPECT_TRUE(popup_probe::chooseFromPopup("Ordenar A-Z"));
  EXPECT_EQ(texts(*list), (std::vector<std::string>{"Nuevo", "Viejo"}));
  EXPECT_EQ(popup_probe::shownPopup(), nullptr);
}

TEST_F(FavouritesTest, ColumnsAndHitBoxesOfTheList) {
  std::vector<FavEntry> many;
  for (int i = 1; i <= 12; ++i) many.push_back({"Enlace " + std::to_string(i), "", "", i});
  ASSERT_TRUE(shell::saveFavouritesList(many));
  auto list = TFavoritos::New(0, 0, 400, 150, *host);
  list->GetCoors();
  // Rows from 20, 5 apart; a new column when an entry would pass the bottom - 30.
  const auto& first = list->aItems[0].aCoors;
  EXPECT_EQ(first.top, 20);
  EXPECT_EQ(first.left, 0);
  const int step = first.height() + 5;
  EXPECT_EQ(list->aItems[1].aCoors.top, 20 + step);
  EXPECT_GT(list->nColumnas, 1);
  int perColumn = 0;
  for (const auto& e : list->aItems)
    if (e.aCoors.left == 0) ++perColumn;
  EXPECT_EQ(list->nLinesScr, perColumn);
  EXPECT_GT(list->aItems[static_cast<std::size_t>(perColumn)].aCoors.left, first.right);
  EXPECT_EQ(list->aItems[static_cast<std::size_t>(perColumn)].aCoors.top, 20);
  // Only the text is a hit: the margin left of it is not.
  (void)list->render();
  const gui::Rect hit = list->aItems[0].hitBox;
  // The box of the letters' outline: it starts where the text does, or a pixel or two right of it.
  EXPECT_GE(hit.left, list->nMargenLeft);
  EXPECT_LE(hit.left, list->nMargenLeft + 2);
  EXPECT_EQ(list->nGetOver(hit.top + 1, hit.left + 1), 1);
  EXPECT_EQ(list->nGetOver(hit.top + 1, 5), 0);
}

TEST_F(FavouritesTest, ClickRunsTheActionOrBringsTheOpenWindowForward) {
  controls::resetMdi();
  auto frame = controls::TMdiFrame::New(1024, 700, "Principal");
  frame->Activate();
  auto list = TFavoritos::New(0, 0, 400, 300, *host);
  (void)list->render();
  auto click = [&](int n) {
    const gui::Rect r = list->aItems[static_cast<std::size_t>(n - 1)].hitBox;
    list->LButtonDown(r.top + 1, r.left + 1);
    list->LButtonUp(r.top + 1, r.left + 1);
  };
  click(1);
  EXPECT_EQ(ran, std::vector<std::string>{"ABRECLIENTES"});
  // A press on one entry and a release on another runs nothing.
  const gui::Rect a = list->aItems[0].hitBox, b = list->aItems[1].hitBox;
  list->LButtonDown(a.top + 1, a.left + 1);
  list->LButtonUp(b.top + 1, b.left + 1);
  EXPECT_EQ(ran.size(), 1u);
  if (frame->oTabs) {
    std::vector<std::string> chosen;
    frame->oTabs->AddTab("Facturas");
    frame->oTabs->onChoose = [&](const std::string& p) { chosen.push_back(p); };
    click(2);
    EXPECT_EQ(chosen, std::vector<std::string>{"Facturas"});
    EXPECT_EQ(ran.size(), 1u);
  }
  list.reset();
  frame.reset();
  controls::resetMdi();
}

TEST_F(FavouritesTest, ContextMenuOfAnEntryAndOfTheList) {
  auto list = TFavoritos::New(0, 0, 400, 300, *host);
  (void)list->render();
  const gui::Rect r = list->aItems[0].hitBox;
  auto menu = list->RButtonDown(r.top + 1, r.left + 1, false);
  ASSERT_EQ(menu->aItems.size(), 3u);
  EXPECT_EQ(menu->aItems[0]->cPrompt, "Subir");
  EXPECT_FALSE(menu->aItems[0]->lActive);  // the first entry
  EXPECT_TRUE(menu->aItems[1]->lActive);
  EXPECT_TRUE(menu->aItems[1]->Click());
  EXPECT_EQ(texts(*list), (std::vector<std::string>{"Facturas", "Clientes"}));
  auto outside = list->RButtonDown(250, 350, false);
  ASSERT_EQ(outside->aItems.size(), 4u);
  EXPECT_EQ(outside->aItems[0]->cPrompt, "Ordenar A-Z");
  EXPECT_EQ(outside->aItems[3]->cPrompt, "Mas antiguo primero");
  EXPECT_TRUE(outside->aItems[0]->Click());
  EXPECT_EQ(texts(*list), (std::vector<std::string>{"Clientes", "Facturas"}));
}

TEST_F(FavouritesTest, TheBarsItemsAreKeptAndReadBack) {
  const std::vector<shell::FavBarRow> rows = {{"informe.pdf", "C:\\Docs\\informe.pdf", false, "", "", 10},
                                              {"Agenda", "", true, "AbreAgenda()", "agenda", 20}};
  auto empty = shell::loadFavouritesBar();
  ASSERT_TRUE(empty);
  EXPECT_TRUE(empty->empty());
  ASSERT_TRUE(shell::saveFavouritesBar(rows));
  EXPECT_EQ(*shell::loadFavouritesBar(), rows);
  ASSERT_TRUE(shell::saveFavouritesBar({rows[1]}));
  EXPECT_EQ(*shell::loadFavouritesBar(), std::vector<shell::FavBarRow>{rows[1]});
  ASSERT_TRUE(os::makeFolder(dir() + "~Favex07.dbf"));
  EXPECT_FALSE(shell::saveFavouritesBar(rows));
  EXPECT_EQ(*shell::loadFavouritesBar(), std::vector<shell::FavBarRow>{rows[1]});
}

TEST_F(FavouritesTest, ClosingTheWindowWritesTheListBack) {
  auto window = shell::FAVORITOS();
  auto* list = dynamic_cast<TFavoritos*>(window->aControls().front().get());
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(window->GetText(), "Favoritos");
  list->GoDown(1);
  EXPECT_TRUE(window->End());
  EXPECT_EQ(texts(*shell::loadFavouritesList()), (std::vector<std::string>{"Facturas", "Clientes"}));
}

}  // namespace

namespace {

TEST_F(FavouritesTest, TheHorizontalScrollBarScrollsByColumns) {
  std::vector<FavEntry> many;
  for (int i = 1; i <= 12; ++i) many.push_back({"Enlace " + std::to_string(i), "", "", i});
  ASSERT_TRUE(shell::saveFavouritesList(many));
  auto list = TFavoritos::New(0, 0, 400, 150, *host);
  ASSERT_NE(list->oHScroll, nullptr);
  ASSERT_GT(list->nColumnas, 1);
  EXPECT_FALSE(list->oHScroll->isHidden());
  EXPECT_EQ(list->oHScroll->minimum(), 1);
  EXPECT_EQ(list->oHScroll->maximum(), list->nColumnas);
  const int perColumn = list->nLinesScr;
  const int thumb = list->oHScroll->sliderPosition();
  list->HScroll(1);  // line right
  EXPECT_EQ(list->nFirst, 1 + perColumn);
  EXPECT_EQ(list->oHScroll->sliderPosition(), thumb + 1);
  list->HScroll(2);  // a page: nothing
  list->HScroll(5);  // the thumb: nothing
  EXPECT_EQ(list->nFirst, 1 + perColumn);
  list->HScroll(0);  // line left
  EXPECT_EQ(list->nFirst, 1);
  EXPECT_EQ(list->oHScroll->sliderPosition(), thumb);
  // One column: range 0 to 0, hidden.
  list->Move(0, 0, 400, 2000);
  list->ReSize();
  EXPECT_EQ(list->nColumnas, 1);
  EXPECT_EQ(list->oHScroll->maximum(), 0);
  EXPECT_TRUE(list->oHScroll->isHidden());
}

}  // namespace
