// The keys and small buttons of user administration: the menu bar's accelerators run their option
// from the keyboard (and never a denied one), the help buttons ask the help service for a topic and
// the font buttons change the browse's font.
#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QMenu>

#include <functional>
#include <string>
#include <vector>

#include "base/registry.h"
#include "controls/browse/twbrowse.h"
#include "controls/choices/tbutton.h"
#include "controls/kit/font_chooser.h"
#include "controls/kit/tdialog.h"
#include "controls/kit/tfont.h"
#include "controls/kit/twindow.h"
#include "dbf/workarea.h"
#include "fixtures/tables.h"
#include "frame/users_state.h"
#include "gui/control_widgets.h"
#include "gui/menu.h"
#include "gui/modal.h"
#include "users/access_editors.h"
#include "users/cipher.h"
#include "users/menu_accelerators.h"
#include "users/menu_bar.h"
#include "users/password_rules.h"
#include "users/users_tables.h"
#include "users/users_window.h"
#include "users_test_support.h"

namespace {

using base::Value;
using users::testing::UsersTest;

// ---- Accelerators -------------------------------------------------------------------------------------

const std::vector<dbf::FieldSpec> kMenuFields = {
    {"NAME", 'C', 30, 0},   {"ITEM", 'C', 40, 0},     {"TIPOMENU", 'N', 1, 0}, {"DISK", 'C', 20, 0},
    {"MSG", 'C', 60, 0},    {"MARK", 'L', 1, 0},      {"ACELERA1", 'N', 3, 0}, {"ACELERA2", 'N', 3, 0},
    {"ACTION", 'C', 60, 0}, {"INHABILITA", 'L', 1, 0}};

fixtures::Row record(const char* name, const char* item, int kind, const char* action, int key = 0, int state = 0) {
  return {Value(name), Value(item), Value(kind), Value(""), Value(""), Value(false),
          Value(key),  Value(state), Value(action), Value(false)};
}

class MenuAcceleratorTest : public UsersTest {
 protected:
  void SetUp() override {
    UsersTest::SetUp();
    users::QZW_CREAUSUARIOS(true);
    ASSERT_TRUE(fixtures::makeTable(path("Menu.dbf"), kMenuFields,
                                    {
                                        record("SistemaSubmenu1", "&Sistema", 0, ""),                      // 1
                                        record("Usuarios", "&Usuarios", 1, "Usuarios()", 'U', 8),          // 2 Ctrl+U
                                        record("ReIndex", "&Reindexar", 1, "ReIndex()", 'R', 8 | 4),       // 3 Ctrl+Shift+R
                                        record("SistemaFin", "", 3, ""),                                   // 4
                                        record("UtilidadesMenu", "&Utilidades", 0, ""),                    // 5
                                        record("CopiaSeg", "&Copia", 1, "CopiaFT_Menu_2()", 0x71, 1),      // 6 F2
                                        record("UtilFin", "", 3, ""),                                      // 7
                                    }));
    // The user "05": nothing on Reindexar (record 3).
    std::string map(255, '2');
    map[2] = '0';
    ASSERT_TRUE(dbf::useTable(path("Usuarios"), dbf::UseOptions{"", true}));
    dbf::WorkArea* a = dbf::currentArea();
    ASSERT_TRUE(a->append());
    ASSERT_TRUE(a->fieldPut("cCodigo", Value("05")));
    ASSERT_TRUE(a->fieldPut("cNombre", Value("ANA")));
    ASSERT_TRUE(a->fieldPut("Accesos1", Value(map)));
    (void)dbf::closeCurrentArea();
    frame::CCODUSER("05");
    for (const char* name : {"USUARIOS", "REINDEX", "COPIAFT_MENU_2"})
      base::registerFunction(name, base::Effects::None, [this, name](base::Args) {
        ran.push_back(name);
        return Value(true);
      });
  }
  std::vector<std::string> ran;
};

TEST_F(MenuAcceleratorTest, TheBarsKeysRunTheirEnabledOptionsOnly) {
  auto bar = users::OMENUINIT();
  ASSERT_TRUE(bar);
  const auto keys = users::menuAccelerators(*bar);
  ASSERT_EQ(keys.size(), 3u);
  EXPECT_EQ(keys[0].item->cPrompt, "&Usuarios");

  struct Case {
    int key;
    int state;
    bool taken;
    const char* runs;  // "" nothing
  } cases[] = {
      {'U', users::kAccControl, true, "USUARIOS"},
      {'U', 0, false, ""},                                             // the modifier must match
      {'U', users::kAccControl | users::kAccShift, false, ""},
      {'R', users::kAccControl | users::kAccShift, true, ""},          // denied by the map: taken, not run
      {0x71, users::kAccNormal, true, "COPIAFT_MENU_2"},               // "plain key" state
      {0x71, 0, true, "COPIAFT_MENU_2"},
      {'X', users::kAccControl, false, ""},
  };
  for (const Case& c : cases) {
    ran.clear();
    EXPECT_EQ(users::TRANSLATEMENUACCELERATOR(*bar, c.key, c.state), c.taken) << c.key << "/" << c.state;
    EXPECT_EQ(ran, std::string(c.runs).empty() ? std::vector<std::string>{} : std::vector<std::string>{c.runs})
        << c.key << "/" << c.state;
  }
}

TEST_F(MenuAcceleratorTest, AKeyPressedOnTheMainWindowRunsTheOption) {
  auto bar = users::OMENUINIT();
  ASSERT_TRUE(bar);
  auto main = controls::TWindow::New(0, 0, 200, 300, "Principal");
  base::registerFunction("OWND", base::Effects::None, [main](base::Args) { return Value(std::static_pointer_cast<base::Object>(main)); });
  bar->Activate(*main);
  QKeyEvent ctrlU(QEvent::KeyPress, Qt::Key_U, Qt::ControlModifier, "u");
  (void)QCoreApplication::sendEvent(main->widget(), &ctrlU);
  EXPECT_EQ(ran, (std::vector<std::string>{"USUARIOS"}));

  // The denied option stays closed from the keyboard too.
  ran.clear();
  QKeyEvent ctrlShiftR(QEvent::KeyPress, Qt::Key_R, Qt::ControlModifier | Qt::ShiftModifier, "R");
  (void)QCoreApplication::sendEvent(main->widget(), &ctrlShiftR);
  EXPECT_TRUE(ran.empty());

  // A window that is not the main one keeps its keys.
  auto other = controls::TWindow::New(0, 0, 200, 300, "Otra");
  QKeyEvent again(QEvent::KeyPress, Qt::Key_U, Qt::ControlModifier, "u");
  (void)QCoreApplication::sendEvent(other->widget(), &again);
  EXPECT_TRUE(ran.empty());
  base::registerFunction("OWND", base::Effects::None, [](base::Args) { return Value(); });
}

// ---- Help and font buttons ------------------------------------------------------------------------------

class AdminButtonsTest : public UsersTest {
 protected:
  void SetUp() override {
    UsersTest::SetUp();
    frame::CPATHINFORME(dir());
    users::QZW_CREAUSUARIOS(true);
    ASSERT_TRUE(dbf::useTable(path("GrpUser"), dbf::UseOptions{"", true}));
    dbf::WorkArea* g = dbf::currentArea();
    ASSERT_TRUE(g->append());
    ASSERT_TRUE(g->fieldPut("CODIGO", Value("001")));
    ASSERT_TRUE(g->fieldPut("DESCRIPC", Value("Oficina")));
    (void)dbf::closeCurrentArea();
    ASSERT_TRUE(dbf::useTable(path("Usuarios"), dbf::UseOptions{"", true}));
    dbf::WorkArea* a = dbf::currentArea();
    ASSERT_TRUE(a->append());
    ASSERT_TRUE(a->fieldPut("cCodigo", Value("07")));
    ASSERT_TRUE(a->fieldPut("cNombre", Value("CLERK")));
    ASSERT_TRUE(a->fieldPut("cClave", Value(users::CENCRIPTA200(users::padPassword("clave0707")))));
    ASSERT_TRUE(a->fieldPut("Grupo", Value("001")));
    ASSERT_TRUE(a->fieldPut("Accesos1", Value(std::string(255, '2'))));
    ASSERT_TRUE(a->fieldPut("ESTADO", Value("1")));
    (void)dbf::closeCurrentArea();
    const std::vector<dbf::FieldSpec> fields = {
        {"NAME", 'C', 30, 0}, {"ITEM", 'C', 40, 0}, {"TIPOMENU", 'N', 1, 0}, {"ACTION", 'C', 60, 0}};
    ASSERT_TRUE(fixtures::makeTable(path("Menu.dbf"), fields,
                                    {{Value("SistemaSubmenu1"), Value("&Sistema"), Value(0), Value("")},
                                     {Value("Usuarios"), Value("&Usuarios"), Value(1), Value("Usuarios()")},
                                     {Value("SistemaFin"), Value(""), Value(3), Value("")}}));
    ASSERT_TRUE(fixtures::makeTable(path("Listados.dbf"),
                                    {{"CODIGO", 'C', 5, 0}, {"NIVEL1", 'C', 20, 0}, {"NIVEL2", 'C', 20, 0},
                                     {"TITULO", 'C', 30, 0}, {"VISIBLE", 'C', 20, 0}, {"ACCESOS", 'C', 20, 0}},
                                    {{Value("L1"), Value("Ventas"), Value(""), Value("Clientes"), Value(""), Value("05")}}));
    ASSERT_TRUE(dbf::useTable(path("Listados"), dbf::UseOptions{"", true}));
    ASSERT_TRUE(dbf::currentArea()->createTag("Niveles", "Nivel1 + Nivel2 + Codigo"));
    ASSERT_TRUE(dbf::currentArea()->createTag("Codigo", "Codigo"));
    (void)dbf::closeCurrentArea();
    base::registerFunction("HELPTOPIC", base::Effects::None, [this](base::Args args) {
      helpCalls.push_back(args.empty() ? Value() : args[0]);
      return Value();
    });
    frame::CCODUSER("00");
  }
  void TearDown() override {
    closeTables();
    UsersTest::TearDown();
  }
  users::AdminTables openTables() {
    EXPECT_TRUE(dbf::useTable(path("Usuarios"), dbf::UseOptions{"USR", true}));
    EXPECT_TRUE(dbf::currentArea()->setOrderNumber(1));
    EXPECT_TRUE(dbf::useTable(path("GrpUser"), dbf::UseOptions{"GRP", true}));
    EXPECT_TRUE(dbf::useTable(path("ColorW"), dbf::UseOptions{"CLR", true}));
    opened = true;
    return {"USR", "GRP", "CLR", ""};
  }
  void closeTables() {
    if (!opened) return;
    for (const char* alias : {"USR", "GRP", "CLR"})
      if (int n = dbf::areaNumberOf(alias)) (void)dbf::closeArea(n);
    opened = false;
  }
  void goTo(const char* alias, const char* field, const std::string& code) {
    dbf::WorkArea* a = dbf::areaOf(alias);
    ASSERT_TRUE(a);
    for ((void)a->goTop(); !a->eof(); (void)a->skip(1))
      if (base::trim(a->fieldGet(a->fieldPos(field)).textOr("")) == code) return;
    FAIL() << "no " << code;
  }
  std::vector<Value> helpCalls;
  bool opened = false;
};

TEST_F(AdminButtonsTest, TheHelpButtonsAskTheHelpServiceForTheCurrentTopic) {
  struct Case {
    const char* what;
    const char* resource;
    int closeButton;
    std::function<void(const users::AdminTables&)> run;
  } cases[] = {
      {"user dialog", users::kUserDialog, 551,
       [](const users::AdminTables& t) { (void)users::LINSMODUSER(t, users::UserDialogMode::Change); }},
      {"group dialog", users::kGroupDialog, 551, [](const users::AdminTables& t) { (void)users::LINSMODGRP(t, true); }},
      {"access map", users::kMapDialog, 520,
       [](const users::AdminTables& t) { (void)users::MAPUSER(t, users::MapOwnerKind::User); }},
      {"listing rights", users::kListingsDialog, 520, [](const users::AdminTables& t) { (void)users::USRLISTADOS(t); }},
  };
  const users::AdminTables t = openTables();
  for (const Case& c : cases) {
    goTo("USR", "cCodigo", "07");
    helpCalls.clear();
    bool seen = false;
    gui::ScopedModalHandler h([&](gui::ModalRun& run) {
      if (run.resourceName() != c.resource) {
        if (run.buttons().size() > 1) (void)run.pressButton(2);
        return;
      }
      seen = true;
      EXPECT_TRUE(run.press(540));
      EXPECT_TRUE(run.press(c.closeButton));
    });
    c.run(t);
    EXPECT_TRUE(seen) << c.what;
    ASSERT_EQ(helpCalls.size(), 1u) << c.what;
    EXPECT_TRUE(helpCalls[0].isNil()) << c.what;  // no topic: the window kit's current one
  }
}

TEST_F(AdminButtonsTest, TheFontButtonsOfTheDialogsChangeTheBrowseFont) {
  struct Case {
    const char* what;
    const char* resource;
    int fontButton;
    int closeButton;
    std::function<void(const users::AdminTables&)> run;
  } cases[] = {
      {"access map", users::kMapDialog, 710, 520,
       [](const users::AdminTables& t) { (void)users::MAPUSER(t, users::MapOwnerKind::User); }},
      {"groups window", users::kGroupsDialog, 205, 206, [](const users::AdminTables& t) { (void)users::GRPUSER(t); }},
      {"listing rights", users::kListingsDialog, 710, 520, [](const users::AdminTables& t) { (void)users::USRLISTADOS(t); }},
  };
  const users::AdminTables t = openTables();
  for (const Case& c : cases) {
    goTo("USR", "cCodigo", "07");
    int before = 0, after = 0;
    bool chooserSeen = false;
    gui::ScopedModalHandler h([&](gui::ModalRun& run) {
      if (run.title() == "Fuente") {
        chooserSeen = true;
        EXPECT_TRUE(run.typeText(controls::kFontSize, "23"));
        EXPECT_TRUE(run.pressButton(1));
        return;
      }
      if (run.resourceName() != c.resource) return;
      before = run.control(100)->controlFont().logFont().height;
      EXPECT_TRUE(run.press(c.fontButton));
      after = run.control(100)->controlFont().logFont().height;
      EXPECT_TRUE(run.press(c.closeButton));
    });
    c.run(t);
    EXPECT_TRUE(chooserSeen) << c.what;
    EXPECT_NE(before, -23) << c.what;
    EXPECT_EQ(after, -23) << c.what;
  }
}

TEST_F(AdminButtonsTest, TheUsersWindowsFontButtonChangesItsBrowse) {
  base::registerFunction("OWND", base::Effects::None, [](base::Args) { return Value(); });
  auto window = users::UsersWindow::open();
  ASSERT_TRUE(window);
  bool chooserSeen = false;
  {
    gui::ScopedModalHandler h([&](gui::ModalRun& run) {
      chooserSeen = run.title() == "Fuente";
      EXPECT_TRUE(run.typeText(controls::kFontSize, "21"));
      EXPECT_TRUE(run.pressButton(1));
    });
    auto button = std::dynamic_pointer_cast<controls::TButton>(window->dialog().control(users::kBtnFont));
    ASSERT_TRUE(button);
    button->Click();
  }
  EXPECT_TRUE(chooserSeen);
  ASSERT_TRUE(window->browse().oFont());
  EXPECT_EQ(window->browse().oFont()->font().logFont().height, -21);
  window->close();
}

}  // namespace

namespace {

TEST_F(MenuAcceleratorTest, TheHelpMenusAboutEntryOpensTheAboutBox) {
  ASSERT_TRUE(fixtures::makeTable(path("Menu.dbf"), kMenuFields,
                                  {record("SistemaSubmenu1", "&Sistema", 0, ""), record("Usuarios", "&Usuarios", 1, "Usuarios()"),
                                   record("SistemaFin", "", 3, ""), record("Ayuda", "", 5, "")}));
  int about = 0;
  base::registerFunction("ACERCADE", base::Effects::None, [&about](base::Args) {
    ++about;
    return Value();
  });
  users::forgetUserMap();
  auto bar = users::OMENUINIT(false, true);
  ASSERT_TRUE(bar);
  auto item = bar->FindPrompt("Acerca de...");
  ASSERT_TRUE(item);
  EXPECT_TRUE(item->Click());
  EXPECT_EQ(about, 1);
}

}  // namespace

namespace {

// The help menu's entries that belong to other layers run their routines by name: the about box and
// the maker's two services of the dashboard, which the shell registers.
TEST_F(MenuAcceleratorTest, TheHelpMenusEntriesOfOtherLayersRunTheirRoutinesByName) {
  ASSERT_TRUE(fixtures::makeTable(path("Menu.dbf"), kMenuFields,
                                  {record("SistemaSubmenu1", "&Sistema", 0, ""), record("Usuarios", "&Usuarios", 1, "Usuarios()"),
                                   record("SistemaFin", "", 3, ""), record("Ayuda", "", 5, "")}));
  std::vector<std::string> called;
  for (const char* name : {"ACERCADE", "ZARNRESPONDE", "ZARNSUGERENCIAS"})
    base::registerFunction(name, base::Effects::None, [&called, name](base::Args) {
      called.push_back(name);
      return Value(true);
    });
  users::forgetUserMap();
  auto bar = users::OMENUINIT(false, true);
  ASSERT_TRUE(bar);
  const struct {
    const char* prompt;
    const char* routine;
  } cases[] = {{"Zarn Responde", "ZARNRESPONDE"}, {"Zarn Sugerencias", "ZARNSUGERENCIAS"}, {"Acerca de...", "ACERCADE"}};
  for (const auto& c : cases) {
    called.clear();
    auto item = bar->FindPrompt(c.prompt);
    ASSERT_TRUE(item) << c.prompt;
    EXPECT_TRUE(item->Click()) << c.prompt;
    EXPECT_EQ(called, std::vector<std::string>{c.routine}) << c.prompt;
  }
}

// F1 on an open menu asks for the highlighted option's help topic (the menu table's NHELP); an
// option without one asks for the kit's current topic.
TEST_F(MenuAcceleratorTest, F1OnAMenuOptionAsksForItsHelpTopic) {
  const std::vector<dbf::FieldSpec> fields = {{"NAME", 'C', 30, 0}, {"ITEM", 'C', 40, 0}, {"TIPOMENU", 'N', 1, 0},
                                              {"ACTION", 'C', 60, 0}, {"NHELP", 'N', 10, 0}};
  ASSERT_TRUE(fixtures::makeTable(path("Menu.dbf"), fields,
                                  {{Value("SistemaSubmenu1"), Value("&Sistema"), Value(0), Value(""), Value(0)},
                                   {Value("Usuarios"), Value("&Usuarios"), Value(1), Value("Usuarios()"), Value(999000321)},
                                   {Value("ReIndex"), Value("&Reindexar"), Value(1), Value("ReIndex()"), Value(0)},
                                   {Value("SistemaFin"), Value(""), Value(3), Value(""), Value(0)}}));
  std::vector<Value> topics;
  base::registerFunction("HELPTOPIC", base::Effects::None, [&topics](base::Args args) {
    topics.push_back(args.empty() ? Value() : args[0]);
    return Value();
  });
  users::forgetUserMap();
  auto bar = users::OMENUINIT();
  ASSERT_TRUE(bar);
  gui::Menu* sistema = bar->menu().submenu(1);
  ASSERT_TRUE(sistema);
  auto* popup = qobject_cast<QMenu*>(sistema->widget());
  ASSERT_TRUE(popup);
  for (int n : {1, 2}) {
    popup->setActiveAction(popup->actions().at(n - 1));
    QKeyEvent f1(QEvent::KeyPress, Qt::Key_F1, Qt::NoModifier);
    (void)QCoreApplication::sendEvent(popup, &f1);
  }
  ASSERT_EQ(topics.size(), 2u);
  EXPECT_EQ(topics[0].numberOr(0), 999000321);
  EXPECT_TRUE(topics[1].isNil());
}

}  // namespace
