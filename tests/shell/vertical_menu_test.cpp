// The vertical menu: its rows read from a generated menu-actions table and filtered by the access
// map of a user with full rights and of one with fewer; clicks that run the entry's action by name
// (and those that must not); the layout of headings, separators, spacers and items; sub-items
// folded and unfolded; the painting of entries and of the title.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "base/registry.h"
#include "base/settings.h"
#include "controls/kit/shell_colours.h"
#include "controls/kit/twindow.h"
#include "dbf/workarea.h"
#include "fixtures/tables.h"
#include "frame/frame_test_support.h"
#include "frame/startup_settings.h"
#include "frame/users_state.h"
#include "gui/device_context.h"
#include "shell/navigation/shell_state.h"
#include "shell/navigation/tvmenu.h"
#include "shell/navigation/vmenu_load.h"
#include "users/menu_bar.h"
#include "users/registration.h"
#include "users/users_tables.h"
#include "users/users_test_support.h"

namespace {

using base::Value;
using shell::TVItem;
using shell::TVItemDef;
using shell::TVMenu;
using shell::VMenuEntry;

// Checks the vertical menu from its tables to the called function. The fixture writes a menu bar
// table, a menu-actions table and two users, and registers functions that only count their calls.
// After logIn picks the user, readVMenuEntries turns one group's rows into entries, entryEnabled
// tells which of them that user may run, and LOADVMENU puts them in a TVMenu, where a click runs
// the entry's action by name and shows up in calls. Layout, folding and painting are read from the
// menu's coordinates and rendered bitmaps; the last two tests need no fixture.
const std::vector<dbf::FieldSpec> kMenuFields = {
    {"NAME", 'C', 30, 0},   {"ITEM", 'C', 40, 0},     {"TIPOMENU", 'N', 1, 0}, {"DISK", 'C', 20, 0},
    {"MSG", 'C', 60, 0},    {"MARK", 'L', 1, 0},      {"ACELERA1", 'N', 3, 0}, {"ACELERA2", 'N', 3, 0},
    {"ACTION", 'C', 60, 0}, {"INHABILITA", 'L', 1, 0}};

// Values must follow the order of kMenuFields, ten in all; the fields no test varies are filled
// with blanks, zeros or false.
fixtures::Row menuRecord(const char* name, const char* item, int kind, const char* action) {
  return {Value(name), Value(item), Value(kind), Value(""), Value(""), Value(false),
          Value(0),    Value(0),    Value(action), Value(false)};
}

// A row may point to a menu bar option through ACCESO or NAME, and then takes its action from
// there; with both blank it keeps its own ACTION.
const std::vector<dbf::FieldSpec> kActionFields = {
    {"CODOPT", 'C', 10, 0}, {"ITEM", 'C', 40, 0},  {"IMAGEN", 'C', 40, 0},  {"ACTION", 'C', 60, 0},
    {"ACCESO", 'C', 20, 0}, {"NAME", 'C', 20, 0},  {"TIPOITEM", 'N', 1, 0}, {"INHABILITA", 'L', 1, 0}};

// The parameters are ordered for short calls, not as in the table: kind comes third here but goes
// in seventh, after name. IMAGEN is left blank.
fixtures::Row action(const char* group, const char* item, int kind, const char* call = "", const char* access = "",
                     const char* name = "", bool disabled = false) {
  return {Value(group), Value(item), Value(""), Value(call), Value(access), Value(name), Value(kind), Value(disabled)};
}

class VerticalMenuTest : public frame::testing::FrameTest {
 protected:
  void SetUp() override {
    FrameTest::SetUp();
    users::resetForTests();
    users::registerUsersFunctions();
    shell::resetShellState();
    base::settings().deleted = true;
    // Later calls name a table simply as MenuAct, so the start path has to be the test's own
    // folder.
    frame::CPATHSTART(dir());
    users::QZW_CREAUSUARIOS(true);
    // The menu bar's table: the options the maps grant, by record number.
    ASSERT_TRUE(fixtures::makeTable(path("Menu.dbf"), kMenuFields,
                                    {menuRecord("FicherosMenu", "&Ficheros", 0, ""),          // 1
                                     menuRecord("Articulos", "&Artículos", 1, "Articulo()"),  // 2
                                     menuRecord("FacCli", "&Facturas", 1, "FacCli_Menu_1()"), // 3
                                     menuRecord("CopiaSeg", "&Copias", 1, "CopiaFT_Menu_2()"),// 4
                                     menuRecord("FicherosFin", "", 3, "")}));                 // 5
    // Of these twelve rows nine are expected for VENTAS. Pedidos belongs to another group, Raro
    // has a type, 7, that yields no entry, and Sin opción names NoEnBarra, which the menu bar does
    // not have.
    ASSERT_TRUE(fixtures::makeTable(
        path("MenuAct.dbf"), kActionFields,
        {action("VENTAS", "Ventas", 0),
         action("VENTAS", "", 2),
         action("VENTAS", "", 3),
         action("VENTAS", "Artículos", 1, "", "", "Articulos"),
         action("VENTAS", "Facturas por acceso", 1, "AbreFacturas()", "FacCli", ""),
         action("VENTAS", "Facturas por nombre", 1, "", "", "FacCli"),
         action("VENTAS", "Copias", 1, "", "", "CopiaSeg"),
         action("VENTAS", "Sin opción", 1, "", "", "NoEnBarra"),
         action("VENTAS", "Calculadora", 1, "AbreCalc()"),
         action("VENTAS", "Bloqueada", 1, "AbreCalc()", "", "", true),
         action("COMPRAS", "Pedidos", 1, "AbreCalc()"),
         action("VENTAS", "Raro", 7, "AbreCalc()")}));
    addUser("00", "SUPERVISOR", std::string(255, '2'));
    // "07": nothing on Artículos (record 2), read only on Facturas (3), full on Copias (4).
    std::string map(255, '2');
    // The map holds one character per menu bar record and counts from 0, so record 2 is at index 1
    // and record 3 at index 2.
    map[1] = '0';
    map[2] = '1';
    addUser("07", "LUIS", map);
    // Registered in capitals although the tables write AbreCalc() and the like; the name is
    // captured as a pointer to a literal, which outlives the loop. The functions also capture the
    // fixture, so they may be called only during the test.
    for (const char* name : {"ARTICULO", "FACCLI_MENU_1", "COPIAFT_MENU_2", "ABRECALC", "ABREFACTURAS"})
      base::registerFunction(name, base::Effects::None, [this, name](base::Args) {
        ++calls[name];
        return Value(true);
      });
  }
  void TearDown() override {
    shell::resetShellState();
    users::resetForTests();
    FrameTest::TearDown();
  }
  void addUser(const std::string& code, const std::string& name, const std::string& map) {
    users::testing::addUserRow(path("Usuarios"), code, name, map);
  }
  // The left panel's menu; `adjust` changes its settings before it is made.
  std::shared_ptr<TVMenu> makeMenu(const std::function<void(shell::TVMenuDef&)>& adjust = {}) {
    host = controls::TWindow::New(0, 0, 600, 400, "Pruebas");
    shell::TVMenuDef def;
    def.nWidth = 190;
    // Only a starting height: filling the menu makes it grow to its last entry.
    def.nHeight = 33;
    def.nClrText = 0;
    def.nClrPane = 16777215;
    def.nHItem = 20;
    def.cHoverStyle = "UNDERLINE";
    // Runs last, so a test can override any of the settings above.
    if (adjust) adjust(def);
    return TVMenu::New(def, *host);
  }
  // Gives the first entry with that caption, or null; the pointer is borrowed from the menu and
  // lasts only as long as the entry does.
  static TVItem* find(TVMenu& menu, const std::string& caption) {
    for (auto& item : menu.items())
      if (item->cCaption == caption) return item.get();
    return nullptr;
  }
  // Press and release land on the entry's second pixel row. Column 60 lies clear of the 16
  // leftmost columns, where a click is ignored.
  static void click(TVMenu& menu, const TVItem& item, int column = 60) {
    menu.LButtonDown(item.nTop() + 1, column);
    menu.LButtonUp(item.nTop() + 1, column);
  }
  std::shared_ptr<controls::TWindow> host;
  std::map<std::string, int> calls;
};

// ---- The rows each user sees ---------------------------------------------------------------------

TEST_F(VerticalMenuTest, RowsOfTheGroupFilteredByAccess) {
  struct Case {
    const char* user;
    std::vector<std::pair<std::string, bool>> items;  // the items in order, enabled or not
  } cases[] = {
      {"00", {{"Artículos", true}, {"Facturas por acceso", true}, {"Facturas por nombre", true}, {"Copias", true},
              {"Calculadora", true}, {"Bloqueada", false}}},
      // Read only is enough for a row known by NAME alone; a row with ACCESO needs full access.
      {"07", {{"Artículos", false}, {"Facturas por acceso", false}, {"Facturas por nombre", true}, {"Copias", true},
              {"Calculadora", true}, {"Bloqueada", false}}},
  };
  for (const Case& c : cases) {
    users::testing::logIn(c.user);
    const auto entries = shell::readVMenuEntries("VENTAS", "MenuAct");
    // Nine for both users: rights decide whether an entry is enabled, not whether it is listed.
    ASSERT_EQ(entries.size(), 9u) << c.user;
    EXPECT_EQ(entries[0].kind, VMenuEntry::Kind::Heading);
    EXPECT_EQ(entries[0].caption, "Ventas");
    EXPECT_EQ(entries[1].kind, VMenuEntry::Kind::Separator);
    EXPECT_EQ(entries[2].kind, VMenuEntry::Kind::Spacer);
    std::vector<std::pair<std::string, bool>> items;
    for (const VMenuEntry& e : entries)
      if (e.kind == VMenuEntry::Kind::Item) items.emplace_back(e.caption, shell::entryEnabled(e));
    // Record 3 is '1' in the map of 07, and its two rows differ: the one through ACCESO is off,
    // the one through NAME on.
    EXPECT_EQ(items, c.items) << c.user;
  }
}

TEST_F(VerticalMenuTest, CatalogueActionReplacesTheRowsOwn) {
  users::testing::logIn("00");
  // Spaces around the group name do not matter: the same entries are found.
  const auto entries = shell::readVMenuEntries(" VENTAS ", "MenuAct");
  std::map<std::string, std::string> actions;
  for (const VMenuEntry& e : entries) actions[e.caption] = e.action;
  EXPECT_EQ(actions["Artículos"], "Articulo()");
  // The row has AbreFacturas() of its own, but the option FacCli found through ACCESO brings
  // FacCli_Menu_1() from the bar; Calculadora points to no option and keeps AbreCalc().
  EXPECT_EQ(actions["Facturas por acceso"], "FacCli_Menu_1()");
  EXPECT_EQ(actions["Calculadora"], "AbreCalc()");
  EXPECT_EQ(actions["Ventas"], ".t.");
}

TEST_F(VerticalMenuTest, MissingTableFallsBackThenGivesNothing) {
  users::testing::logIn("00");
  // A name that does not exist reads MenuAct.
  EXPECT_EQ(shell::readVMenuEntries("VENTAS", "NoExiste").size(), 9u);
  ASSERT_TRUE(dbf::useTable(path("Menu.dbf"), dbf::UseOptions{"ANTES", false}));
  const int before = dbf::currentAreaNumber();
  ASSERT_TRUE(std::filesystem::remove(path("MenuAct.dbf")));
  // The table asked for and the one fallen back on are the same file here, and it is gone, so the
  // result is an empty list, not an error.
  EXPECT_TRUE(shell::readVMenuEntries("VENTAS", "MenuAct").empty());
  EXPECT_EQ(dbf::currentAreaNumber(), before);  // the area selected before is selected again
}

TEST_F(VerticalMenuTest, OptionNameWithAQuoteIsAskedAsAValue) {
  users::testing::logIn("00");
  VMenuEntry e;
  e.name = "Fac\"Cli')+QUIT(";
  e.asksAtClick = true;
  e.level = '2';
  // Pasted into an expression the name would break it (or run what follows); as a value it is just
  // an option the bar does not hold, which the bar does not bar.
  EXPECT_NO_THROW(EXPECT_TRUE(shell::entryEnabled(e)));
}

// ---- Clicks --------------------------------------------------------------------------------------

TEST_F(VerticalMenuTest, ClicksRunTheActionByName) {
  users::testing::logIn("07");
  auto menu = makeMenu();
  shell::LOADVMENU("VENTAS", "MenuAct", menu.get());
  // Loading also leaves the table's name in the shell state.
  EXPECT_EQ(shell::shellState().actionsTable, "MenuAct");
  ASSERT_EQ(menu->nLenaItems(), 9);
  struct Case {
    const char* caption;
    const char* function;  // counted call; empty: none
    bool selects;          // becomes the current option; else the current one stays
  } cases[] = {
      {"Calculadora", "ABRECALC", true},
      {"Copias", "COPIAFT_MENU_2", true},
      {"Facturas por nombre", "FACCLI_MENU_1", true},
      {"Artículos", "", true},            // enabling condition false: selected, nothing runs
      {"Facturas por acceso", "", true},
      {"Bloqueada", "", false},           // always disabled: the click is refused
      {"Ventas", "", false},              // a heading
  };
  for (const Case& c : cases) {
    // Emptied each round, so the counts belong to one click.
    calls.clear();
    const int before = menu->option();
    TVItem* item = find(*menu, c.caption);
    ASSERT_NE(item, nullptr) << c.caption;
    const auto& items = menu->items();
    // option() counts from 1, hence the 1 added to the index found.
    const int at = static_cast<int>(std::find_if(items.begin(), items.end(), [&](const auto& i) { return i.get() == item; }) -
                                    items.begin()) + 1;
    click(*menu, *item);
    int total = 0;
    for (const auto& [name, n] : calls) total += n;
    if (*c.function) {
      EXPECT_EQ(calls[c.function], 1) << c.caption;
      EXPECT_EQ(total, 1) << c.caption;
    } else {
      EXPECT_EQ(total, 0) << c.caption;
    }
    // A refused click keeps the earlier choice: Bloqueada follows Facturas por acceso, fifth in
    // the list, so option() stays 5, and the heading clicked next leaves it at 5 too.
    EXPECT_EQ(menu->option(), c.selects ? at : before) << c.caption;
  }
}

TEST_F(VerticalMenuTest, ClicksThatDoNothing) {
  users::testing::logIn("00");
  auto menu = makeMenu();
  shell::LOADVMENU("VENTAS", "MenuAct", menu.get());
  TVItem* calc = find(*menu, "Calculadora");
  ASSERT_NE(calc, nullptr);
  click(*menu, *calc, 15);  // the 16 leftmost pixels
  EXPECT_TRUE(calls.empty());
  EXPECT_EQ(menu->option(), 0);
  menu->LButtonUp(menu->nGetLastBottom() + 3, 60);  // below the last entry
  EXPECT_TRUE(calls.empty());
  // Columns 0 to 15 are the ignored ones, so 16 is the first that counts.
  click(*menu, *calc, 16);
  EXPECT_EQ(calls["ABRECALC"], 1);
}

TEST_F(VerticalMenuTest, ClickWhileAnActionRunsIsIgnored) {
  users::testing::logIn("00");
  auto menu = makeMenu();
  shell::LOADVMENU("VENTAS", "MenuAct", menu.get());
  TVItem* calc = find(*menu, "Calculadora");
  ASSERT_NE(calc, nullptr);
  TVMenu* raw = menu.get();
  // Replaces the counter registered in SetUp. Were the inner click accepted, it would run this
  // same action again and never end.
  base::registerFunction("ABRECALC", base::Effects::None, [&](base::Args) {
    ++calls["ABRECALC"];
    click(*raw, *calc);  // a second click from inside the action
    return Value(true);
  });
  click(*menu, *calc);
  EXPECT_EQ(calls["ABRECALC"], 1);
  EXPECT_FALSE(menu->isEvaluating());
  // The block lasts only as long as the action, so a later click runs again.
  click(*menu, *calc);
  EXPECT_EQ(calls["ABRECALC"], 2);
}

TEST_F(VerticalMenuTest, ChangeCallbackRunsWhenTheOptionChanges) {
  users::testing::logIn("00");
  auto menu = makeMenu();
  int changes = 0;
  // Set before loading, so a load that changed the option would be counted as well.
  menu->bChange = [&] { ++changes; };
  shell::LOADVMENU("VENTAS", "MenuAct", menu.get());
  click(*menu, *find(*menu, "Calculadora"));
  click(*menu, *find(*menu, "Calculadora"));
  click(*menu, *find(*menu, "Copias"));
  // From 0 to 8 and from 8 to 7 are the two changes; the second click on Calculadora leaves 8 as
  // it is.
  EXPECT_EQ(changes, 2);
}

// ---- Layout --------------------------------------------------------------------------------------

TEST_F(VerticalMenuTest, EntriesStackBelowTheTitle) {
  users::testing::logIn("00");
  auto menu = makeMenu();
  shell::TVTitleDef title;
  title.cText = "Ventas";
  title.nHeight = 29;
  menu->SetTitle(title);
  shell::LOADVMENU("VENTAS", "MenuAct", menu.get());
  const auto& items = menu->items();
  ASSERT_EQ(items.size(), 9u);
  EXPECT_EQ(items[0]->nTop(), 30);  // the title's height + 1
  EXPECT_EQ(items[1]->nHeight(), 1);  // separator
  EXPECT_EQ(items[2]->nHeight(), 5);  // spacer
  // nBottom is the first row after an entry, so each top equals the bottom above it with no gap.
  for (std::size_t i = 1; i < items.size(); ++i) EXPECT_EQ(items[i]->nTop(), items[i - 1]->nBottom()) << i;
  // Starts at 3 because separator and spacer have fixed heights; for the items after them nHItem,
  // 20, is a minimum.
  for (std::size_t i = 3; i < items.size(); ++i) EXPECT_GE(items[i]->nHeight(), 20) << i;
  EXPECT_EQ(menu->nHeight(), items.back()->nBottom() + 1);
  EXPECT_EQ(menu->nWidth(), 190);
  EXPECT_EQ(items[0]->nLeft(), 1);  // inside the border
  EXPECT_EQ(items[0]->nWidth(), 188);

  // Where a point falls.
  struct Case {
    int row;
    // -1 is outside the entries, 0 a heading or separator, otherwise the position counted from 1.
    // Row 5 falls in the title, and the last entry's nBottom is already one row beyond it.
    int expected;
  } cases[] = {{5, -1}, {items[0]->nTop() + 2, 0}, {items[1]->nTop(), 0}, {items[3]->nTop() + 2, 4},
               {items[8]->nTop() + 2, 9}, {items[8]->nBottom(), -1}};
  for (const Case& c : cases) EXPECT_EQ(menu->GetOption(c.row, 60), c.expected) << c.row;
}

// ---- Folding and unfolding sub-items -------------------------------------------------------------

TEST_F(VerticalMenuTest, SubItemsFoldAndUnfold) {
  auto menu = makeMenu();
  int runs = 0;
  TVItemDef parentDef;
  parentDef.cCaption = "Informes";
  parentDef.bAction = [&](TVItem&) { ++runs; };
  // Passing the menu adds the entry to it, so no list has to be built here.
  auto parent = TVItem::New(parentDef, menu.get());
  TVItemDef subDef;
  subDef.cCaption = "Ventas por cliente";
  auto first = parent->AddSubItem(subDef);
  subDef.cCaption = "Ventas por artículo";
  auto second = parent->AddSubItem(subDef);
  TVItemDef nextDef;
  nextDef.cCaption = "Utilidades";
  auto next = TVItem::New(nextDef, menu.get());
  // Handing the menu its own list lays it out again, now with the sub-items in it.
  menu->SetItems(menu->items());
  ASSERT_EQ(menu->nLenaItems(), 4);
  EXPECT_EQ(menu->items()[1], first);  // sub-items follow their entry
  EXPECT_FALSE(first->lVisible);
  EXPECT_EQ(next->nTop(), parent->nBottom());  // closed sub-items take no room

  click(*menu, *parent);
  EXPECT_TRUE(parent->lOpen);
  EXPECT_TRUE(first->lVisible && second->lVisible);
  EXPECT_EQ(first->nTop(), parent->nBottom());
  EXPECT_EQ(next->nTop(), second->nBottom());
  EXPECT_EQ(runs, 1);  // the entry's own action runs as well
  EXPECT_EQ(menu->GetOption(first->nTop() + 1, 60), 2);

  click(*menu, *parent);
  EXPECT_FALSE(parent->lOpen);
  EXPECT_FALSE(first->lVisible);
  EXPECT_EQ(next->nTop(), parent->nBottom());
  // Positions count hidden sub-items too: Utilidades is 4 whether Informes is open or closed.
  EXPECT_EQ(menu->GetOption(next->nTop() + 1, 60), 4);
  // Folding runs the entry's action just as unfolding did.
  EXPECT_EQ(runs, 2);
}

TEST_F(VerticalMenuTest, MenuActionRunsForAnEntryWithoutOne) {
  int menuRuns = 0;
  auto menu = makeMenu([&](shell::TVMenuDef& def) { def.bAction = [&](TVMenu&) { ++menuRuns; }; });
  TVItemDef def;
  def.cCaption = "Sin acción";
  TVItem::New(def, menu.get());
  menu->SetItems(menu->items());
  click(*menu, *menu->items()[0]);
  EXPECT_EQ(menuRuns, 1);
}

TEST_F(VerticalMenuTest, EvalWhenSetsTheDisabledLook) {
  auto menu = makeMenu();
  bool allowed = false;
  TVItemDef def;
  def.cCaption = "Condicional";
  def.bWhen = [&](TVItem&) { return allowed; };
  auto item = TVItem::New(def, menu.get());
  menu->SetItems(menu->items());
  EXPECT_FALSE(item->lDisable);  // a false condition alone does not change the look
  // EvalWhen answers whether the entry is disabled, the reverse of its condition: true while
  // allowed is false.
  EXPECT_TRUE(item->EvalWhen(true));
  allowed = true;
  EXPECT_FALSE(item->EvalWhen(true));
}

// ---- Painting ------------------------------------------------------------------------------------

TEST_F(VerticalMenuTest, PaintsHeadingsSeparatorsAndBorder) {
  users::testing::logIn("00");
  auto menu = makeMenu();
  shell::LOADVMENU("VENTAS", "MenuAct", menu.get());
  const gui::Bitmap picture = menu->render();
  const controls::ShellColours colours = controls::shellColours();
  const auto& items = menu->items();
  EXPECT_EQ(picture.pixel(items[0]->nLeft() + 2, items[0]->nTop() + 1), colours.group);  // heading band
  EXPECT_EQ(picture.pixel(items[1]->nLeft() + 100, items[1]->nTop()), colours.sep);      // separator line
  EXPECT_EQ(picture.pixel(items[2]->nLeft() + 100, items[2]->nTop() + 2), 16777215u);    // spacer
  EXPECT_EQ(picture.pixel(0, 0), 16777215u);  // the border is white while docked
  menu->setFloating(true);
  EXPECT_EQ(menu->render().pixel(0, 0), menu->borderColour());
}

TEST_F(VerticalMenuTest, TitleGradientOrMidwayColour) {
  auto menu = makeMenu([](shell::TVMenuDef& def) { def.lBorder = false; });
  shell::TVTitleDef title;
  title.cText = "";
  title.nHeight = 29;
  title.nClrPane = gui::rgb(0, 0, 200);
  title.nClrPane2 = gui::rgb(200, 0, 0);
  title.lVGrad = true;
  // With an empty text it is the picture that keeps the title; at 4 x 4 pixels it stays clear of
  // column 100, where the colours are read.
  title.hImage = gui::Bitmap(4, 4, 0xFF00FF);
  menu->SetTitle(title);
  const gui::Bitmap graded = menu->render();
  EXPECT_NE(graded.pixel(100, 1), graded.pixel(100, 27));
  shell::LSPEED(false);
  const gui::Bitmap flat = menu->render();
  // Both rows give the same colour, midway between the two, since nothing is graded with LSPEED
  // off.
  EXPECT_EQ(flat.pixel(100, 1), controls::COLORMEDIO(title.nClrPane, title.nClrPane2));
  EXPECT_EQ(flat.pixel(100, 27), controls::COLORMEDIO(title.nClrPane, title.nClrPane2));
}

TEST(PinPictures, SixteenByFifteenBlackOnWhite) {
  for (const gui::Bitmap& pic : {shell::BMPPINON(), shell::BMPPINOFF()}) {
    EXPECT_EQ(pic.width(), 16);
    EXPECT_EQ(pic.height(), 15);
    int black = 0;
    for (int y = 0; y < 15; ++y)
      for (int x = 0; x < 16; ++x) {
        const gui::Color c = pic.pixel(x, y);
        EXPECT_TRUE(c == 0 || c == 16777215u);
        // The comparison adds 1 for a black pixel; more than 10 of them rules out an empty
        // picture.
        black += c == 0;
      }
    EXPECT_GT(black, 10);
  }
  EXPECT_NE(shell::BMPPINON().image(), shell::BMPPINOFF().image());
}

TEST(StyleWords, AlignmentHoverSelectionAndSeparators) {
  // Lower case is accepted. Centre and right are 1 and 2 above the 36 that an empty word gives.
  EXPECT_EQ(shell::textAlignFlags("center"), 37u);
  EXPECT_EQ(shell::textAlignFlags("RIGHT"), 38u);
  EXPECT_EQ(shell::textAlignFlags("MULTILINE"), 20u);
  EXPECT_EQ(shell::textAlignFlags(""), 36u);
  const std::pair<const char*, int> hovers[] = {{"UNDERLINE", 1}, {"INSET", 2}, {"SOLID", 3}, {"XBOX", 4},
                                                {"SOLIDUNDERLINE", 5}, {"BUMP", 6}, {"ETCHED", 7}, {"RAISED", 8},
                                                {"OTRO", 0}};
  for (const auto& [word, n] : hovers) EXPECT_EQ(shell::hoverStyleOf(word), n) << word;
  // Here the empty word gives 1, not 0, which belongs to NONE.
  const std::pair<const char*, int> modes[] = {{"NONE", 0}, {"LFILLED", 2}, {"RFILLED", 3}, {"FILLED", 4},
                                               {"LFOLDER", 5}, {"RFOLDER", 6}, {"", 1}};
  for (const auto& [word, n] : modes) EXPECT_EQ(shell::selectionModeOf(word), n) << word;
  const std::pair<const char*, int> separators[] = {{"SEPARADOR", 1}, {"LINE", 2}, {"INSET", 3}, {"DOTDOT", 4}, {"", 0}};
  for (const auto& [word, n] : separators) EXPECT_EQ(shell::separatorOf(word), n) << word;
}

}  // namespace
