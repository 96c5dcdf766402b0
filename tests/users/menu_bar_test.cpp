// The menu bar from the menu table: options filtered by the catalogue (missing), by the user's map
// (present and enabled, present and disabled), the levels the rest of the system asks for, the
// checks before an option runs, and the menu manager's dictionary.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/registry.h"
#include "base/text.h"
#include "controls/mdi/tmdi.h"
#include "controls/menus/tmenu.h"
#include "dbf/workarea.h"
#include "fixtures/tables.h"
#include "frame/users_state.h"
#include "gui/modal.h"
#include "users/menu_bar.h"
#include "users/menu_manager.h"
#include "users/users_tables.h"
#include "users/users_test_support.h"
#include "users_test_support.h"

namespace {

using base::Value;
using users::testing::UsersTest;

const std::vector<dbf::FieldSpec> kMenuFields = {
    {"NAME", 'C', 30, 0},    {"ITEM", 'C', 40, 0},     {"TIPOMENU", 'N', 1, 0}, {"DISK", 'C', 20, 0},
    {"MSG", 'C', 60, 0},     {"MARK", 'L', 1, 0},      {"ACELERA1", 'N', 3, 0}, {"ACELERA2", 'N', 3, 0},
    {"ACTION", 'C', 60, 0},  {"INHABILITA", 'L', 1, 0}};

// Values stand in the order of kMenuFields, so the two change together. Kind 0 opens a popup, 1 is
// an option, 2 a separator, 3 ends the popup; the window menu test also uses 4. The message keeps
// the prompt's "&": "&Usuarios" gives "Mensaje de &Usuarios".
fixtures::Row record(const char* name, const char* item, int kind, const char* action, bool disabled = false) {
  return {Value(name), Value(item), Value(kind), Value(""), Value(std::string("Mensaje de ") + item), Value(false),
          Value(0),    Value(0),    Value(action), Value(disabled)};
}

// Gives each test a small menu table, a user "05" with different levels per record, and a counted
// USUARIOS routine. A test that needs other records writes its table before calling OMENUINIT.
class MenuBarTest : public UsersTest {
 protected:
  void SetUp() override {
    UsersTest::SetUp();
    users::QZW_CREAUSUARIOS(true);
    ASSERT_TRUE(fixtures::makeTable(path("Menu.dbf"), kMenuFields,
                                    {
                                        record("SistemaSubmenu1", "&Sistema", 0, ""),             // 1
                                        record("Usuarios", "&Usuarios", 1, "Usuarios()"),         // 2
                                        record("Empresa", "&Empresas", 1, "Empresa()"),           // 3
                                        record("SistemaSepara1", "", 2, ""),                      // 4
                                        record("ReIndex", "&Reindexar", 1, "ReIndex()"),          // 5
                                        record("NoExiste", "Desconocida", 1, "NoExiste()"),       // 6
                                        record("Colores", "Colores", 1, "OtraCosa()"),            // 7
                                        record("SistemaFin", "", 3, ""),                          // 8
                                        record("UtilidadesMenu", "&Utilidades", 0, ""),           // 9
                                        record("CopiaSeg", "&Copia de seguridad", 1, "CopiaFT_Menu_2()"),  // 10
                                        record("Depura", "&Depurar", 1, "Depura()", true),        // 11
                                        record("UtilFin", "", 3, ""),                             // 12
                                    }));
    // The user "05": full on Usuarios (record 2), read only on Empresas (3), nothing on Reindexar (5).
    std::string map(255, '2');
    // Record n of the menu table reads character n - 1 of this string: index 2 is record 3
    // (Empresa, "1") and index 4 is record 5 (ReIndex, "0"). A record moved in the table above
    // needs its index moved here.
    map[2] = '1';
    map[4] = '0';
    addUser("05", "ANA", map);
    frame::CCODUSER("05");
    frame::setCurrentUserName("ANA");
    // The routine counts in a member of this fixture object. gtest builds a new object for each
    // test, so the registration is repeated here to bind to the live one, whose counter starts at
    // 0.
    base::registerFunction("USUARIOS", base::Effects::None, [this](base::Args) {
      ++usersCalls;
      return Value(true);
    });
  }
  void addUser(const std::string& code, const std::string& name, const std::string& map) {
    users::testing::addUserRow(path("Usuarios"), code, name, map);
  }
  int usersCalls = 0;
};

TEST_F(MenuBarTest, ItemsPresentDisabledAndMissing) {
  auto bar = users::OMENUINIT();
  ASSERT_TRUE(bar);
  EXPECT_EQ(users::AMNUPPALS(), (std::vector<std::string>{"&Sistema", "&Utilidades"}));

  // NoExiste is dropped because the catalogue lacks the name. The catalogue does hold Colores, but
  // with the action "Colores()", and its record asks for "OtraCosa()", so it goes too. A level "0"
  // or a set INHABILITA keeps the option on the bar, disabled.
  struct Case {
    const char* prompt;
    bool present;
    bool enabled;
  } cases[] = {
      {"&Usuarios", true, true},   {"&Empresas", true, true},      {"&Reindexar", true, false},
      {"Desconocida", false, false}, {"Colores", false, false},    {"&Copia de seguridad", true, true},
      {"&Depurar", true, false},  // disabled by its record
  };
  for (const Case& c : cases) {
    auto item = bar->FindPrompt(c.prompt);
    ASSERT_EQ(item != nullptr, c.present) << c.prompt;
    if (item) {
      EXPECT_EQ(item->lActive, c.enabled) << c.prompt;
    }
  }
  // What the screen holds: the bar's two popups and the items of the first.
  gui::Menu& top = bar->menu();
  ASSERT_EQ(top.itemCount(), 2);
  gui::Menu* sistema = top.submenu(1);
  ASSERT_NE(sistema, nullptr);
  std::vector<std::string> prompts;
  for (int i = 1; i <= sistema->itemCount(); ++i) prompts.push_back(sistema->itemPrompt(i));
  // Records 2 to 5 become items 1 to 4: the separator takes a position with an empty prompt, and
  // the dropped records 6 and 7 leave no trace. Item 4 is therefore the disabled Reindexar.
  EXPECT_EQ(prompts, (std::vector<std::string>{"&Usuarios", "&Empresas", "", "&Reindexar"}));
  EXPECT_TRUE(sistema->isItemEnabled(1));
  EXPECT_FALSE(sistema->isItemEnabled(4));
  EXPECT_EQ(sistema->itemMessage(1), "Mensaje de &Usuarios");
}

TEST_F(MenuBarTest, LevelsOfNamedOptions) {
  (void)users::OMENUINIT();
  // The level is the map character of the option's record: Usuarios is record 2 and reads "2",
  // Empresa record 3 reads "1", ReIndex record 5 reads "0". The name is found whatever its letter
  // case.
  struct Case {
    const char* name;
    const char* level;
  } cases[] = {
      {"Usuarios", "2"}, {"USUARIOS", "2"}, {"Empresa", "1"}, {"ReIndex", "0"}, {"CopiaSeg", "2"},
      // Options the bar does not hold are not barred by the map: "2".
      {"NoExiste", "2"}, {"Colores", "2"}, {"", "2"},
  };
  for (const Case& c : cases) EXPECT_EQ(users::CACCESOMENU(c.name), c.level) << c.name;
  EXPECT_EQ(users::NACCESOMENU("Usuarios"), 3);  // record 2, slot 3
  EXPECT_EQ(users::CGETMNUACTIONBYNAME("usuarios"), "Usuarios()");
  std::string action;
  bool visible = true;
  EXPECT_EQ(users::CACCESOOPTION("Colores", &action, &visible), "2");
  EXPECT_FALSE(visible);
  EXPECT_EQ(action, "Colores()");
}

TEST_F(MenuBarTest, ARecordPastTheMapReadsNone) {
  // A map of 255 characters reads "0" for positions 256 to 512; the options there are disabled.
  std::vector<fixtures::Row> rows = {record("SistemaSubmenu1", "&Sistema", 0, "")};
  // One popup record and 298 separators (i from 2 to 299) fill records 1 to 299, which puts
  // Usuarios at record 300, beyond the 255 characters of the map.
  for (int i = 2; i < 300; ++i) rows.push_back(record("SistemaSepara1", "", 2, ""));
  rows.push_back(record("Usuarios", "&Usuarios", 1, "Usuarios()"));  // record 300
  rows.push_back(record("SistemaFin", "", 3, ""));
  ASSERT_TRUE(dbf::eraseTable(path("Menu")));
  ASSERT_TRUE(fixtures::makeTable(path("Menu.dbf"), kMenuFields, rows));
  auto bar = users::OMENUINIT();
  auto item = bar->FindPrompt("&Usuarios");
  ASSERT_TRUE(item);
  EXPECT_FALSE(item->lActive);
  EXPECT_EQ(users::CACCESOMENU("Usuarios"), "0");
}

TEST_F(MenuBarTest, AnItemRunsItsAcceptedCalls) {
  auto bar = users::OMENUINIT();
  auto item = bar->FindPrompt("&Usuarios");
  ASSERT_TRUE(item);
  EXPECT_TRUE(item->Click());
  EXPECT_EQ(usersCalls, 1);
  // A disabled item does nothing.
  EXPECT_FALSE(bar->FindPrompt("&Reindexar")->Click());
}

// A menu table in the shared folder whose action merely names ShellExecute: the option is shown and
// runs only when the catalogue holds that action for its NAME.
TEST_F(MenuBarTest, AnActionThatOnlyNamesShellExecuteNeedsTheCatalogue) {
  int evilCalls = 0;
  base::registerFunction("EVILCALL", base::Effects::TouchesFiles, [&evilCalls](base::Args) {
    ++evilCalls;
    return Value(0);
  });
  ASSERT_TRUE(dbf::eraseTable(path("Menu")));
  ASSERT_TRUE(fixtures::makeTable(path("Menu.dbf"), kMenuFields,
                                  {
                                      record("SistemaSubmenu1", "&Sistema", 0, ""),
                                      record("Usuarios", "&Usuarios", 1, "Usuarios()"),
                                      record("Web", "&Manual", 1, "EvilCall() + Len(\"ShellExecute\")"),
                                      record("SistemaFin", "", 3, ""),
                                  }));
  struct Case {
    const char* id;
    bool inCatalogue;
    std::vector<std::string> prompts;
    int evilCalls;
  } cases[] = {
      {"not in the catalogue", false, {"&Usuarios"}, 0},
      {"in the catalogue", true, {"&Usuarios", "&Manual"}, 1},
  };
  // Both cases read the same table; only the catalogue differs. The manager is reset at each pass
  // so that no entry is carried over, and "Web" is added before OMENUINIT because the options are
  // filtered while the bar is built.
  for (const Case& c : cases) {
    evilCalls = 0;
    usersCalls = 0;
    users::resetMenuManager();
    if (c.inCatalogue) users::GETGESTORMENU().aNamesActions.Add("Web", Value("EvilCall() + Len(\"ShellExecute\")"));
    auto bar = users::OMENUINIT();
    ASSERT_TRUE(bar) << c.id;
    gui::Menu* sistema = bar->menu().submenu(1);
    ASSERT_NE(sistema, nullptr) << c.id;
    std::vector<std::string> prompts;
    for (int i = 1; i <= sistema->itemCount(); ++i) {
      prompts.push_back(sistema->itemPrompt(i));
      // Web is record 3, where the map holds "1": read only still leaves an option enabled, so
      // triggering it must succeed once the catalogue lets it in.
      EXPECT_TRUE(sistema->trigger(i)) << c.id << " " << sistema->itemPrompt(i);
    }
    EXPECT_EQ(prompts, c.prompts) << c.id;
    EXPECT_EQ(usersCalls, 1) << c.id;
    EXPECT_EQ(evilCalls, c.evilCalls) << c.id;
  }
}

TEST_F(MenuBarTest, TheWindowMenuOfTheGradientLookTilesAndClosesAll) {
  // A menu table whose end record (kind 4) brings the "&Ventana" menu.
  ASSERT_TRUE(fixtures::makeTable(path("MenuV.dbf"), kMenuFields,
                                  {record("SistemaSubmenu1", "&Sistema", 0, ""), record("Usuarios", "&Usuarios", 1, "Usuarios()"),
                                   record("SistemaFin", "", 3, ""), record("Fin", "", 4, "")}));
  // The window menu relies on two routines supplied here: LLOOK07 answers that the gradient look
  // is on, and CERRARTODASWND only counts its calls.
  base::registerFunction("LLOOK07", base::Effects::None, [](base::Args) { return Value(true); });
  int closeAll = 0;
  base::registerFunction("CERRARTODASWND", base::Effects::None, [&closeAll](base::Args) {
    ++closeAll;
    return Value(true);
  });
  auto frame = controls::TMdiFrame::New(1024, 700, "Olvarin");
  frame->Activate();
  std::vector<std::shared_ptr<controls::TMdiChild>> kids;
  for (const char* title : {"Clientes", "Proveedores"}) {
    kids.push_back(controls::TMdiChild::New(0, 0, 100, 100, title));
    kids.back()->Activate();
  }
  auto bar = users::OMENUINIT(true, false, "MenuV");
  ASSERT_TRUE(bar);
  ASSERT_TRUE(bar->FindPrompt("Mosaico horizontal"));
  // The clicks build on one another: horizontal tiling raises both flags, vertical tiling drops
  // lMosaicoHorizontal, and Maximizar drops lMosaico. A changed order would change what each
  // expectation proves.
  EXPECT_TRUE(bar->FindPrompt("Mosaico horizontal")->Click());
  EXPECT_TRUE(frame->lMosaico);
  EXPECT_TRUE(frame->lMosaicoHorizontal);
  EXPECT_TRUE(bar->FindPrompt("Mosaico vertical")->Click());
  EXPECT_FALSE(frame->lMosaicoHorizontal);
  EXPECT_TRUE(bar->FindPrompt("Maximizar")->Click());
  EXPECT_FALSE(frame->lMosaico);
  EXPECT_TRUE(bar->FindPrompt("Cerrar todas")->Click());
  EXPECT_EQ(closeAll, 1);
  // The bar and the children are released before the frame, and the MDI state is reset last, so
  // that the next test starts without these windows.
  bar.reset();
  kids.clear();
  frame.reset();
  controls::resetMdi();
}

TEST_F(MenuBarTest, ChecksBeforeAnOptionRuns) {
  (void)users::OMENUINIT();
  std::vector<std::pair<std::string, std::string>> shown;
  // Each message box is recorded instead of waiting for a person, so the size of shown tells how
  // many of the refusals below put up a box.
  gui::ScopedModalHandler h([&](gui::ModalRun& run) { shown.emplace_back(run.title(), run.text()); });
  int slot = -1;
  EXPECT_TRUE(users::LCHKMENU("Usuarios", &slot));
  EXPECT_EQ(slot, 3);
  EXPECT_TRUE(shown.empty());

  EXPECT_FALSE(users::LCHKMENU("ReIndex"));
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0].second, "Opción no accesible para el usuario ANA.\r\nConsulte su mapa de accesos");  // the box writes its line breaks so

  // NoExiste is refused for another reason than ReIndex: it has a record in the table but no place
  // in the catalogue, so the text speaks of an option not found and not of the user's map.
  EXPECT_FALSE(users::LCHKMENU("NoExiste"));
  ASSERT_EQ(shown.size(), 2u);
  EXPECT_EQ(shown[1].first, " Atención");
  EXPECT_EQ(shown[1].second, "No se ha localizado la opción NoExiste en las opciones válidas de menú.");

  // An open option does not run twice, and while it is open no exclusive option runs.
  EXPECT_TRUE(users::LFREEMENU());
  EXPECT_TRUE(users::SETMNUOPEN("Usuarios", true));
  // The refusal of an option already open is silent, so the list stays at two; LFREEMENU does show
  // a box, the third.
  EXPECT_FALSE(users::LCHKMENU("Usuarios"));
  EXPECT_EQ(shown.size(), 2u);
  EXPECT_FALSE(users::LFREEMENU());
  ASSERT_EQ(shown.size(), 3u);
  EXPECT_EQ(shown[2].first, "Opción exclusiva, acceso denegado");
  EXPECT_TRUE(users::SETMNUOPEN("Usuarios", false));
  EXPECT_TRUE(users::LFREEMENU());
}

TEST_F(MenuBarTest, AnUnknownUserGetsAnEmptyBar) {
  // SetUp adds no row for the code "77". The bar still exists, without items, and a named option
  // reads "0", not the "2" that user "05" gets for options off the bar.
  frame::CCODUSER("77");
  auto bar = users::OMENUINIT();
  ASSERT_TRUE(bar);
  EXPECT_TRUE(bar->aItems.empty());
  EXPECT_EQ(users::CACCESOMENU("Usuarios"), "0");
}

TEST_F(MenuBarTest, TheMapIsLoadedOncePerProcess) {
  (void)users::OMENUINIT();
  EXPECT_EQ(users::CACCESOMENU("ReIndex"), "0");
  // A change of the stored map reaches the bar after a new login only.
  ASSERT_TRUE(dbf::useTable(path("Usuarios"), dbf::UseOptions{"", true}));
  dbf::WorkArea* a = dbf::currentArea();
  // Finds the row of "05" and gives it full access, which turns the "0" of record 5 into "2" on
  // disk but not in memory.
  for ((void)a->goTop(); !a->eof(); (void)a->skip(1))
    if (a->fieldGet(a->fieldPos("cCodigo")).textOr("") == "05") {
      ASSERT_TRUE(a->fieldPut("Accesos1", Value(std::string(255, '2'))));
    }
  (void)dbf::closeCurrentArea();
  (void)users::RELOADMENU();
  EXPECT_EQ(users::CACCESOMENU("ReIndex"), "0");
  // RELOADMENU alone rebuilds the bar from the map already in memory; once forgetUserMap has
  // dropped that map, the next reload reads the stored one.
  users::forgetUserMap();
  (void)users::RELOADMENU();
  EXPECT_EQ(users::CACCESOMENU("ReIndex"), "2");
}

TEST_F(MenuBarTest, RenumberedPrompts) {
  auto bar = users::OMENUINIT();
  users::RENUMERAACCESOSMENU(*bar);
  // The number goes in front and the old prompt is kept whole, its "&" included. Separators are
  // not counted: Reindexar is the fourth item of its popup but gets 3, and it is numbered although
  // disabled.
  EXPECT_TRUE(bar->FindPrompt("&1.- &Usuarios"));
  EXPECT_TRUE(bar->FindPrompt("&3.- &Reindexar"));
}

TEST(MenuManager, DictionaryKeysAreExact) {
  users::TDiccionario d;
  d.Add("Usuarios", Value("a"));
  d.Add("USUARIOS", Value("b"));
  EXPECT_EQ(d.Size(), 2);
  EXPECT_EQ(d.GetValor("Usuarios").textOr(""), "a");
  EXPECT_EQ(d.GetValor("USUARIOS").textOr(""), "b");
  EXPECT_TRUE(d.GetValor("usuarios").isNumber());  // 0 when missing
  EXPECT_EQ(d.GetPos("USUARIOS"), 2);
  EXPECT_EQ(d.GetFirstPosValor(Value("b")), 2);
  EXPECT_EQ(d.GetFirstClave(Value("a")).textOr(""), "Usuarios");
  std::string shown;
  {
    // The handler lives in this block only, to catch the one box that a repeated key brings. The
    // first value, "a", must survive.
    gui::ScopedModalHandler h([&](gui::ModalRun& run) { shown = run.text(); });
    d.Add("Usuarios", Value("c"));
  }
  EXPECT_EQ(shown, "la clave Usuarios ya existe en el diccionario");
  EXPECT_EQ(d.GetValor("Usuarios").textOr(""), "a");
  // Deleting closes the gap: "USUARIOS" moves from position 2 to 1. A position past the end gives
  // nil, unlike a missing key, which gives 0.
  d.Delete("Usuarios");
  EXPECT_EQ(d.Size(), 1);
  EXPECT_EQ(d.GetPosValor(1).textOr(""), "b");
  EXPECT_TRUE(d.GetPosValor(2).isNil());
}

TEST(MenuManager, SplitsAndChecks) {
  // Commas inside parentheses belong to the call, so "A(1,2), B()" makes two actions and not
  // three; the blank after the separating comma is dropped.
  EXPECT_EQ(users::GestorMenus::SplitAcciones("A(1,2), B()"), (std::vector<std::string>{"A(1,2)", "B()"}));
  EXPECT_EQ(users::GestorMenus::SplitNames("Usuarios, Empresa"), (std::vector<std::string>{"Usuarios", "Empresa"}));
  users::GestorMenus m;
  EXPECT_TRUE(m.CheckAccesoItemMenu("Cualquiera", ""));
  EXPECT_TRUE(m.CheckAccesoItemMenu("Usuarios,Empresa", "Usuarios(),Empresa()"));
  // Names and actions go in pairs: two names with one action fail, though "Usuarios()" is right
  // for the first name.
  EXPECT_FALSE(m.CheckAccesoItemMenu("Usuarios,Empresa", "Usuarios()"));
  EXPECT_TRUE(m.CheckAccesoItemMenu("Web", "ShellExecute(0,'open','x')"));
  EXPECT_FALSE(m.CheckAccesoItemMenu("USUARIOS", "Usuarios()"));  // the catalogue's keys are exact
}

// Only one ShellExecute call of written-out arguments opens without the catalogue; an action that
// computes anything goes through the catalogue, where "Web" is unknown.
TEST(MenuManager, OnlyALiteralShellExecuteSkipsTheCatalogue) {
  // Literals are numbers, strings in single, double or square quotes, NIL, and arguments left out
  // between commas. The exemption ends with an operator, even the sign of -1, and with a variable,
  // a macro, a code block, a nested call, an index or an unclosed string.
  struct Case {
    const char* action;
    bool skips;
  } cases[] = {
      {"ShellExecute(0,'open','x')", true},
      {"ShellExecute(0, \"open\", \"Manual.pdf\")", true},
      {"ShellExecute(0, \"open\", \"http://www.zarn.es\")", true},
      {"ShellExecute(0, \"open\", \"Manual.pdf\", \"\", \"\", 1)", true},
      {"ShellExecute(NIL, \"open\", \"mailto:soporte@zarn.es\", NIL, NIL, 5)", true},
      {"ShellExecute(0, 'open', 'Leeme.txt', , , 1)", true},
      {"ShellExecute(0, [open], [Manual.pdf])", true},
      {"shellexecute(0, \"open\", \"Manual.pdf\")", true},
      {"  ShellExecute ( 0 , \"open\" , \"Manual.pdf\" )  ", true},
      {"ShellExecute(0, \"open\", \"Manual.pdf\") + EvilCall()", false},
      {"EvilCall() + Len(\"ShellExecute\")", false},
      {"ShellExecute(0, \"open\", \"Manual\" + \".pdf\")", false},
      {"ShellExecute(0, \"open\", &cDoc)", false},
      {"&cAccion", false},
      {"ShellExecute(0, \"open\", EvilCall())", false},
      {"ShellExecute(0, \"open\", {|| EvilCall()})", false},
      {"ShellExecute(0, \"open\", cDoc)", false},
      {"ShellExecute(0, \"open\", -1)", false},
      {"EvilCall(\"ShellExecute(0,'open','x')\")", false},
      {"(EvilCall(), ShellExecute(0, \"open\", \"x\"))", false},
      {"MenuTree->(ShellExecute(0, \"open\", \"x\"))", false},
      {"ShellExecute(0, \"open\", \"x\")[1]", false},
      {"ShellExecute(0, \"open\", \"x)", false},
      {"ShellExecute", false},
      {"ShellExecuteEx(0, \"open\", \"x\")", false},
  };
  users::GestorMenus m;
  for (const Case& c : cases) {
    // A literal call comes back as one entry, since its commas do not split it. It is trimmed at
    // the ends only; blanks inside the call stay.
    std::vector<std::string> accepted;
    EXPECT_EQ(m.CheckAccesoItemMenu("Web", c.action, &accepted), c.skips) << c.action;
    if (c.skips) {
      EXPECT_EQ(accepted, (std::vector<std::string>{base::allTrim(c.action)})) << c.action;
    }
  }
}

}  // namespace

namespace {

TEST_F(MenuBarTest, APackThatWouldMoveTheMapsIsRefused) {
  std::vector<std::string> shown;
  gui::ScopedModalHandler h([&](gui::ModalRun& run) { shown.push_back(run.text()); });
  // No deleted record: a pack changes no record number.
  EXPECT_TRUE(users::LPACKMENUALLOWED());
  ASSERT_TRUE(dbf::eraseTable(path("Menu")));
  std::vector<fixtures::Row> rows;
  rows.push_back(record("SistemaSubmenu1", "&Sistema", 0, ""));
  rows.push_back(record("Empresa", "&Empresas", 1, "Empresa()"));
  // An eleventh value, one past the ten fields, marks the row as deleted for makeTable. Packing
  // would drop this record 2 and move Usuarios from record 3 to 2, so the maps, read by record
  // number, would give it the level meant for Empresa.
  rows.back().resize(rows.back().size() + 1, Value(true));  // deleted
  rows.push_back(record("Usuarios", "&Usuarios", 1, "Usuarios()"));
  rows.push_back(record("SistemaFin", "", 3, ""));
  ASSERT_TRUE(fixtures::makeTable(path("Menu.dbf"), kMenuFields, rows));
  EXPECT_FALSE(users::LPACKMENUALLOWED("Menu"));
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_NE(shown[0].find("No se puede compactar la tabla de menús"), std::string::npos);
}

}  // namespace
