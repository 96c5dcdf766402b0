// The bar of option groups: its layout for the bar's height (large buttons, last-row icons, "»"),
// the painting of each state by chosen pixels, clicks choosing a group (vertical menu, title,
// action, change callback), the grip drag, the context menu; and the loading from the options
// table: the user's copy made once and complete, the user's order and visibility, groups hidden by
// the access map, and captions passed as values.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "base/registry.h"
#include "base/settings.h"
#include "base/text.h"
#include "controls/kit/looks.h"
#include "controls/kit/shell_colours.h"
#include "controls/kit/twindow.h"
#include "controls/mdi/tmdi.h"
#include "controls/menus/menu_look.h"
#include "controls/menus/tmenu.h"
#include "dbf/workarea.h"
#include "fixtures/tables.h"
#include "frame/frame_test_support.h"
#include "frame/startup_settings.h"
#include "frame/users_state.h"
#include "gui/device_context.h"
#include "gui/modal.h"
#include "os/file.h"
#include "popup_probe.h"
#include "shell/favourites/rbfav.h"
#include "shell/navigation/outlook_bar.h"
#include "shell/navigation/outlook_load.h"
#include "shell/navigation/outlook_options.h"
#include "shell/navigation/shell_state.h"
#include "shell/navigation/tpanelc.h"
#include "shell/navigation/tvmenu.h"
#include "shell/shell_left.h"
#include "users/menu_bar.h"
#include "users/registration.h"
#include "users/users_tables.h"
#include "users/users_test_support.h"

namespace {

using base::Value;
using shell::TOutlookBar;

// ---- The bar on its own --------------------------------------------------------------------------

class OutlookBarTest : public frame::testing::FrameTest {
 protected:
  void SetUp() override {
    FrameTest::SetUp();
    shell::resetShellState();
    host = controls::TWindow::New(0, 0, 400, 600, "Pruebas");
  }
  void TearDown() override {
    bar.reset();
    host.reset();
    shell::resetShellState();
    FrameTest::TearDown();
  }
  // A bar of that height with n groups; each click is written to `log`.
  void make(int height, int groups) {
    bar = TOutlookBar::New(0, 0, 163, height, *host);
    for (int i = 1; i <= groups; ++i) {
      const std::string name = "Grupo " + std::to_string(i);
      bar->AddItem(name, "", "", [this, name] { log.push_back("action " + name); },
                   [this, name](int n) { log.push_back("load " + name + " " + std::to_string(n)); });
    }
  }
  std::shared_ptr<controls::TWindow> host;
  std::shared_ptr<TOutlookBar> bar;
  std::vector<std::string> log;
};

TEST_F(OutlookBarTest, LargeButtonsThatFitAndTheRestAsIcons) {
  struct Case {
    int height, groups, visibles;
  } cases[] = {
      {229, 8, 5},         // (229 - 6 - 32) / 32
      {6 + 32 * 4, 3, 3},  // room for more large buttons than groups: all of them
      {6 + 32 * 3, 5, 2},
      {20, 4, 0},    // shorter than grip and last row: none
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.height);
    make(c.height, c.groups);
    EXPECT_EQ(bar->nVisibles(), c.visibles);
    bar->layoutItems();
    for (int i = 1; i <= c.visibles; ++i) {
      const gui::Rect r = bar->aItems[static_cast<std::size_t>(i - 1)].rect;
      EXPECT_EQ(r.top, 6 + 32 * (i - 1));
      EXPECT_EQ(r.height(), 32);
    }
    // The hidden groups: 22-pixel cells ending just left of the "»" button.
    const int hidden = c.groups - c.visibles;
    for (int i = c.visibles + 1; i <= c.groups; ++i) {
      const gui::Rect r = bar->aItems[static_cast<std::size_t>(i - 1)].rect;
      EXPECT_EQ(r.width(), 22);
      EXPECT_EQ(r.left, 163 - 22 * hidden - 23 + 22 * (i - c.visibles - 1));
    }
    EXPECT_EQ(bar->rcArrow.left, 163 - 22);
    bar.reset();
    host = controls::TWindow::New(0, 0, 400, 600, "Pruebas");
  }
}

TEST_F(OutlookBarTest, HitTestOfGripButtonsIconsAndArrow) {
  make(6 + 32 * 3, 4);  // two large buttons, two icons
  const int lastRow = 6 + 32 * 3 - 16;
  const struct {
    int row, col, hit;
  } cases[] = {
      {2, 80, -1},                     // the grip band
      {6 + 5, 80, 1},                  // first large button
      {6 + 32 + 5, 80, 2},             // second
      {lastRow, 163 - 10, shell::kOutlookArrow},
      {lastRow, 163 - 22 * 2 - 23 + 5, 3},   // first icon
      {lastRow, 163 - 22 - 23 + 5, 4},       // second icon
      {lastRow, 5, 0},                 // the empty part of the last row
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.col);
    EXPECT_EQ(bar->nOverItem(c.row, c.col), c.hit);
  }
}

TEST_F(OutlookBarTest, PaintsSelectedHoveredAndPlainButtons) {
  make(6 + 32 * 4, 4);  // three large buttons, one icon
  bar->nOption(2);
  bar->nOver = 3;
  gui::Bitmap shot = bar->render();
  gui::DeviceContext dc(shot);
  // Near the top of each button the gradient is close to its first colour; check the family.
  const gui::Color plain = dc.pixel(100, 6 + 2);
  const gui::Color selected = dc.pixel(100, 6 + 32 + 2);
  const gui::Color hovered = dc.pixel(100, 6 + 64 + 2);
  EXPECT_NE(plain, selected);
  EXPECT_NE(selected, hovered);
  // The frame of each row in the border colour.
  EXPECT_EQ(dc.pixel(0, 6 + 10), bar->nClrBorder);
  // Flat fills of the midway colour while gradients are off.
  shell::LSPEED(false);
  gui::Bitmap flat = bar->render();
  gui::DeviceContext fdc(flat);
  EXPECT_EQ(fdc.pixel(140, 6 + 32 + 16), controls::COLORMEDIO(bar->nClrPSel, bar->nClrPSel2));
  EXPECT_EQ(fdc.pixel(140, 6 + 64 + 16), controls::COLORMEDIO(bar->nClrPOver, bar->nClrPOver2));
  EXPECT_EQ(fdc.pixel(140, 6 + 16), controls::COLORMEDIO(bar->nClrPane(), bar->nClrPane2));
  EXPECT_EQ(fdc.pixel(10, 3), controls::COLORMEDIO(bar->nClrGrip, bar->nClrGrip2));  // left of the grip dots
}

TEST_F(OutlookBarTest, ClickingAGroupLoadsItThenRunsItsActionThenTellsTheChange) {
  make(6 + 32 * 3, 4);
  std::vector<std::string> changes;
  bar->bChange = [&](const std::string& caption) { changes.push_back(caption); };
  bar->nOption(1);
  // A click on the current group does nothing.
  bar->LButtonDown(10, 80);
  bar->LButtonUp(10, 80);
  EXPECT_TRUE(log.empty());
  // The second large button.
  bar->LButtonDown(6 + 40, 80);
  bar->LButtonUp(6 + 40, 80);
  EXPECT_EQ(bar->nOption(), 2);
  EXPECT_EQ(log, (std::vector<std::string>{"load Grupo 2 2", "action Grupo 2"}));
  EXPECT_EQ(changes, std::vector<std::string>{"Grupo 2"});
  EXPECT_EQ(bar->GetText(), "Grupo 2");
  // An icon of the last row selects like a large button.
  log.clear();
  const int lastRow = 6 + 32 * 3 - 16;
  bar->LButtonDown(lastRow, 163 - 22 - 23 + 5);
  bar->LButtonUp(lastRow, 163 - 22 - 23 + 5);
  EXPECT_EQ(bar->nOption(), 4);
  EXPECT_EQ(log, (std::vector<std::string>{"load Grupo 4 4", "action Grupo 4"}));
}

TEST_F(OutlookBarTest, GripDragShowsOneButtonMoreOrFewerPerRow) {
  make(6 + 32 * 3, 4);  // two large buttons
  bar->Move(300, 0, 163, 6 + 32 * 3);
  bar->LButtonDown(2, 80);
  EXPECT_TRUE(bar->lRedimensionando);
  bar->MouseMove(-40, 80);  // more than a row above the top: one more
  EXPECT_EQ(bar->nVisibles(), 3);
  EXPECT_EQ(bar->nTop(), 300 - 32);
  bar->MouseMove(-40, 80);
  EXPECT_EQ(bar->nVisibles(), 4);
  bar->MouseMove(-40, 80);  // never beyond all groups
  EXPECT_EQ(bar->nVisibles(), 4);
  EXPECT_EQ(bar->nHeight(), bar->nMaxHeight());
  bar->MouseMove(6 + 32 + 5, 80);  // more than a row and the grip below the top: one fewer
  EXPECT_EQ(bar->nVisibles(), 3);
  bar->LButtonUp(6 + 32 + 5, 80);
  EXPECT_FALSE(bar->lRedimensionando);
  EXPECT_TRUE(log.empty());  // a drag chooses nothing
}

TEST_F(OutlookBarTest, ContextMenuShowsMoreOrFewerButtons) {
  make(6 + 32 * 3, 3);  // two of three large
  bar->Move(300, 0, 163, 6 + 32 * 3);
  auto menu = bar->MenuContextual(false);
  ASSERT_GE(menu->aItems.size(), 4u);
  EXPECT_EQ(menu->aItems[0]->cPrompt, "Mostrar &más botones");
  EXPECT_TRUE(menu->aItems[0]->lActive);
  EXPECT_EQ(menu->aItems[1]->cPrompt, "M&ostrar menos botones");
  EXPECT_EQ(menu->aItems[2]->cPrompt, "Opciones del panel de exploración...");
  EXPECT_EQ(menu->aItems[3]->cPrompt, "Agregar o quitar botones");
  EXPECT_TRUE(menu->aItems[0]->Click());
  EXPECT_EQ(bar->nVisibles(), 3);
  EXPECT_EQ(bar->nTop() + bar->nHeight(), 300 + 6 + 32 * 3);  // the bottom edge stays
  auto full = bar->MenuContextual(false);
  EXPECT_FALSE(full->aItems[0]->lActive);  // all large already
  bar->ShowItems(0);
  EXPECT_FALSE(bar->MenuContextual(false)->aItems[1]->lActive);
}

// A click on "»" opens the bar's menu and it stays open after the click is handled: its items
// work, and "Agregar o quitar botones" opens the list of groups.
TEST_F(OutlookBarTest, TheArrowOpensAMenuThatStaysUntilAnItemIsChosen) {
  make(6 + 32 * 3, 4);  // two large buttons, two icons
  host->widget()->resize(400, 300);
  host->Show();
  const int lastRow = 6 + 32 * 3 - 16;
  ASSERT_EQ(bar->nOverItem(lastRow, 163 - 10), shell::kOutlookArrow);
  popup_probe::clickThroughWindow(bar->widget(), QPoint(163 - 10, lastRow), Qt::LeftButton);
  QMenu* shown = popup_probe::shownPopup();
  ASSERT_NE(shown, nullptr);
  for (const char* text : {"Mostrar más botones", "Mostrar menos botones", "Opciones del panel de exploración..."})
    EXPECT_NE(popup_probe::popupItem(shown, text), nullptr) << text;
  QAction* groups = popup_probe::popupItem(shown, "Agregar o quitar botones");
  ASSERT_NE(groups, nullptr);
  ASSERT_NE(groups->menu(), nullptr);
  EXPECT_TRUE(popup_probe::chooseFromPopup("Mostrar más botones"));
  EXPECT_EQ(popup_probe::shownPopup(), nullptr);
  EXPECT_EQ(bar->nVisibles(), 3);
  EXPECT_TRUE(log.empty());
}

TEST_F(OutlookBarTest, TheThreePaintersEachDrawTheirPart) {
  make(6 + 32 * 3, 4);  // two large buttons, two icons in the last row
  bar->_nOption(1);
  EXPECT_EQ(bar->nOption(), 1);
  bar->layoutItems();
  gui::Bitmap grip(163, 120, 0x123456), items(163, 120, 0x123456), last(163, 120, 0x123456);
  {
    gui::DeviceContext g(grip), i(items), l(last);
    bar->PintaGrip(g);
    bar->PintaItems(i);
    bar->PintaLast(l);
  }
  EXPECT_EQ(grip.pixel(2, 0), bar->nClrGrip);   // the grip band's gradient starts at the top
  EXPECT_EQ(grip.pixel(2, 20), 0x123456u);       // and nothing else
  EXPECT_EQ(items.pixel(2, 2), 0x123456u);       // the buttons leave the grip alone
  // The current group in the selection's colours, the other in the plain ones.
  EXPECT_GT(gui::redOf(items.pixel(2, 6 + 2)), gui::blueOf(items.pixel(2, 6 + 2)));
  EXPECT_GT(gui::blueOf(items.pixel(2, 6 + 32 + 2)), gui::greenOf(items.pixel(2, 6 + 32 + 2)) - 1);
  EXPECT_NE(items.pixel(2, 6 + 2), items.pixel(2, 6 + 32 + 2));
  EXPECT_EQ(items.pixel(2, bar->rcLast().top + 3), 0x123456u);
  EXPECT_EQ(last.pixel(2, 6 + 2), 0x123456u);    // the last row only
  EXPECT_NE(last.pixel(5, bar->rcLast().top + 3), 0x123456u);
  EXPECT_TRUE(shell::STARTTRACKMOUSELEAVE(*bar));
}

TEST_F(OutlookBarTest, SetOptionMatchesTrimmedCaptionInAnyCaseButNotAPrefix) {
  make(229, 3);
  std::vector<std::string> changes;
  bar->bChange = [&](const std::string& c) { changes.push_back(c); };
  EXPECT_TRUE(bar->SetOption("  grupo 2  "));
  EXPECT_EQ(bar->nOption(), 2);
  EXPECT_FALSE(bar->SetOption("Grupo"));
  EXPECT_EQ(bar->nOption(), 2);
  EXPECT_TRUE(log.empty());  // selecting does not load the group
  EXPECT_EQ(changes, std::vector<std::string>{"Grupo 2"});
}

// ---- Loading from the tables ---------------------------------------------------------------------

const std::vector<dbf::FieldSpec> kMenuFields = {
    {"NAME", 'C', 30, 0},   {"ITEM", 'C', 40, 0},     {"TIPOMENU", 'N', 1, 0}, {"DISK", 'C', 20, 0},
    {"MSG", 'C', 60, 0},    {"MARK", 'L', 1, 0},      {"ACELERA1", 'N', 3, 0}, {"ACELERA2", 'N', 3, 0},
    {"ACTION", 'C', 60, 0}, {"INHABILITA", 'L', 1, 0}};

fixtures::Row menuRecord(const char* name, const char* item, int kind, const char* action) {
  return {Value(name), Value(item), Value(kind), Value(""), Value(""), Value(false),
          Value(0),    Value(0),    Value(action), Value(false)};
}

const std::vector<dbf::FieldSpec> kActionFields = {
    {"CODOPT", 'C', 10, 0}, {"ITEM", 'C', 40, 0},  {"IMAGEN", 'C', 40, 0},  {"ACTION", 'C', 60, 0},
    {"ACCESO", 'C', 20, 0}, {"NAME", 'C', 20, 0},  {"TIPOITEM", 'N', 1, 0}, {"INHABILITA", 'L', 1, 0}};

fixtures::Row action(const char* group, const char* item, int kind, const char* call = "") {
  return {Value(group), Value(item), Value(""), Value(call), Value(""), Value(""), Value(kind), Value(false)};
}

const std::vector<dbf::FieldSpec> kOptionFields = {
    {"CODOPT", 'C', 10, 0},   {"OPTION", 'C', 30, 0}, {"IMGGREAT", 'C', 20, 0}, {"IMGSMALL", 'C', 20, 0},
    {"NHELP", 'N', 5, 0},     {"ACTION", 'C', 60, 0}, {"LVISIBLE", 'L', 1, 0},  {"ORDEN", 'N', 3, 0}};

fixtures::Row option(const char* code, const char* caption, const char* call, bool visible, int order) {
  return {Value(code), Value(caption), Value(""), Value(""), Value(0), Value(call), Value(visible), Value(order)};
}

class OutlookLoadTest : public frame::testing::FrameTest {
 protected:
  void SetUp() override {
    FrameTest::SetUp();
    users::resetForTests();
    users::registerUsersFunctions();
    base::registerFunction("LLOOK07", base::Effects::None, [](base::Args) { return Value(true); });
    controls::resetLooks();
    controls::resetMdi();
    shell::resetShellState();
    base::settings().deleted = true;
    frame::CPATHSTART(dir());
    users::QZW_CREAUSUARIOS(true);
    ASSERT_TRUE(fixtures::makeTable(path("Menu.dbf"), kMenuFields,
                                    {menuRecord("FicherosMenu", "&Ficheros", 0, ""),          // 1
                                     menuRecord("PedProv", "&Pedidos a proveedores", 1, "PedProv()"),   // 2
                                     menuRecord("Clientes", "&Clientes", 1, "Clientes()"),      // 3
                                     menuRecord("FicherosFin", "", 3, "")}));                 // 4
    ASSERT_TRUE(fixtures::makeTable(path("MenuAct.dbf"), kActionFields,
                                    {action("VEN", "Clientes", 1, "Clientes()"),
                                     action("COM", "Proveedores", 1, "PedProv()"),
                                     action("INI", "Agenda", 1, "Agenda()")}));
    ASSERT_TRUE(fixtures::makeTable(path("MenuOpt.dbf"), kOptionFields,
                                    {option("COM", "COMPRAS", "PedProv()", true, 2),
                                     option("VEN", "VENTAS", "Clientes()", true, 1),
                                     option("INI", "INICIO", "AccionVisibleSinAcceso()", true, 3),
                                     option("OCU", "OCULTO", "", false, 4)}));
    addUser("00", "SUPERVISOR", std::string(255, '2'));
    std::string map(255, '2');
    map[1] = '0';  // nothing on Compras
    addUser("07", "LUIS", map);
    for (const char* name : {"PEDPROV", "CLIENTES", "AGENDA"})
      base::registerFunction(name, base::Effects::None, [this, name](base::Args) {
        ++calls[name];
        return Value(true);
      });
    frame = controls::TMdiFrame::New(1024, 700, "Olvarin 2011 - Zarn");
    frame->Activate();
    ASSERT_TRUE(shell::CREALEFT("Olvarin", frame.get()));
  }
  void TearDown() override {
    shell::resetShellState();
    frame.reset();
    controls::resetMdi();
    controls::resetLooks();
    users::resetForTests();
    FrameTest::TearDown();
  }
  void addUser(const std::string& code, const std::string& name, const std::string& map) {
    users::testing::addUserRow(path("Usuarios"), code, name, map);
  }
  static std::vector<std::string> captions(const TOutlookBar& bar) {
    std::vector<std::string> out;
    for (const auto& g : bar.aItems) out.push_back(base::allTrim(g.cCaption));
    return out;
  }
  std::shared_ptr<controls::TMdiFrame> frame;
  std::map<std::string, int> calls;
};

TEST_F(OutlookLoadTest, GroupsInTheUsersOrderWithoutTheOnesTheMapDenies) {
  const struct {
    const char* user;
    std::vector<std::string> groups;
  } cases[] = {
      {"00", {"VENTAS", "COMPRAS", "INICIO"}},
      {"07", {"VENTAS", "INICIO"}},  // no right on Compras: the group is not offered
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.user);
    users::testing::logIn(c.user);
    ASSERT_TRUE(shell::LOADACCESOS("MenuOpt", "MenuAct"));
    TOutlookBar* bar = shell::OACCESOS();
    ASSERT_NE(bar, nullptr);
    EXPECT_TRUE(bar->IsVisible());
    EXPECT_EQ(captions(*bar), c.groups);
    // The first group is current, its entries are in the vertical menu and it is the title.
    EXPECT_EQ(bar->nOption(), 1);
    ASSERT_NE(shell::OVMENU(), nullptr);
    ASSERT_EQ(shell::OVMENU()->items().size(), 1u);
    EXPECT_EQ(shell::OVMENU()->items()[0]->cCaption, "Clientes");
    EXPECT_EQ(shell::OLEFTTITLE()->GetText(), "Ventas");
    EXPECT_TRUE(os::fileExists(dir() + "MenOpt" + c.user + ".dbf"));
    const auto listed = shell::AGETMENUACCESOS();
    EXPECT_EQ(listed.size(), c.groups.size() + 1);  // the hidden group is listed, unticked
  }
}

TEST_F(OutlookLoadTest, ClickingAGroupFillsTheMenuAndRunsTheAction) {
  users::testing::logIn("00");
  ASSERT_TRUE(shell::LOADACCESOS("MenuOpt", "MenuAct"));
  TOutlookBar* bar = shell::OACCESOS();
  ASSERT_NE(bar, nullptr);
  bar->layoutItems();
  const gui::Rect second = bar->aItems[1].rect;
  ASSERT_FALSE(second.isEmpty());
  bar->LButtonDown(second.top + 5, 80);
  bar->LButtonUp(second.top + 5, 80);
  EXPECT_EQ(calls["PEDPROV"], 1);
  ASSERT_EQ(shell::OVMENU()->items().size(), 1u);
  EXPECT_EQ(shell::OVMENU()->items()[0]->cCaption, "Proveedores");
  EXPECT_EQ(shell::OLEFTTITLE()->GetText(), "Compras");
  EXPECT_EQ(shell::OPANELLEFT()->cCaption(), "COMPRAS");
}

TEST_F(OutlookLoadTest, OrderListAndHideShowAreKeptInTheUsersCopy) {
  users::testing::logIn("00");
  ASSERT_TRUE(shell::LOADACCESOS("MenuOpt", "MenuAct"));
  std::vector<std::pair<std::string, bool>> order = {{"INICIO", true}, {"COMPRAS", false}, {"VENTAS", true}, {"OCULTO", true}};
  EXPECT_TRUE(shell::moveOrderEntry(order, 1, true));
  EXPECT_FALSE(shell::moveOrderEntry(order, 0, true));
  EXPECT_FALSE(shell::moveOrderEntry(order, 3, false));
  ASSERT_TRUE(shell::LOADACCESOS({}, {}, &order));
  TOutlookBar* bar = shell::OACCESOS();
  // COMPRAS moved first but unticked: not shown.
  EXPECT_EQ(captions(*bar), (std::vector<std::string>{"INICIO", "VENTAS", "OCULTO"}));
  // A caption with trailing blanks matches; the product's table is untouched.
  ASSERT_TRUE(shell::HIDESHOWACCESO("VENTAS   ", false));
  EXPECT_EQ(captions(*bar), (std::vector<std::string>{"INICIO", "OCULTO"}));
  EXPECT_FALSE(shell::HIDESHOWACCESO("VENT", true));  // a prefix does not
  // Read back from a fresh start.
  shell::OACCESOS()->Reset();
  ASSERT_TRUE(shell::LOADACCESOS());
  EXPECT_EQ(captions(*bar), (std::vector<std::string>{"INICIO", "OCULTO"}));
  ASSERT_TRUE(shell::HIDESHOWACCESO("COMPRAS", true));
  EXPECT_EQ(captions(*bar), (std::vector<std::string>{"COMPRAS", "INICIO", "OCULTO"}));
  const auto original = shell::GETORIGINALORDEN();
  ASSERT_EQ(original.size(), 4u);
  EXPECT_EQ(base::allTrim(original[0].caption), "COMPRAS");  // table order, all shown
  for (const auto& o : original) EXPECT_TRUE(o.visible);
  // The product's own table keeps its order.
  auto source = shell::readOptionRows(dir() + "MenuOpt");
  ASSERT_TRUE(source);
  EXPECT_EQ((*source)[0].order, 2);
  EXPECT_TRUE((*source)[1].visible);
}

TEST_F(OutlookLoadTest, TheOptionsDialogReordersHidesAndRestoresTheGroups) {
  users::testing::logIn("00");
  ASSERT_TRUE(shell::LOADACCESOS("MenuOpt", "MenuAct"));
  TOutlookBar* bar = shell::OACCESOS();
  ASSERT_NE(bar, nullptr);
  ASSERT_TRUE(bar->bOptions);
  EXPECT_EQ(captions(*bar), (std::vector<std::string>{"VENTAS", "COMPRAS", "INICIO"}));
  EXPECT_EQ(shell::optionsPanelList().back(), (std::pair<std::string, bool>{"OCULTO", false}));
  // Presses the dialog's buttons in turn: Subir 1, Bajar 2, Restablecer 3, Aceptar 4, Cancelar 5.
  auto pressing = [](std::vector<int> presses) {
    return gui::ScopedModalHandler([presses](gui::ModalRun& run) {
      ASSERT_EQ(run.title(), "Opciones del panel de exploración");
      EXPECT_EQ(run.buttons(),
                (std::vector<std::string>{"&Subir", "B&ajar", "&Restablecer", "Aceptar", "Cancelar"}));
      for (int n : presses) run.pressButton(n);
    });
  };
  {
    // The first group one place down, then cancelled: nothing changes.
    auto answer = pressing({2, 5});
    EXPECT_FALSE(shell::OpcionesPanel(bar));
    EXPECT_EQ(captions(*bar), (std::vector<std::string>{"VENTAS", "COMPRAS", "INICIO"}));
  }
  {
    // Accepted through the bar's own entry: the order is kept, the unticked group stays hidden.
    auto answer = pressing({2, 4});
    bar->bOptions();
    EXPECT_EQ(captions(*bar), (std::vector<std::string>{"COMPRAS", "VENTAS", "INICIO"}));
  }
  {
    // Restored: the table's order with every group shown.
    auto answer = pressing({3, 4});
    EXPECT_TRUE(shell::OpcionesPanel(bar));
    EXPECT_EQ(captions(*bar), (std::vector<std::string>{"COMPRAS", "VENTAS", "INICIO", "OCULTO"}));
  }
}

TEST_F(OutlookLoadTest, HideShowFromTheContextMenuPassesTheCaptionAsAValue) {
  // A caption holding quotes and a call must be matched as text, never run.
  ASSERT_TRUE(fixtures::makeTable(path("MenuOpt.dbf"), kOptionFields,
                                  {option("VEN", "VENTAS", "Clientes()", true, 1),
                                   option("RAR", "Raro\") .or. Agenda(\"", "", true, 2)}));
  users::testing::logIn("00");
  ASSERT_TRUE(shell::LOADACCESOS("MenuOpt", "MenuAct"));
  TOutlookBar* bar = shell::OACCESOS();
  auto menu = bar->MenuContextual(false);
  auto sub = menu->aItems[3]->oSubMenu;
  ASSERT_TRUE(sub);
  ASSERT_EQ(sub->aItems.size(), 2u);
  EXPECT_TRUE(sub->aItems[1]->lChecked);
  EXPECT_TRUE(sub->aItems[1]->Click());
  EXPECT_EQ(calls["AGENDA"], 0);
  EXPECT_EQ(captions(*bar), std::vector<std::string>{"VENTAS"});
}

TEST_F(OutlookLoadTest, TheDesktopButtonsMenuSelectsAGroup) {
  users::testing::logIn("00");
  ASSERT_TRUE(shell::LOADACCESOS("MenuOpt", "MenuAct"));
  auto favourites = shell::TRbFav::New(0, 0, 1000, 103, *frame);
  auto menu = favourites->ShowPopup(false);
  std::vector<std::string> prompts;
  for (const auto& i : menu->aItems) prompts.push_back(i->cPrompt);
  EXPECT_EQ(prompts, (std::vector<std::string>{"VENTAS", "COMPRAS", "INICIO", "OCULTO"}));
  EXPECT_TRUE(menu->aItems[0]->lChecked);  // the current group
  EXPECT_FALSE(menu->aItems[1]->lChecked);
  EXPECT_TRUE(menu->aItems[1]->Click());
  EXPECT_EQ(shell::OACCESOS()->nOption(), 2);
  EXPECT_EQ(shell::OPANELLEFT()->cCaption(), "COMPRAS");
}

// A click on "Escritorio" opens the menu of the groups, which stays open after the click is
// handled; a group chosen from it is selected.
TEST_F(OutlookLoadTest, TheDesktopButtonsMenuStaysOpenUntilAGroupIsChosen) {
  users::testing::logIn("00");
  ASSERT_TRUE(shell::LOADACCESOS("MenuOpt", "MenuAct"));
  auto favourites = shell::TRbFav::New(0, 0, 1000, 103, *frame);
  ASSERT_TRUE(favourites->oCombo);
  frame->Show();
  QWidget* button = favourites->oCombo->widget();
  ASSERT_NE(button, nullptr);
  popup_probe::clickThroughWindow(button, QPoint(10, 10), Qt::LeftButton);
  ASSERT_NE(popup_probe::shownPopup(), nullptr);
  EXPECT_NE(popup_probe::popupItem(popup_probe::shownPopup(), "VENTAS"), nullptr);
  EXPECT_TRUE(popup_probe::chooseFromPopup("COMPRAS"));
  EXPECT_EQ(shell::OACCESOS()->nOption(), 2);
  EXPECT_EQ(popup_probe::shownPopup(), nullptr);
}

TEST_F(OutlookLoadTest, MissingTableLeavesTheBarAsItWas) {
  users::testing::logIn("00");
  ASSERT_TRUE(shell::LOADACCESOS("MenuOpt", "MenuAct"));
  TOutlookBar* bar = shell::OACCESOS();
  const auto before = captions(*bar);
  auto handler = acceptAll();
  EXPECT_FALSE(shell::LOADACCESOS("NoExiste", "MenuAct"));
  ASSERT_FALSE(seen.empty());
  EXPECT_EQ(seen.back().text, "No existe la tabla de opciones de menu");
  EXPECT_EQ(captions(*bar), before);
}

TEST_F(OutlookLoadTest, AFailedCopyLeavesNoHalfTableForTheNextStart) {
  users::testing::logIn("00");
  // The temporary name of the copy is taken by a folder: the copy cannot be made.
  ASSERT_TRUE(os::makeFolder(dir() + "~MenOpt00.dbf"));
  auto handler = acceptAll();
  EXPECT_FALSE(shell::LOADACCESOS("MenuOpt", "MenuAct"));
  EXPECT_FALSE(os::fileExists(dir() + "MenOpt00.dbf"));
  ASSERT_TRUE(os::removeFolder(dir() + "~MenOpt00.dbf"));
  ASSERT_TRUE(shell::LOADACCESOS("MenuOpt", "MenuAct"));
  EXPECT_EQ(captions(*shell::OACCESOS()), (std::vector<std::string>{"VENTAS", "COMPRAS", "INICIO"}));
}

TEST_F(OutlookLoadTest, OutsideThe2007LookNothingIsLoaded) {
  base::registerFunction("LLOOK07", base::Effects::None, [](base::Args) { return Value(false); });
  users::testing::logIn("00");
  EXPECT_FALSE(shell::LOADACCESOS("MenuOpt", "MenuAct"));
  EXPECT_FALSE(os::fileExists(dir() + "MenOpt00.dbf"));
}

}  // namespace
