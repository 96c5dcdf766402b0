// The action catalogue, its wrappers and the start of the data update: the 150 pairs in order, the
// dictionary of the menu manager, the arguments each wrapper fixes, and the update program started
// with its three arguments before the product ends.
#include <gtest/gtest.h>

#include <unistd.h>

#include "base/registry.h"
#include "controls/kit/twindow.h"
#include "fixtures/tables.h"
#include "frame/document_routines.h"
#include "frame/outside_program_support.h"
#include "frame/productinfo.h"
#include "os/file.h"
#include "os/outside_names.h"
#include "users/actions.h"
#include "users_test_support.h"

namespace {

using base::Value;
using users::testing::UsersTest;

class ActionsTest : public UsersTest {
 protected:
  // Some tests point the program folder at the fixture's own folder, so the setting is emptied
  // before the base class tears down.
  void TearDown() override {
    os::setProgramFolder("");
    UsersTest::TearDown();
  }
};

TEST_F(ActionsTest, TheCatalogueHolds150PairsInOrder) {
  const auto& catalogue = users::CARGATODASACCIONES();
  // The checks below index into the list, so a wrong size must stop the test here.
  ASSERT_EQ(catalogue.size(), 150u);
  int own = 0;
  // Counts the pairs whose call is simply their own name with brackets. There are 114 of them,
  // which leaves 36 that call something else, such as "Ivas" with TipoIva().
  for (const auto& [name, call] : catalogue) own += call == name + "()" ? 1 : 0;
  EXPECT_EQ(own, 114);
  EXPECT_EQ(catalogue.front(), (std::pair<std::string, std::string>{"Empresa", "Empresa()"}));
  EXPECT_EQ(catalogue[113], (std::pair<std::string, std::string>{"UtilidadesMenu", "UtilidadesMenu()"}));
  EXPECT_EQ(catalogue[114], (std::pair<std::string, std::string>{"Ivas", "TipoIva()"}));
  EXPECT_EQ(catalogue.back(), (std::pair<std::string, std::string>{"AlmacenSepara1", "SistemaSubmenu2()"}));
  // Numbered runs.
  EXPECT_EQ(users::actionOf("SistemaSepara8"), "SistemaSepara8()");
  EXPECT_EQ(users::actionOf("FacturacionSepara6"), "FacturacionSepara6()");
  // The run of SistemaSepara names ends at 8, and an unknown name gives an empty string.
  EXPECT_EQ(users::actionOf("SistemaSepara9"), "");
}

// Names are found whatever their case, and the call comes back in the catalogue's own spelling.
TEST_F(ActionsTest, Calls) {
  struct Case {
    const char* name;
    const char* call;
  };
  const Case cases[] = {{"Clientes", "Clientes()"},          {"clientes", "Clientes()"},
                        {"Grupos", "GrpVenta()"},            {"GruposC", "GrpVenta_Menu_0()"},
                        {"CopiaSeg", "CopiaFT_Menu_2()"},    {"_setlook2", "_setlook_Menu_2()"},
                        {"GesCono", "GesCono_Menu_0_FactuMen()"}, {"AlmacenSepara1", "SistemaSubmenu2()"},
                        {"NoExiste", ""}};
  for (const Case& c : cases) EXPECT_EQ(users::actionOf(c.name), c.call) << c.name;
}

// The keys are in capitals while the calls keep their mixed case. The second dictionary is handed
// over too but stays empty.
TEST_F(ActionsTest, TheMenuManagersDictionaries) {
  users::ActionDictionary names;
  users::ActionDictionary levels;
  users::CARGAACCIONES(names, levels);
  EXPECT_EQ(names.size(), 150u);
  EXPECT_TRUE(levels.empty());
  EXPECT_EQ(names.at("ALMACENSEPARA1"), "SistemaSubmenu2()");
  EXPECT_EQ(names.at("FACCLI"), "FacCli_Menu_1()");
}

TEST_F(ActionsTest, WrappersFixOneArgumentAndPassTheOthersOn) {
  std::map<std::string, std::vector<std::string>> calls;
  for (const char* target : {"GRPVENTA", "FACPROV", "RECIBOS", "PAGDEV", "FACCLI", "LISTADOS", "EXPDATCON", "COPIAFT",
                             "_SETLOOK", "GESCONO"}) {
    // The function refers to the local `calls`, so it may run only while this test does.
    base::registerFunction(target, base::Effects::None, [&calls, target](base::Args a) {
      std::vector<std::string> seenArgs;
      for (const Value& v : a) seenArgs.push_back(v.isNil() ? "nil" : controls::textOfValue(v));
      calls[target] = seenArgs;
      // Overwrites the last argument, so the end of the test can see whether the change travels
      // back through the wrapper.
      if (!a.empty()) a[a.size() - 1] = Value("devuelto");
      return Value(std::string(target));
    });
  }
  struct Case {
    const char* wrapper;
    std::vector<Value> args;
    const char* target;
    std::vector<std::string> expected;
  };
  const Case cases[] = {
      {"GRPVENTA_MENU_0", {Value("a"), Value("b")}, "GRPVENTA", {"a", "b", ".T."}},
      {"FACPROV_MENU_1", {Value("a"), Value("b"), Value("c"), Value("d")}, "FACPROV", {"1", "a", "b", "c", "d"}},
      {"FACPROV_MENU_3", {}, "FACPROV", {"3", "nil", "nil", "nil", "nil"}},
      {"RECIBOS_MENU_0", {Value(1), Value(2), Value(3), Value(4), Value(5), Value(6)}, "RECIBOS",
       {"1", "2", "3", "4", "5", ".T.", "6"}},
      {"PAGDEV_MENU_0", {Value("a")}, "PAGDEV", {"a", "nil", ".T."}},
      {"FACCLI_MENU_2", {Value("a")}, "FACCLI", {"2", "a", "nil", "nil", "nil", "nil"}},
      {"LISTADOS_MENU_B", {}, "LISTADOS", {"B"}},
      {"EXPDATCON_MENU_3", {Value("x")}, "EXPDATCON", {"3", "x"}},
      {"COPIAFT_MENU_2", {}, "COPIAFT", {"2"}},
      {"_SETLOOK_MENU_1", {}, "_SETLOOK", {"1"}},
      {"GESCONO_MENU_0_FACTUMEN", {Value("a"), Value("b")}, "GESCONO", {"0", "FactuMen", "a", "b"}},
  };
  for (const Case& c : cases) {
    std::vector<Value> args = c.args;
    const Value answer = base::callFunction(c.wrapper, args);
    EXPECT_EQ(answer.textOr(""), c.target) << c.wrapper;
    EXPECT_EQ(calls[c.target], c.expected) << c.wrapper;
  }
  // An argument the product writes back reaches the caller.
  std::vector<Value> args = {Value("a"), Value("b"), Value("c"), Value("d")};
  (void)base::callFunction("FACPROV_MENU_1", args);
  // The wrapper puts "1" in front, so the target's fifth argument is the caller's fourth, index 3.
  EXPECT_EQ(args[3].textOr(""), "devuelto");
}

// The popups must still be registered, so that a call by name finds a function; it simply answers
// nil.
TEST_F(ActionsTest, ThePopupFunctionsDoNothing) {
  for (const char* popup : {"FABRICAMENU", "CAJAMENU", "UTILIDADESMENU"}) {
    EXPECT_TRUE(base::isFunction(popup)) << popup;
    EXPECT_TRUE(base::callFunction(popup).isNil()) << popup;
  }
}

TEST_F(ActionsTest, WithoutProductInformationTheUpdateTakesLine2) {
  os::setProgramFolder(folder.path());
  EXPECT_EQ(users::updateArguments(), (std::vector<std::string>{"", frame::CURDIRS(), "2"}));
  // The folder is passed on without a closing backslash.
  EXPECT_EQ(frame::CURDIRS().back() == '\\', false);
}

TEST_F(ActionsTest, TheProductLineComesFromTheProductInformation) {
  auto info = frame::INITPRODINFO(frame::kProdInfoNume, "X");
  ASSERT_TRUE(info);
  // The number 4 must come out as the text "4", since the line is passed as a program argument.
  info->set("nLineaProducto", Value(4));
  EXPECT_EQ(users::updateProductLine(), "4");
}

TEST_F(ActionsTest, TheUpdateStartsAndTheProcessEnds) {
  os::setProgramFolder(folder.path());
  const std::string out = path("args.txt");
  // Each argument is written in brackets, so an empty one still shows as "[]". The text goes to a
  // .tmp file that is then renamed, so `out` appears only once it is complete.
  frame::testing::writeScript(folder.path(), "upgrade2011",
                              "for a in \"$@\"; do printf '[%s]' \"$a\"; done > " + out + ".tmp; mv " + out + ".tmp " + out);
  int ended = 0;
  // Counts the call instead of ending the process, which would end the test run as well.
  users::setProcessEnd([&] { ++ended; });
  base::callFunction("LANZAACTUALIZACION");
  EXPECT_EQ(ended, 1);
  // The script runs beside the test, so its file is awaited for up to 300 steps of 10 ms, about 3
  // seconds.
  for (int i = 0; i < 300 && !os::fileExists(out); ++i) ::usleep(10000);
  EXPECT_EQ(fixtures::readBytes(out), "[][" + frame::CURDIRS() + "][2]");
}

TEST_F(ActionsTest, WithAMainWindowTheWindowEndsWithoutTheQuitQuestion) {
  auto window = controls::TWindow::New(0, 0, 100, 100, "Principal");
  // OWND is how the routine finds the main window; the lambda's shared pointer keeps the window
  // alive.
  base::registerFunction("OWND", base::Effects::None, [window](base::Args) { return Value(std::static_pointer_cast<base::Object>(window)); });
  int ended = 0;
  users::setProcessEnd([&] { ++ended; });
  auto handler = acceptAll();
  users::LANZAACTUALIZACION();
  // With a window present the process end is not called; the window itself is ended instead.
  EXPECT_EQ(ended, 0);
  EXPECT_TRUE(window->isEnded());
  EXPECT_TRUE(seen.empty());
}

}  // namespace
