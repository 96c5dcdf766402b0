// The restore of a report from the factory tables, and the charts tree's runs and keys.
#include <gtest/gtest.h>

#include "base/registry.h"
#include "controls/kit/tdialog.h"
#include "frame/users_state.h"
#include "gui/tree_view.h"
#include "os/clock.h"
#include "reports/definitions/restore.h"
#include "reports/trees/listings_tree.h"
#include "reports_test_support.h"

namespace {

using base::Value;
using dictionary::SetTable;
using reports::testing::ReportsTest;

using Fields = std::vector<std::pair<std::string, Value>>;

// Sets up a live dictionary and a factory copy that differ on purpose, opens both, and lets each
// test restore one report and compare the rows. Live and factory tables stay open in `dict` and
// `factory` during a restore; a test then calls closeAll and reads the files through column().
// Refused and failed restores are checked the same way, by the live rows being as they were.
class RestoreTest : public ReportsTest {
 protected:
  void SetUp() override {
    ReportsTest::SetUp();
    makeDictionary();
    // Must come before the DInfo rows below, which are added to the tables made here.
    makeFactoryTables();
    addRows("Categor", {{{"CATEGORIA", Value("VENTA")}, {"DESCRIPC", Value("Ventas")}, {"INFDOC", Value("I")}},
                        {{"CATEGORIA", Value("COMPR")}, {"DESCRIPC", Value("Compras")}, {"INFDOC", Value("I")}}});
    // Live: FAC changed by the user; factory: FAC as delivered, NUEVO not live, HUERF of a category
    // the installation lacks.
    addRows("Informes", {report("FAC", "VENTA", "Facturas cambiadas", "012")});
    // FAC has two live columns against one in the factory, so a row count tells the two states
    // apart. The ALB row belongs to another report and must survive a restore of FAC.
    addRows("Columnas", {{{"INFORME", Value("FAC")}, {"IDCOL", Value(1)}, {"TITULO", Value("Mía")}},
                         {{"INFORME", Value("FAC")}, {"IDCOL", Value(2)}, {"TITULO", Value("Mía 2")}},
                         {{"INFORME", Value("ALB")}, {"IDCOL", Value(1)}, {"TITULO", Value("Otra")}}});
    // The factory gets no condition for FAC, so a complete restore has to remove this row and put
    // nothing in its place.
    addRows("Condicio", {{{"INFORME", Value("FAC")}, {"INFDOC", Value("I")}, {"TIPO", Value("C")}}});
    addRows("DInfo1", {report("FAC", "VENTA", "Facturas", ""), report("NUEVO", "COMPR", "Nuevo", ""),
                       report("HUERF", "ANTIG", "Huérfano", "")});
    addRows("DInfo3", {{{"INFORME", Value("FAC")}, {"IDCOL", Value(1)}, {"TITULO", Value("Fábrica")}},
                       {{"INFORME", Value("NUEVO")}, {"IDCOL", Value(1)}, {"TITULO", Value("Fábrica nuevo")}}});
    // DInfo6, DInfo4 and DInfo5 copy Inicial, Recol and CnfColum, which have no live rows for FAC;
    // a row found there after a restore can only come from the factory.
    addRows("DInfo6", {{{"INFORME", Value("FAC")}, {"INFDOC", Value("I")}, {"FUNCION", Value("INICIO()")}}});
    addRows("DInfo4", {{{"INFORME", Value("FAC")}, {"INFDOC", Value("I")}, {"IDCOL", Value(1)}}});
    addRows("DInfo5", {{{"INFORME", Value("FAC")}, {"IDCOL", Value(1)}}});
    frame::CCODUSER("00");
    // Opened after the last addRows, which needs each table closed so that it can take it
    // exclusively.
    dict = openSet();
    auto quiet = acceptAll();
    auto tables = reports::openFactoryTables(dir());
    ASSERT_TRUE(tables.has_value());
    // The handles are kept in the fixture so that closeAll or TearDown can close them.
    factory = *tables;
    // Drops the boxes of the preparation; the tests count and index `seen` from its start.
    seen.clear();
  }
  void TearDown() override {
    // Also runs after a test that called closeAll, so both this call and End() meet tables that
    // are already closed.
    reports::closeFactoryTables(factory);
    dict->End();
    ReportsTest::TearDown();
  }
  // The code fills INFORME and INFMASTER alike, and every report has the same master table.
  static Fields report(const char* code, const char* cat, const char* desc, const char* access) {
    return {{"INFORME", Value(code)},  {"CATEGORIA", Value(cat)},  {"DESCRIPC", Value(desc)},
            {"INFMASTER", Value(code)}, {"ACCESO1", Value(access)}, {"TABLAMAST", Value("CLIENTES")}};
  }
  // DInfo1..DInfo8 with the structures and tags of the tables they copy.
  void makeFactoryTables() {
    // The position matters: entry i is paired with name i of factoryTableNames(), so Columnas,
    // third here, gives DInfo3. Reordering either list would give the tables the wrong structures.
    const char* copies[8] = {"Informes", "Condicio", "Columnas", "Recol", "CnfColum", "Inicial", "Categor", "SubCat"};
    for (int i = 0; i < 8; ++i) {
      const auto& tables = dictionary::dictionaryTables();
      const auto it = std::find_if(tables.begin(), tables.end(), [&](const auto& t) { return t.name == copies[i]; });
      ASSERT_NE(it, tables.end());
      const std::string name = reports::factoryTableNames()[static_cast<std::size_t>(i)];
      ASSERT_TRUE(dbf::createTable(path(name + ".dbf"), it->fields));
      dbf::UseOptions options;
      // Taken exclusively for building the index tags.
      options.exclusive = true;
      ASSERT_TRUE(dbf::useTable(path(name + ".dbf"), options));
      // The filter keeps deleted rows out of each index.
      for (const auto& tag : it->tags)
        ASSERT_TRUE(dbf::currentArea()->createTag(tag.name, tag.key, ".NOT. DELETED()"));
      // Closed again, because addRows and openFactoryTables open these files themselves.
      ASSERT_TRUE(dbf::closeCurrentArea());
    }
  }
  // Counts only rows that are not deleted, since column() leaves the others out.
  std::size_t rowsOf(const std::string& table, const std::string& code) {
    const auto codes = column(table, "INFORME");
    return static_cast<std::size_t>(std::count(codes.begin(), codes.end(), code));
  }
  // Called before reading the tables through column(), which opens each file by a handle of its
  // own.
  void closeAll() {
    reports::closeFactoryTables(factory);
    // Emptied so that TearDown does not close the same handles a second time.
    factory = {};
    dict->End();
  }
  std::shared_ptr<dictionary::TDictQZ> dict;
  reports::FactoryTables factory;
};

// Tries the allowed user first and another one second; the single message shows that the allowed
// case says nothing.
TEST_F(RestoreTest, OnlyTheSupervisorMayRestore) {
  auto answer = acceptAll();
  EXPECT_TRUE(reports::restoreAllowed());
  frame::CCODUSER("01");
  EXPECT_FALSE(reports::restoreAllowed());
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].text, "Esta opción es de uso exclusivo del usuario Supervisor.");
  EXPECT_EQ(seen[0].title, " Atención");
}

TEST_F(RestoreTest, ARestoredReportHasExactlyTheFactoryRows) {
  auto answer = answerWith([](gui::ModalRun& run) {
    if (run.resourceName() == "20170") {
      run.press(400);
    } else {
      run.pressButton(1);  // Aceptar, then Sí
    }
  });
  EXPECT_TRUE(reports::RecuperaInf("FAC", factory));
  std::vector<std::string> texts;
  for (const auto& s : seen) texts.push_back(s.title + "|" + s.text);
  // The dialog, the warning, the question and the final notice; asserted first because the entries
  // are indexed below.
  ASSERT_EQ(texts.size(), 4u);
  // The dialog shows the description that belongs to FAC's category code VENTA.
  EXPECT_EQ(seen[0].controls[reports::kRestoreCategoryText], "Ventas");
  EXPECT_EQ(texts[1],
            "Atención|" + frame::testing::shown(
                              "Este proceso devolverá el informe seleccionado al estado inicial. Si Vd. modificó este "
                              "informe, perderá todos los cambios realizados. Opere con extrema precaución."));
  EXPECT_EQ(texts[2], "Atención, confirme|" + frame::testing::shown(" ¿ Desea restaurar el informe ?"));
  EXPECT_EQ(texts[3], " Información|Informe restaurado.");
  closeAll();
  EXPECT_EQ(column("Informes", "DESCRIPC"), (std::vector<std::string>{"Facturas"}));
  // Records 1 and 2, the user's columns of FAC, are deleted; record 3, of ALB, stays; the
  // factory's column is added after it. Hence "Otra" comes before "Fábrica".
  EXPECT_EQ(column("Columnas", "TITULO"), (std::vector<std::string>{"Otra", "Fábrica"}));
  EXPECT_EQ(rowsOf("Condicio", "FAC"), 0u);
  EXPECT_EQ(rowsOf("Inicial", "FAC"), 1u);
  EXPECT_EQ(rowsOf("Recol", "FAC"), 1u);
  EXPECT_EQ(rowsOf("CnfColum", "FAC"), 1u);
  // The factory tables are never written.
  EXPECT_EQ(rowsOf("DInfo3", "FAC"), 1u);
}

// Answers No to the question after the dialog and the warning were accepted; the live report and
// both its columns must stay.
TEST_F(RestoreTest, DecliningKeepsTheLiveReport) {
  auto answer = answerWith([](gui::ModalRun& run) {
    if (run.resourceName() == "20170") {
      run.press(400);
    } else {
      // The warning has a single button and the question has two, so the count tells which box is
      // being answered.
      run.pressButton(run.buttons().size() >= 2 ? 2 : 1);  // Aceptar, then No
    }
  });
  EXPECT_FALSE(reports::RecuperaInf("FAC", factory));
  closeAll();
  EXPECT_EQ(column("Informes", "DESCRIPC"), (std::vector<std::string>{"Facturas cambiadas"}));
  EXPECT_EQ(rowsOf("Columnas", "FAC"), 2u);
}

// NUEVO has no live row to lose, so neither warning nor question is expected.
TEST_F(RestoreTest, AReportNotLiveIsAddedWithoutQuestions) {
  auto answer = answerWith([](gui::ModalRun& run) {
    if (run.resourceName() == "20170") run.press(400);
    else run.pressButton(1);
  });
  EXPECT_TRUE(reports::RecuperaInf("NUEVO", factory));
  // Just the dialog and the final notice.
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_EQ(seen[1].text, "Informe restaurado.");
  closeAll();
  EXPECT_EQ(column("Informes", "INFORME"), (std::vector<std::string>{"FAC", "NUEVO"}));
  EXPECT_EQ(rowsOf("Columnas", "NUEVO"), 1u);
}

TEST_F(RestoreTest, AMissingCategoryIsAskedForAndTaken) {
  // An invalid category: accepting closes the dialog without restoring.
  {
    // The inner block ends this handler's life before the next one is installed.
    auto answer = answerWith([](gui::ModalRun& run) {
      if (run.resourceName() == "20170") {
        run.press(400);
      } else {
        run.pressButton(1);
      }
    });
    // HUERF's factory category, ANTIG, has no row in Categor, so accepting the dialog unchanged
    // must fail.
    EXPECT_FALSE(reports::RecuperaInf("HUERF", factory));
    ASSERT_GE(seen.size(), 2u);
    EXPECT_EQ(seen[1].text, "Categoría no existe, o no es válida");
  }
  seen.clear();
  {
    auto answer = answerWith([](gui::ModalRun& run) {
      if (run.resourceName() == "20170") {
        // Replaces the missing category with one that is live.
        run.typeText(reports::kRestoreCategory, "COMPR");
        run.press(400);
      } else {
        run.pressButton(1);
      }
    });
    EXPECT_TRUE(reports::RecuperaInf("HUERF", factory));
  }
  closeAll();
  EXPECT_EQ(column("Informes", "INFORME"), (std::vector<std::string>{"FAC", "HUERF"}));
  // The restored row carries the category typed in the dialog, not the ANTIG of the factory row.
  EXPECT_EQ(column("Informes", "CATEGORIA"), (std::vector<std::string>{"VENTA", "COMPR"}));
}

TEST_F(RestoreTest, ALiveRowThatCannotBeLockedChangesNothing) {
  // Another holder of the live row: a second handle of the same table locks it.
  auto other = dbf::Table::open(path("Informes.dbf"));
  ASSERT_TRUE(other);
  // FAC is the only row of the live table, hence record 1.
  ASSERT_TRUE(other->lockRecord(1));
  os::ManualClock clock;  // the lock's retries wait on this clock, not on real time
  auto answer = acceptAll();
  // Calls the restore itself, without the dialog and its questions, so the boxes in `seen` come
  // from the copying step.
  EXPECT_FALSE(reports::restoreReport("FAC", factory));
  bool saidRestored = false;
  for (const auto& s : seen) saidRestored = saidRestored || s.text == "Informe restaurado.";
  EXPECT_FALSE(saidRestored);
  ASSERT_FALSE(seen.empty());
  // The first box names the lock.
  EXPECT_EQ(seen[0].text, "El registro que se intenta procesar está bloqueado");
  (void)other->unlock();
  (void)other->close();
  closeAll();
  // Both columns and the condition are still there, so the lock on the main row is obtained before
  // related rows are deleted.
  EXPECT_EQ(rowsOf("Columnas", "FAC"), 2u);
  EXPECT_EQ(rowsOf("Condicio", "FAC"), 1u);
}

TEST_F(RestoreTest, ALiveTableThatIsNotOpenChangesNothingAndIsReportedAsAFailure) {
  // The live Recol table is gone from the set: the restore must not start deleting.
  dbf::WorkArea* recol = dbf::areaOf(alias(SetTable::Recol));
  ASSERT_NE(recol, nullptr);
  // Closes only this area and leaves the rest of the set open, so the restore meets one missing
  // table among usable ones.
  ASSERT_TRUE(dbf::closeArea(recol->number()));
  auto answer = acceptAll();
  EXPECT_FALSE(reports::restoreReport("FAC", factory));
  // A single box: the failure is reported once and no success notice follows.
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].text,
            "No se ha podido restaurar el informe por completo. Vuelva a restaurarlo cuando nadie use los informes.");
  EXPECT_EQ(seen[0].title, "Atención");
  closeAll();
  // Checks the main row and two related tables, since a restore that stopped halfway would show up
  // in one of them.
  EXPECT_EQ(column("Informes", "DESCRIPC"), (std::vector<std::string>{"Facturas cambiadas"}));
  EXPECT_EQ(rowsOf("Columnas", "FAC"), 2u);
  EXPECT_EQ(rowsOf("Condicio", "FAC"), 1u);
}

TEST_F(RestoreTest, ALiveTableAnotherUserHoldsChangesNothingAndIsReportedAsAFailure) {
  // Another holder of the whole live Inicial table: nothing of the report may go.
  auto other = dbf::Table::open(path("Inicial.dbf"));
  ASSERT_TRUE(other);
  // A lock on the whole file blocks changes to Inicial although it has no row of FAC, so the
  // restore has to find this out before deleting from the other tables.
  ASSERT_TRUE(other->lockFile());
  // As with the locked row, waiting for the lock runs on this clock and costs no real time.
  os::ManualClock clock;
  auto answer = acceptAll();
  EXPECT_FALSE(reports::restoreReport("FAC", factory));
  ASSERT_FALSE(seen.empty());
  // Looks at the last box, because messages about the lock may come before it.
  EXPECT_EQ(seen.back().text,
            "No se ha podido restaurar el informe por completo. Vuelva a restaurarlo cuando nadie use los informes.");
  for (const auto& s : seen) EXPECT_NE(s.text, "Informe restaurado.");
  (void)other->unlock();
  (void)other->close();
  closeAll();
  EXPECT_EQ(column("Informes", "DESCRIPC"), (std::vector<std::string>{"Facturas cambiadas"}));
  EXPECT_EQ(rowsOf("Columnas", "FAC"), 2u);
  EXPECT_EQ(rowsOf("Condicio", "FAC"), 1u);
}

// Goes through the full entry: the tree of factory reports, the restore of the selected one and
// the closing of the tree.
TEST_F(RestoreTest, TheRestoreDialogShowsTheFactoryReportsAndRestoresTheOneChosen) {
  // RESTOREINF opens the tables itself and needs Informes exclusively, so the fixture's own set
  // has to be closed first.
  closeAll();
  std::vector<std::string> shown;
  auto answer = answerWith([&](gui::ModalRun& run) {
    if (run.resourceName() == "20147") {
      EXPECT_EQ(run.title(), "Restauración");
      auto* tree = dynamic_cast<gui::TreeViewWidget*>(run.control(100));
      ASSERT_NE(tree, nullptr);
      shown = tree->items();
      // The nodes are 1 Compras, 2 Nuevo, 3 Ventas, 4 Facturas, so this selects FAC.
      ASSERT_TRUE(run.select(100, 4));  // Ventas, Facturas ... : the second report of the tree
      // Starts the restore; its dialog and boxes are answered by nested calls of this handler
      // before the next press closes the tree.
      run.press(410);
      run.press(411);
    } else if (run.resourceName() == "20170") {
      run.press(400);
    } else {
      run.pressButton(1);
    }
  });
  EXPECT_TRUE(reports::RESTOREINF(dir()));
  // The factory reports under the live categories; HUERF's category is not live.
  EXPECT_EQ(shown, (std::vector<std::string>{"Compras", "Nuevo", "Ventas", "Facturas"}));
  bool restored = false;
  for (const auto& s : seen) restored = restored || s.text == "Informe restaurado.";
  EXPECT_TRUE(restored);
  // The live row said "Facturas cambiadas" before, so this value can only come from the factory.
  EXPECT_EQ(column("Informes", "DESCRIPC"), (std::vector<std::string>{"Facturas"}));
}

TEST_F(RestoreTest, RecoveringNeedsFullAccess) {
  frame::CCODUSER("02");
  dbf::WorkArea* a = dbf::areaOf(alias(SetTable::Informes));
  // The function takes an alias and no code, so it works on the area's current record; this puts
  // it on FAC.
  ASSERT_TRUE(a->goTop());
  auto answer = acceptAll();
  EXPECT_FALSE(reports::TI_RECUPERAINF(alias(SetTable::Informes)));
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].text, "No dispone de acceso para recuperar este informe.");
  EXPECT_EQ(seen[0].title, " Acceso denegado");
}

// Has no setup of its own: each test creates the tables it needs, and the test of the dialog does
// without them.
class ChartsTest : public ReportsTest {};

TEST_F(ChartsTest, AChartRunsItsFunctionAndOneWithoutFunctionDoesNot) {
  makeDictionary();
  // FUNCION holds a call written as text. DIBUJA("V") must reach the function registered below
  // with "V" as its argument.
  addRows("Graficos", {{{"CODIGO", Value("VENTAS")}, {"FUNCION", Value("DIBUJA(\"V\")")}},
                       {{"CODIGO", Value("VACIO")}, {"FUNCION", Value("")}}});
  std::string drawn;
  base::registerFunction("DIBUJA", base::Effects::None, [&drawn](base::Args a) {
    drawn = a[0].text();
    return Value(true);
  });
  auto dict = openSet();
  // The code is given in lower case and still finds VENTAS.
  EXPECT_TRUE(reports::DoGrafico("ventas"));
  EXPECT_EQ(drawn, "V");
  // An existing chart with an empty function and an unknown code both answer false.
  EXPECT_FALSE(reports::DoGrafico("VACIO"));
  EXPECT_FALSE(reports::DoGrafico("NADA"));
  dict->End();
}

// The charts tree runs the application's function of a chart; when this program lacks that function
// it says so and keeps the tree open instead of failing on an unknown name.
TEST_F(ChartsTest, TheTreeSaysWhenAChartsFunctionIsMissingAndRunsOneThatIsThere) {
  makeDictionary();
  addRows("GrafCat", {{{"CODIGO", Value("VEN")}, {"DESCRIPC", Value("Ventas")}}});
  // G1 names a function that is never registered, G2 one that is; together they cover both
  // outcomes within one opening of the tree.
  addRows("Graficos", {{{"CODIGO", Value("G1")}, {"CATEGORIA", Value("VEN")}, {"DESCRIPC", Value("Sin función")},
                        {"FUNCION", Value("NOEXISTE(1)")}},
                       {{"CODIGO", Value("G2")}, {"CATEGORIA", Value("VEN")}, {"DESCRIPC", Value("Ventas por mes")},
                        {"FUNCION", Value("DIBUJA(\"V\")")}}});
  std::string drawn;
  base::registerFunction("DIBUJA", base::Effects::None, [&drawn](base::Args a) {
    drawn = a[0].text();
    return Value(true);
  });
  bool stayedOpen = false;
  auto answer = answerWith([&](gui::ModalRun& run) {
    if (run.resourceName() != "20147") {
      run.pressButton(1);
      return;
    }
    ASSERT_TRUE(run.select(100, 2));  // 1 Ventas, 2 Sin función, 3 Ventas por mes
    run.press(410);
    // Noted between the two runs: the missing function must leave the tree open, or the second
    // selection could not be made.
    stayedOpen = run.isOpen();
    ASSERT_TRUE(run.select(100, 3));
    run.press(410);
    // A chart whose function exists closes the tree by itself, so no exit button is pressed here.
    EXPECT_FALSE(run.isOpen());
  });
  auto dict = openSet();
  EXPECT_TRUE(reports::ArbolGraficos());
  dict->End();
  EXPECT_TRUE(stayedOpen);
  EXPECT_EQ(drawn, "V");
  bool said = false;
  for (const auto& s : seen) said = said || s.text == reports::kNoChartFunctionText;
  EXPECT_TRUE(said);
}

// Maps key codes to actions without any window or table, so it needs no fixture; 13 is the Enter
// key.
TEST(ChartKeys, KeysOfTheSecondTrees) {
  using K = reports::SecondTreeActionKind;
  EXPECT_EQ(reports::secondTreeKeyAction(0), K::None);
  EXPECT_EQ(reports::secondTreeKeyAction('j'), K::Run);
  EXPECT_EQ(reports::secondTreeKeyAction(13), K::Run);
  EXPECT_EQ(reports::secondTreeKeyAction('s'), K::Close);
  EXPECT_EQ(reports::secondTreeKeyAction('x'), K::None);
}

TEST_F(ChartsTest, TheTreeDialogOfCharts) {
  // `owner` keeps the dialog alive while only its plain pointer is handed over.
  auto owner = controls::TDialog::New(0, 0, 10, 40, "Gráficos");
  controls::TDialog* dialog = owner.get();
  // Passing a dialog stores it, a call without arguments answers the stored one, and true clears
  // it; the three checks depend on this order.
  EXPECT_EQ(reports::TI_LGRAFICOFROMDICT(false, dialog), dialog);
  EXPECT_EQ(reports::TI_LGRAFICOFROMDICT(), dialog);
  EXPECT_EQ(reports::TI_LGRAFICOFROMDICT(true), nullptr);
}

}  // namespace

namespace {

using reports::testing::ReportsTest;

// Built on ReportsTest and not on RestoreTest, whose setup creates the factory tables and opens
// the live set; here the tables must be missing and Informes free.
class RestoreOpenTest : public ReportsTest {};

// Lets openForRestore fail for each of its two reasons in turn and checks that each has its own
// message.
TEST_F(RestoreOpenTest, TheRestoreNeedsInformesExclusiveAndTheFactoryTables) {
  makeDictionary();
  auto quiet = acceptAll();
  // Created but not activated, so the set itself does not hold Informes.
  auto dict = dictionary::TDictQZ::New(dir());
  dictionary::dictionaryClassData().lShowWindow = false;
  seen.clear();
  // No factory tables in the folder.
  EXPECT_FALSE(reports::openForRestore(*dict).has_value());
  ASSERT_FALSE(seen.empty());
  EXPECT_EQ(seen.back().text, "Imposible abrir ficheros para la restauración.");
  EXPECT_EQ(seen.back().title, "Atención");
  // The failed attempt must leave this count at zero, so that the same object can be used for the
  // second attempt.
  EXPECT_EQ(dict->nEntorno, 0);
  seen.clear();
  // Another holder of Informes.
  auto other = dbf::Table::open(path("Informes.dbf"));
  // Merely having the table open in a second handle is enough to deny exclusive use; no lock is
  // taken.
  ASSERT_TRUE(other);
  EXPECT_FALSE(reports::openForRestore(*dict).has_value());
  ASSERT_FALSE(seen.empty());
  // The factory tables are still missing, yet this message comes last, so exclusive access to
  // Informes is what stops the second attempt.
  EXPECT_EQ(seen.back().text, "Es necesario tener acceso exclusivo al fichero de informes.");
  EXPECT_EQ(seen.back().title, " Atención");
  (void)other->close();
  dict->End();
}

}  // namespace
