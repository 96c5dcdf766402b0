// The editors of relations, expressions, environments and charts on a generated dictionary: each
// editor's add, change and delete, the refusals, and the failure paths that leave the tables as they
// were.
#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "base/registry.h"
#include "controls/browse/table_source.h"
#include "controls/kit/twindow.h"
#include "dictionary/chart_editor.h"
#include "dictionary/editor_hooks.h"
#include "dictionary/editor_windows_p.h"
#include "dictionary/environment_editor.h"
#include "dictionary/expression_editor.h"
#include "dictionary/relation_editor.h"
#include "dictionary/relations.h"
#include "dictionary/tdictqz.h"
#include "dictionary/ttemporal.h"
#include "dictionary_test_support.h"
#include "popup_probe.h"
#include "frame/locks.h"
#include "frame/record_copy.h"
#include "gui/control_widgets.h"
#include "gui/modal.h"

namespace {

using base::Value;
using dictionary::SetTable;
using dictionary::TDictQZ;
using dictionary::testing::DictionaryTest;
using Strings = std::vector<std::string>;

// Shared ground for the editor tests. A test seeds rows with addRows while the dictionary is
// closed, calls open(), runs an editor function, and calls close() before reading the result with
// column(), so the expected values are what the tables hold once the dictionary has ended.
class EditorsTest : public DictionaryTest {
 protected:
  // The index rows matter to the relation tests: CLIENTES has the tag CODIGO, FPAGO has CODIGO and
  // NOMBRE, and FACTURAS has none. NOMBRE is therefore a good tag for a relation to FPAGO and a
  // wrong one for a relation to CLIENTES.
  void SetUp() override {
    DictionaryTest::SetUp();
    // Expressions are accepted only when they name a known routine. Registering TOTALDOC is what
    // lets the good cases pass, while NOEXISTE, which nobody registers, is refused.
    base::registerFunction("TOTALDOC", base::Effects::None, [](base::Args) { return Value(0); });
    makeDictionary();
    addRows("Tablas", {{Value("CLIENTES"), {}, Value("Clientes"), Value("Clientes")},
                       {Value("FACTURAS"), {}, Value("Facturas"), Value("Facturas")},
                       {Value("FPAGO"), {}, Value("FPago"), Value("Formas de pago")}});
    addRows("Indices", {{Value("CLIENTES"), Value(1), Value("CODIGO"), Value("CCODIGO"), {}, Value("Por código")},
                        {Value("FPAGO"), Value(1), Value("CODIGO"), Value("CFPAGO"), {}, Value("Forma")},
                        {Value("FPAGO"), Value(2), Value("NOMBRE"), Value("Upper(CNOMBRE)"), {}, Value("Nombre")}});
  }
  // Several tests finish with the dictionary still open, so it is ended here, before the base
  // fixture takes down what it set up.
  void TearDown() override {
    close();
    DictionaryTest::TearDown();
  }
  // Starts a fresh dictionary object on the same directory, so a test can close, look at the
  // tables and open again. An ASSERT that fails in here leaves only this helper: the calling test
  // goes on.
  void open() {
    auto answer = acceptAll();
    dict_ = TDictQZ::New(dir());
    dictionary::dictionaryClassData().lShowWindow = false;
    ASSERT_TRUE(dict_->Activate());
    // Boxes shown while opening are forgotten, so messages() and seen hold only what the test
    // itself causes.
    seen.clear();
  }
  // May be called when nothing is open: the reset leaves dict_ null, so the call from TearDown
  // does nothing after a test that closed the dictionary itself.
  void close() {
    if (dict_) dict_->End();
    dict_.reset();
  }
  // The result of areaOf is dereferenced at once, so the dictionary must be open when this is
  // called.
  dbf::WorkArea& area(SetTable t) { return *dbf::areaOf(TDictQZ::alias(t)); }
  // Makes the row of that record current in the table.
  void goTo(SetTable t, std::uint32_t recno) { ASSERT_TRUE(area(t).goTo(recno)); }
  // Values in the order of the Relacion fields: origin, search expression, destination, tag,
  // description, number, then two more. The number is 0 because a new relation gets its own on
  // saving. The default search, CCODIGO, serves the tests that look at something else.
  static Value relation(const char* origin, const char* destination, const char* tag, const char* search = "CCODIGO") {
    return Value::makeArray({Value(origin), Value(search), Value(destination), Value(tag), Value("Rel"), Value(0),
                             Value(false), Value("")});
  }
  // The texts of every message box shown so far.
  Strings messages() const {
    // Dialogs are left out, so a confirmation asked through a dialog resource does not appear
    // here, while one asked through a message box does.
    Strings out;
    for (const auto& s : seen)
      if (s.kind == gui::ModalKind::MessageBox) out.push_back(s.text);
    return out;
  }
  // Null whenever the dictionary is closed; close() relies on that.
  std::shared_ptr<TDictQZ> dict_;
};

// =============================================================================================
// Relations
// =============================================================================================

TEST_F(EditorsTest, ANewRelationIsWrittenWithItsNumberAndWithoutChains) {
  // The names go in as lower case and come out as upper case. With Relacion empty the relation
  // gets number 1, and saving it writes nothing to RelTab.
  open();
  {
    auto quiet = acceptAll();
    ASSERT_TRUE(dictionary::saveEditedRelation(relation("facturas", "clientes", "codigo"), false));
  }
  close();
  // column() gives the text as stored, padded to the field's width, so FACTURAS comes back with
  // two trailing blanks to make ten characters.
  EXPECT_EQ(column("Relacion", "TABORIGEN"), Strings{"FACTURAS  "});
  EXPECT_EQ(column("Relacion", "TABDESTINO"), Strings{"CLIENTES  "});
  EXPECT_EQ(column("Relacion", "IDREL"), Strings{"1"});
  EXPECT_TRUE(column("RelTab", "IDREL").empty());
}

// Each case spoils one thing in an otherwise good relation. CLIENT and COD are beginnings of real
// names, which shows that a partial match does not count, and NOMBRE exists but belongs to FPAGO,
// not to the destination CLIENTES.
TEST_F(EditorsTest, ARelationThatFailsItsChecksIsNotWritten) {
  struct Case {
    const char* name;
    Value values;
    bool expressionPasses;
    const char* message;
  };
  const std::vector<Case> cases = {
      {"unknown origin", relation("NADA", "CLIENTES", "CODIGO"), true, dictionary::kNoTableText},
      {"unknown destination", relation("FACTURAS", "CLIENT", "CODIGO"), true, dictionary::kNoTableText},
      {"no tag", relation("FACTURAS", "CLIENTES", ""), true, dictionary::kNoTagText},
      {"a tag of another table", relation("FACTURAS", "CLIENTES", "NOMBRE"), true, dictionary::kNoTagText},
      {"part of a tag name", relation("FACTURAS", "CLIENTES", "COD"), true, dictionary::kNoTagText},
      {"incorrect search", relation("FACTURAS", "CLIENTES", "CODIGO"), false, dictionary::kInvalidRelationText},
  };
  open();
  for (const Case& c : cases) {
    // The expression test is replaced by one that gives the answer of the current case, so the
    // last case fails on that answer alone and the others fail although the expression passes.
    dictionary::setExpressionCheck([&](std::string_view, std::string_view) { return c.expressionPasses; });
    // Cleared on each turn, so the comparison below requires exactly one box per refusal: the
    // first failed check ends the save without further messages.
    seen.clear();
    auto quiet = acceptAll();
    EXPECT_FALSE(dictionary::saveEditedRelation(c.values, false)) << c.name;
    EXPECT_EQ(messages(), Strings{c.message}) << c.name;
  }
  close();
  EXPECT_TRUE(column("Relacion", "TABORIGEN").empty());
}

// The replaced test records what it is given: the origin table, because the search expression is
// evaluated on that side, and the expression without its trailing blanks, "CFPAGO  " arriving as
// "CFPAGO". The tag is matched whatever its case, as "nombre" finds NOMBRE.
TEST_F(EditorsTest, TheRelationCheckAsksTheExpressionTestOnTheOriginTable) {
  std::string table, expression;
  dictionary::setExpressionCheck([&](std::string_view t, std::string_view e) {
    table = t;
    expression = e;
    return true;
  });
  open();
  EXPECT_TRUE(dictionary::TI_LCHECKRELACION(relation("FACTURAS", "FPAGO", "nombre", "CFPAGO  "), false));
  EXPECT_EQ(table, "FACTURAS");
  EXPECT_EQ(expression, "CFPAGO");
  EXPECT_FALSE(dictionary::TI_LCHECKRELACION(relation("FACTURAS", "FPAGO", "OTRO"), false));
  // An empty tag passes this check, although saveEditedRelation refuses it with its own message.
  // The two functions must not be taken as equivalent.
  EXPECT_TRUE(dictionary::TI_LCHECKRELACION(relation("FACTURAS", "FPAGO", ""), false));
}

// A RelTab row holds origin, destination, the relation of the first step and the relation that
// continues it, 0 when there is none. The third row below leads from FACTURAS to FPAGO through
// relation 1 and then 2, so it depends on relation 2 just as the second row does.
TEST_F(EditorsTest, ARelationThatLeadsElsewhereLosesItsChainedRowsAndOneThatDoesNotKeepsThem) {
  addRows("Relacion", {{Value("FACTURAS"), Value("CCODIGO"), Value("CLIENTES"), Value("CODIGO"), Value("A"), Value(1)},
                       {Value("CLIENTES"), Value("CFPAGO"), Value("FPAGO"), Value("CODIGO"), Value("B"), Value(2)}});
  addRows("RelTab", {{Value("FACTURAS"), Value("CLIENTES"), Value(1), Value(0)},
                     {Value("CLIENTES"), Value("FPAGO"), Value(2), Value(0)},
                     {Value("FACTURAS"), Value("FPAGO"), Value(1), Value(2)}});
  open();
  auto quiet = acceptAll();
  // The description only: the chains stay.
  goTo(SetTable::Relacion, 2);
  // The edit starts from a copy of the current record, so every value not replaced below, the
  // relation's number among them, goes back as it was. The second argument of the save, true,
  // marks a change to the current row rather than a new one.
  Value same = frame::recordCopy(area(SetTable::Relacion));
  (*same.array())[dictionary::kRelDescription] = Value("Otra");
  ASSERT_TRUE(dictionary::saveEditedRelation(same, true));
  close();
  EXPECT_EQ(column("RelTab", "IDREL"), (Strings{"1", "2", "1"}));
  EXPECT_EQ(column("Relacion", "DESCRIPC")[1].substr(0, 4), "Otra");

  // A new destination: every row of relation 2, as first step or as continuation, goes.
  open();
  // The reopened dictionary has its own record position, so the row to change must be made current
  // again.
  goTo(SetTable::Relacion, 2);
  Value moved = frame::recordCopy(area(SetTable::Relacion));
  (*moved.array())[dictionary::kRelDestination] = Value("clientes");
  (*moved.array())[dictionary::kRelTag] = Value("codigo");
  ASSERT_TRUE(dictionary::saveEditedRelation(moved, true));
  close();
  // Of first steps 1, 2, 1 only the first row is left: the second starts with relation 2, and the
  // third starts with 1 but continues with 2.
  EXPECT_EQ(column("RelTab", "IDREL"), Strings{"1"});
  EXPECT_EQ(column("Relacion", "TABDESTINO"), (Strings{"CLIENTES  ", "CLIENTES  "}));
  // A changed destination does not renumber the relation.
  EXPECT_EQ(column("Relacion", "IDREL"), (Strings{"1", "2"}));
}

// The fourth row, with steps 2 and 3, adds the case where the deleted relation comes first and
// another one continues it.
TEST_F(EditorsTest, DeletingARelationRemovesItsChainedRowsBothWays) {
  addRows("Relacion", {{Value("FACTURAS"), Value("CCODIGO"), Value("CLIENTES"), Value("CODIGO"), Value("A"), Value(1)},
                       {Value("CLIENTES"), Value("CFPAGO"), Value("FPAGO"), Value("CODIGO"), Value("B"), Value(2)}});
  addRows("RelTab", {{Value("FACTURAS"), Value("CLIENTES"), Value(1), Value(0)},
                     {Value("CLIENTES"), Value("FPAGO"), Value(2), Value(0)},
                     {Value("FACTURAS"), Value("FPAGO"), Value(1), Value(2)},
                     {Value("CLIENTES"), Value("BANCOS"), Value(2), Value(3)}});
  open();
  goTo(SetTable::Relacion, 2);
  {
    // Kept when the user says no.
    auto keep = answerWith([](gui::ModalRun& run) { run.press(553); });
    EXPECT_FALSE(dictionary::DelRelacion());
  }
  {
    auto yes = answerWith([](gui::ModalRun& run) { run.press(552); });
    EXPECT_TRUE(dictionary::DelRelacion());
  }
  close();
  EXPECT_EQ(column("Relacion", "IDREL"), Strings{"1"});
  // Rows 2 and 4 have relation 2 as first step and row 3 has it as continuation, so only FACTURAS
  // to CLIENTES by relation 1 remains.
  EXPECT_EQ(column("RelTab", "TABDESTINO"), Strings{"CLIENTES  "});
}

// Only rows with a continuation are copied, and the relation may stand in either step. For
// relation 2 that gives the third and fourth rows, steps 1,2 and 3,2, but not the second, whose
// steps are 2,0 and which is thus a direct relation.
TEST_F(EditorsTest, TheChainedRowsOfARelationAreCopiedIntoTheScratchTable) {
  addRows("RelTab", {{Value("FACTURAS"), Value("CLIENTES"), Value(1), Value(0)},
                     {Value("CLIENTES"), Value("FPAGO"), Value(2), Value(0)},
                     {Value("FACTURAS"), Value("FPAGO"), Value(1), Value(2)},
                     {Value("ALBARAN"), Value("FPAGO"), Value(3), Value(2)}});
  open();
  auto scratch = dictionary::TTEmporal::Create(Value(TDictQZ::alias(SetTable::RelTab)), dir());
  ASSERT_TRUE(scratch->lExito);
  const std::string alias = scratch->acAlias[0];
  ASSERT_TRUE(dictionary::fillChainedRows(alias, 2));
  Strings origins;
  dbf::WorkArea* s = dbf::areaOf(alias);
  // The loop ends when a move fails or the end is reached, so an empty scratch table gives an
  // empty list.
  for (bool more = s->goTop(); more && !s->eof(); more = s->skip(1)) origins.push_back(frame::recordCopy(*s).array()->at(0).text());
  EXPECT_EQ(origins, (Strings{"FACTURAS  ", "ALBARAN   "}));
  // Filled again: emptied first.
  ASSERT_TRUE(dictionary::fillChainedRows(alias, 1));
  // Relation 1 has one row with a continuation, steps 1,2. Had the two earlier rows stayed, the
  // count would be 3.
  EXPECT_EQ(s->lastRec(), 1u);
  // The scratch table is ended here, while the dictionary it was modelled on is still open.
  scratch->End();
}

// Follows the tag's key from the Indices row of FPAGO into the search field, and from there into
// the saved relation, without the test ever typing a search expression.
TEST_F(EditorsTest, TheRelationDialogPutsTheTagsKeyIntoTheSearchExpressionAndSaves) {
  open();
  std::string searchShown;
  auto answer = answerWith([&](gui::ModalRun& run) {
    // The answer runs for every modal window, so it must pick out the dialog it knows how to fill
    // in.
    if (run.resourceName() != "20120") return;
    run.typeText(dictionary::kRelOriginGet, "facturas");
    run.typeText(dictionary::kRelDestinationGet, "fpago");
    // The tag comes after the destination because tags are looked up in the destination table:
    // NOMBRE exists only for FPAGO.
    run.typeText(dictionary::kRelTagGet, "nombre");
    run.typeText(dictionary::kRelDescriptionGet, "Forma de pago");
    // Read before 400, the accept button, is pressed, while the dialog and its fields are still
    // there.
    searchShown = run.controlText(dictionary::kRelSearchGet);
    run.press(400);
  });
  dictionary::MngRelaciones(false);
  EXPECT_EQ(base::trim(searchShown), "Upper(CNOMBRE)");
  close();
  EXPECT_EQ(column("Relacion", "EXPBUSCAR")[0].substr(0, 14), "Upper(CNOMBRE)");
  EXPECT_EQ(column("Relacion", "INDDESTINO"), Strings{"NOMBRE         "});
}

// The window owns one scratch table. It is created on the first opening, shared by later calls
// that find the window already open, and erased when the window ends.
TEST_F(EditorsTest, TheRelationsWindowShowsTheChainedRowsAndErasesItsScratchTableWhenItCloses) {
  addRows("Relacion", {{Value("FACTURAS"), Value("CCODIGO"), Value("CLIENTES"), Value("CODIGO"), Value("A"), Value(1)}});
  addRows("RelTab", {{Value("FACTURAS"), Value("CLIENTES"), Value(1), Value(0)},
                     {Value("FACTURAS"), Value("FPAGO"), Value(1), Value(2)}});
  open();
  // Only .dbf files are counted, so any companion file of a scratch table does not change the
  // number.
  auto scratchFiles = [&] {
    int n = 0;
    for (const auto& e : std::filesystem::directory_iterator(dir() + "TEMP"))
      if (e.path().extension() == ".dbf") ++n;
    return n;
  };
  ASSERT_TRUE(dictionary::Relaciones());
  EXPECT_EQ(scratchFiles(), 1);
  // The editor windows are kept by number; 4 is the one that Relaciones opens.
  auto brw = dictionary::editors::editorWindow(4);
  ASSERT_TRUE(brw && brw->oWnd && brw->aExtraButtons.size() == 1);
  EXPECT_EQ(brw->aExtraButtons[0].cToolTip, "Relaciones indirectas");
  // Opened again: the same window.
  ASSERT_TRUE(dictionary::Relaciones());
  EXPECT_EQ(dictionary::editors::editorWindow(4), brw);
  EXPECT_EQ(scratchFiles(), 1);
  goTo(SetTable::Relacion, 1);
  {
    auto close = answerWith([](gui::ModalRun& run) { run.press(400); });
    brw->aExtraButtons[0].bAction();
  }
  // open() emptied the list, so this one entry also shows that opening the relations window,
  // twice, brought up no modal window of its own.
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].resource, "20121");
  EXPECT_EQ(seen[0].title, " Relaciones indirectas");
  brw->oWnd->End();
  EXPECT_EQ(scratchFiles(), 0);
}

// =============================================================================================
// Expressions
// =============================================================================================

class ExpressionEditorTest : public EditorsTest {
 protected:
  // Values in the order of the Expresio fields. The function and the data function, TOTALDOC(x),
  // may carry an argument list, which is cut off on saving.
  static Value expression(const char* code, const char* function, const char* environment = "") {
    return Value::makeArray({Value(code), Value("Total"), Value("FACTURAS"), Value(function), Value("TOTALDOC(x)"),
                             Value(""), Value(environment), Value(false), Value("")});
  }
  // A scratch copy of ExprCol holding two columns.
  std::shared_ptr<dictionary::TTEmporal> scratchWithColumns() {
    auto scratch = dictionary::TTEmporal::Create(Value(TDictQZ::alias(SetTable::ExprCol)), dir());
    // EXPECT is used here and below because a function that returns a value cannot use the ASSERT
    // macros, which return without one.
    EXPECT_TRUE(scratch->lExito);
    // The two columns differ only in their parameter number. The code is left blank, since the
    // columns take the code of the expression when it is saved, and the ninth value, the maximum
    // width, is 0 so that a test can see it filled in.
    for (int p : {1, 2})
      EXPECT_TRUE(dictionary::GUARDACOLUMNA(scratch->acAlias[0],
                                            Value::makeArray({Value(""), Value(p), Value("Número"), Value(12), Value(2),
                                                              Value("@E 999"), Value("Col"), Value(""), Value(0),
                                                              Value(""), Value("S")}),
                                            dictionary::ModelActionKind::Add));
    return scratch;
  }
};

// ExprCol starts with a leftover column 9 under the same code. Saving replaces all columns of the
// code, so it disappears and only the two from the scratch table are left.
TEST_F(ExpressionEditorTest, SavingStoresBareNamesAndRewritesEveryColumnWithOneVisibleFlag) {
  addRows("ExprCol", {{Value("TOTAL"), Value(9), Value("C"), Value(5), {}, {}, {}, {}, {}, {}, Value("S")}});
  open();
  auto scratch = scratchWithColumns();
  auto quiet = acceptAll();
  ASSERT_TRUE(dictionary::GuardaExpresion(expression("total", "TotalDoc( cAlias, a )"),
                                          dictionary::ModelActionKind::Add, scratch->acAlias[0], false));
  scratch->End();
  close();
  EXPECT_EQ(column("Expresio", "CODIGO"), Strings{"TOTAL     "});
  // The argument list is dropped but the case of the name is kept, so "TotalDoc( cAlias, a )" is
  // stored as "TotalDoc".
  EXPECT_EQ(base::trim(column("Expresio", "EXPRESION")[0]), "TotalDoc");
  EXPECT_EQ(base::trim(column("Expresio", "FUNDATOS")[0]), "TOTALDOC");
  EXPECT_EQ(column("ExprCol", "PARAMETRO"), (Strings{"1", "2"}));
  // Both scratch columns carry S. The false passed as the last argument of the save overrides it
  // with N for every column.
  EXPECT_EQ(column("ExprCol", "VISIBLE"), (Strings{"N", "N"}));
  EXPECT_EQ(column("ExprCol", "TIPO"), (Strings{"N", "N"}));
  // The columns came with a maximum width of 0 and end up with their length, 12.
  EXPECT_EQ(column("ExprCol", "ANCHOMAX"), (Strings{"12", "12"}));
}

// Each refusal must happen before anything is written. The scratch table holds columns 1 and 2
// throughout, so a save that wrote the columns first would show up as extra rows in ExprCol.
TEST_F(ExpressionEditorTest, AnExpressionThatCannotBeSavedLeavesTheTablesAsTheyWere) {
  addRows("Expresio", {{Value("TOTAL"), Value("Old"), Value("FACTURAS"), Value("TOTALDOC")}});
  addRows("ExprCol", {{Value("TOTAL"), Value(1), Value("C"), Value(5), {}, {}, {}, {}, {}, {}, Value("S")}});
  struct Case {
    const char* name;
    Value values;
    const char* message;
  };
  const std::vector<Case> cases = {
      {"unknown routine", expression("NUEVA", "NOEXISTE"), dictionary::kIncorrectExpressionText},
      {"no routine", expression("NUEVA", "   "), dictionary::kIncorrectExpressionText},
      {"syntax error", expression("NUEVA", "TOTAL DOC"), dictionary::kIncorrectExpressionText},
      {"existing code", expression("total", "TOTALDOC"), dictionary::kExpressionExistsText},
      {"empty code", expression("", "TOTALDOC"), dictionary::kEmptyCodeText},
  };
  open();
  auto scratch = scratchWithColumns();
  // "total" is refused against the stored TOTAL, so codes are compared without regard to case.
  // Each case must give exactly one message.
  for (const Case& c : cases) {
    seen.clear();
    auto quiet = acceptAll();
    EXPECT_FALSE(dictionary::GuardaExpresion(c.values, dictionary::ModelActionKind::Add, scratch->acAlias[0], true))
        << c.name;
    EXPECT_EQ(messages(), Strings{c.message}) << c.name;
  }
  scratch->End();
  close();
  EXPECT_EQ(column("Expresio", "CODIGO"), Strings{"TOTAL     "});
  EXPECT_EQ(column("ExprCol", "PARAMETRO"), Strings{"1"});
}

// A modify may change the code itself. The old columns hang on the old code, so they have to be
// removed under TOTAL while the new ones are written under SUMA.
TEST_F(ExpressionEditorTest, ARenamedExpressionLeavesNoColumnUnderItsOldCode) {
  addRows("Expresio", {{Value("TOTAL"), Value("Old"), Value("FACTURAS"), Value("TOTALDOC")}});
  addRows("ExprCol", {{Value("TOTAL"), Value(1), Value("C"), Value(5), {}, {}, {}, {}, {}, {}, Value("S")}});
  open();
  // A modify works on the current row of Expresio, which must be set before the call.
  goTo(SetTable::Expresio, 1);
  auto scratch = scratchWithColumns();
  auto quiet = acceptAll();
  ASSERT_TRUE(dictionary::GuardaExpresion(expression("SUMA", "TOTALDOC"), dictionary::ModelActionKind::Modify,
                                          scratch->acAlias[0], true));
  scratch->End();
  close();
  EXPECT_EQ(column("Expresio", "CODIGO"), Strings{"SUMA      "});
  // Two rows, both SUMA: the column that stood under TOTAL is gone and not merely joined by the
  // new ones.
  EXPECT_EQ(column("ExprCol", "CODIGO"), (Strings{"SUMA      ", "SUMA      "}));
}

// The columns of TOTAL stand before and after the one of OTRA, so the deletion has to find them
// all without relying on their being next to each other.
TEST_F(ExpressionEditorTest, DeletingAnswersWhetherTheExpressionWasDeleted) {
  addRows("Expresio", {{Value("TOTAL"), Value("T"), Value("FACTURAS"), Value("TOTALDOC")},
                       {Value("OTRA"), Value("O"), Value("FACTURAS"), Value("TOTALDOC")}});
  addRows("ExprCol", {{Value("TOTAL"), Value(1)}, {Value("OTRA"), Value(1)}, {Value("TOTAL"), Value(2)}});
  open();
  goTo(SetTable::Expresio, 1);
  {
    // This question is a message box answered by its second button, unlike the relation's delete
    // question with its 552 and 553, so its text appears in messages().
    auto no = answerWith([](gui::ModalRun& run) { run.pressButton(2); });
    EXPECT_FALSE(dictionary::MngExpresiones(dictionary::ModelActionKind::Delete));
    EXPECT_EQ(messages(), Strings{"¿ Desea borrar esta expresión y todas las columnas de expresión asociadas"});
  }
  {
    auto yes = acceptAll();
    EXPECT_TRUE(dictionary::MngExpresiones(dictionary::ModelActionKind::Delete));
  }
  close();
  EXPECT_EQ(column("Expresio", "CODIGO"), Strings{"OTRA      "});
  EXPECT_EQ(column("ExprCol", "CODIGO"), Strings{"OTRA      "});
}

// A copy needs at least one column in the source and an unused code for the target. The new code
// is stored in upper case, and the other fields, such as the environment, come along.
TEST_F(ExpressionEditorTest, DuplicatingCopiesTheRowAndItsColumnsUnderTheNewCode) {
  addRows("Expresio", {{Value("TOTAL"), Value("T"), Value("FACTURAS"), Value("TOTALDOC"), {}, {}, Value("ENT1")},
                       {Value("SOLA"), Value("S"), Value("FACTURAS"), Value("TOTALDOC")}});
  addRows("ExprCol", {{Value("TOTAL"), Value(1)}, {Value("TOTAL"), Value(2)}});
  open();
  auto quiet = acceptAll();
  // SOLA has no columns and is refused. Nothing may be written under NUEVA here, since the third
  // call would then fail because of an existing code.
  EXPECT_FALSE(dictionary::duplicateExpression("SOLA", "NUEVA"));
  EXPECT_FALSE(dictionary::duplicateExpression("TOTAL", "sola"));
  EXPECT_TRUE(dictionary::duplicateExpression("TOTAL", "nueva"));
  // The box shows the text's line break as CR LF.
  EXPECT_EQ(messages(), (Strings{"Esta expresión no tiene ninguna columna.\r\nImposible duplicar",
                                 dictionary::kDuplicateExistsText}));
  close();
  EXPECT_EQ(column("Expresio", "CODIGO"), (Strings{"TOTAL     ", "SOLA      ", "NUEVA     "}));
  EXPECT_EQ(column("Expresio", "ENTORNO")[2], "ENT1      ");
  EXPECT_EQ(column("ExprCol", "CODIGO"), (Strings{"TOTAL     ", "TOTAL     ", "NUEVA     ", "NUEVA     "}));
  EXPECT_EQ(column("ExprCol", "PARAMETRO"), (Strings{"1", "2", "1", "2"}));
}

// While the dialog is open its columns live apart from ExprCol. The same edit is made twice, first
// cancelled and then accepted, and only the second may change the table.
TEST_F(ExpressionEditorTest, ColumnsEditedInTheDialogAreWrittenOnlyWhenTheExpressionIsSaved) {
  addRows("Expresio", {{Value("TOTAL"), Value("T"), Value("FACTURAS"), Value("TOTALDOC")}});
  addRows("ExprCol", {{Value("TOTAL"), Value(1), Value("C"), Value(5), {}, {}, {}, {}, Value(5), {}, Value("S")}});
  open();
  // Adds a column of width 10 (after a refused width of 600), then ends the expression dialog with
  // the given button.
  auto addColumnThen = [&](int endButton) {
    // The button is captured by value because the returned answer is used after this helper has
    // returned. The answer also runs inside itself: pressing the add button opens 20111 and its
    // boxes, which are handled before that press returns and the expression dialog is ended.
    return answerWith([endButton](gui::ModalRun& run) {
      if (run.resourceName() == "20114") {
        run.press(dictionary::kExpAddColumn);
        run.press(endButton);
      } else if (run.resourceName() == "20111") {
        run.typeText(100, "2");
        // The new column is of type C, whose greatest length is 511, so 600 brings up the message
        // handled by the last branch, and the column dialog has to stay open for another try.
        run.typeText(103, "600");
        run.press(400);
        EXPECT_TRUE(run.isOpen());
        run.typeText(103, "10");
        run.press(400);
      } else {
        run.pressButton(1);
      }
    });
  };
  goTo(SetTable::Expresio, 1);
  {
    // Button 401 cancels. MngExpresiones still answers true, so for a modify its result does not
    // tell whether something was saved.
    auto cancel = addColumnThen(401);
    EXPECT_TRUE(dictionary::MngExpresiones(dictionary::ModelActionKind::Modify));
  }
  EXPECT_EQ(messages(), Strings{"Longitud no válida"});
  // The dictionary is closed before the table is read, and reopened for the second run.
  close();
  EXPECT_EQ(column("ExprCol", "PARAMETRO"), Strings{"1"});
  open();
  goTo(SetTable::Expresio, 1);
  {
    auto save = addColumnThen(400);
    EXPECT_TRUE(dictionary::MngExpresiones(dictionary::ModelActionKind::Modify));
  }
  close();
  EXPECT_EQ(column("ExprCol", "PARAMETRO"), (Strings{"1", "2"}));
  EXPECT_EQ(column("ExprCol", "LONGITUD"), (Strings{"5", "10"}));
  // No maximum width was typed for the new column: it takes the length, 10.
  EXPECT_EQ(column("ExprCol", "ANCHOMAX"), (Strings{"5", "10"}));
  EXPECT_EQ(column("ExprCol", "TIPO"), (Strings{"C", "C"}));
}

// A right click on the expression's columns opens their menu, which stays open after the click is
// handled; "Añadir" chosen from it opens the column dialog.
TEST_F(ExpressionEditorTest, TheColumnsRightClickMenuStaysAndAddsAColumn) {
  addRows("Expresio", {{Value("TOTAL"), Value("T"), Value("FACTURAS"), Value("TOTALDOC")}});
  addRows("ExprCol", {{Value("TOTAL"), Value(1), Value("C"), Value(5), {}, {}, {}, {}, Value(5), {}, Value("S")}});
  open();
  goTo(SetTable::Expresio, 1);
  // Keeps the order in which dialogs open. The column dialog must come second, opened from the
  // menu while the expression dialog is still running.
  std::vector<std::string> opened;
  bool shown = false;
  {
    auto answer = answerWith([&](gui::ModalRun& run) {
      opened.push_back(run.resourceName());
      if (run.resourceName() == "20114") {
        gui::ControlWidget* browse = run.control(dictionary::kExpColumnsBrowse);
        ASSERT_NE(browse, nullptr);
        // The point is relative to the browse widget, halfway down its height.
        popup_probe::clickThroughWindow(browse->widget(), QPoint(40, browse->widget()->height() / 2), Qt::RightButton);
        // Looked up after the click has been fully handled, so a menu that closed again with the
        // release of the button would leave this false.
        shown = popup_probe::shownPopup() != nullptr;
        EXPECT_TRUE(popup_probe::chooseFromPopup("Añadir"));
        run.press(401);
      } else {
        // The column dialog opened from the menu lands here and is cancelled, after which the
        // outer branch goes on to cancel the expression dialog.
        run.press(401);
      }
    });
    EXPECT_TRUE(dictionary::MngExpresiones(dictionary::ModelActionKind::Modify));
  }
  close();
  EXPECT_TRUE(shown);
  EXPECT_EQ(opened, (Strings{"20114", "20111"}));
}

TEST_F(ExpressionEditorTest, TheResultColumnSizeRules) {
  struct Case {
    const char* type;
    int width;
    int decimals;
    bool accepted;
  };
  // Numbers are 1 to 19 wide with 0 to 15 decimals, and decimals need two more places for the
  // point and a digit: width 5 takes 3 decimals but not 4. Width 1 without decimals is fine. Text
  // is 1 to 511 wide and takes no decimals.
  const std::vector<Case> cases = {
      {"Número", 1, 0, true},    {"Número", 19, 15, true},  {"Número", 20, 0, false}, {"Número", 0, 0, false},
      {"Número", 10, 16, false}, {"Número", 5, 4, false},   {"Número", 5, 3, true},   {"Número", 5, -1, false},
      {"Carácter", 511, 0, true}, {"Carácter", 512, 0, false}, {"Carácter", 0, 0, false}, {"Carácter", 10, 2, false},
      {"Fecha", 8, 0, true},     {"Lógico", 1, 0, true},
  };
  // columnSizeProblem returns the problem, so an empty result means the size is accepted.
  for (const Case& c : cases)
    EXPECT_EQ(!dictionary::columnSizeProblem(c.type, c.width, c.decimals).has_value(), c.accepted)
        << c.type << " " << c.width << "," << c.decimals;
}

// F is taken as a date along with D: it is named Fecha and its code comes back as D. Full type
// names and one-letter codes are both understood.
TEST_F(ExpressionEditorTest, TypeNamesAndCodes) {
  EXPECT_EQ(dictionary::columnTypeCode("Carácter"), "C");
  EXPECT_EQ(dictionary::columnTypeCode("Fecha"), "D");
  EXPECT_EQ(dictionary::columnTypeCode("F"), "D");
  EXPECT_EQ(dictionary::columnTypeName("F"), "Fecha");
  EXPECT_EQ(dictionary::columnTypeName("H"), "Hora");
  EXPECT_EQ(dictionary::bareFunctionName("TotalDoc( a, b )"), "TotalDoc");
}

// The table of an expression with an environment is not the user's choice: it is the environment's
// first table, here FACTURAS with order 1 and initial mark S, and the table field no longer takes
// typing.
TEST_F(ExpressionEditorTest, ChoosingAnEnvironmentGivesTheNewExpressionItsFirstTable) {
  addRows("Entorno", {{Value("VENTAS"), Value("Ventas"), Value("FACTURAS"), Value(1), Value("S")},
                      {Value("VENTAS"), Value("Ventas"), Value("CLIENTES"), Value(2), Value("N")}});
  open();
  std::string tableShown;
  // Starts true so that the test fails if the dialog never opens and the answer below never sets
  // it.
  bool tableEnabled = true;
  auto answer = answerWith([&](gui::ModalRun& run) {
    if (run.resourceName() != "20114") return;
    run.typeText(dictionary::kExpCodeGet, "nueva");
    run.typeText(dictionary::kExpEnvironmentGet, "ventas");
    run.typeText(dictionary::kExpFunctionGet, "TOTALDOC");
    tableShown = run.controlText(dictionary::kExpTableGet);
    // True only when the field exists, accepts the text and then shows it. The text shown was read
    // just before, because this attempt could change it.
    tableEnabled = run.control(dictionary::kExpTableGet) != nullptr &&
                   run.typeText(dictionary::kExpTableGet, "CLIENTES") &&
                   base::trim(run.controlText(dictionary::kExpTableGet)) == "CLIENTES";
    run.press(400);
  });
  EXPECT_TRUE(dictionary::MngExpresiones(dictionary::ModelActionKind::Add));
  EXPECT_EQ(base::trim(tableShown), "FACTURAS");
  EXPECT_FALSE(tableEnabled);
  close();
  EXPECT_EQ(column("Expresio", "TABLA"), Strings{"FACTURAS  "});
  EXPECT_EQ(column("Expresio", "ENTORNO"), Strings{"VENTAS    "});
}

// =============================================================================================
// Environments
// =============================================================================================

TEST_F(EditorsTest, SavingAnEnvironmentWritesOneRowPerTableAndMovesItsExpressions) {
  // This expression belongs to VENTAS before the environment has any rows. It has to follow the
  // first table of the environment each time that one is saved.
  addRows("Expresio", {{Value("TOTAL"), Value("T"), Value("FACTURAS"), Value("TOTALDOC"), {}, {}, Value("VENTAS")}});
  open();
  auto quiet = acceptAll();
  ASSERT_TRUE(
      dictionary::TI_SAVEENTORNO({"ventas", "Ventas"}, {"facturas", "clientes"}, dictionary::ModelActionKind::Add));
  // VENTAS was stored by the call above from "ventas", so adding it again is refused and the rows
  // stay as they are.
  EXPECT_FALSE(dictionary::TI_SAVEENTORNO({"VENTAS", "Otra"}, {"FPAGO"}, dictionary::ModelActionKind::Add));  // exists
  close();
  EXPECT_EQ(column("Entorno", "TABLA"), (Strings{"FACTURAS  ", "CLIENTES  "}));
  EXPECT_EQ(column("Entorno", "ORDEN"), (Strings{"1", "2"}));
  EXPECT_EQ(column("Entorno", "INICIAL"), (Strings{"S", "N"}));
  EXPECT_EQ(column("Expresio", "TABLA"), Strings{"FACTURAS  "});

  open();
  // Three tables replace two in the given order. The last argument is the code under which the old
  // rows stand.
  ASSERT_TRUE(dictionary::TI_SAVEENTORNO({"VENTAS", "Ventas 2"}, {"CLIENTES", "FPAGO", "FACTURAS"},
                                         dictionary::ModelActionKind::Modify, "VENTAS"));
  close();
  EXPECT_EQ(column("Entorno", "TABLA"), (Strings{"CLIENTES  ", "FPAGO     ", "FACTURAS  "}));
  EXPECT_EQ(column("Entorno", "INICIAL"), (Strings{"S", "N", "N"}));
  EXPECT_EQ(column("Entorno", "DESCRIPC")[2].substr(0, 8), "Ventas 2");
  // CLIENTES is now the first table, so the expression has moved there from FACTURAS.
  EXPECT_EQ(column("Expresio", "TABLA"), Strings{"CLIENTES  "});
}

// Goes through the function registry instead of calling the C++ function, to check how the plain
// argument list and the action numbers are turned into a save.
TEST_F(EditorsTest, TheRegisteredSaveOfAnEnvironmentTakesTheSystemsActionNumbers) {
  open();
  auto quiet = acceptAll();
  auto save = [](const char* code, const char* description, Strings tables, int action) {
    base::Array named;
    for (const std::string& t : tables) named.push_back(Value(t));
    // The arguments are an unused first value, the pair of code and description, the list of
    // tables and the action. No old code is passed, unlike the direct call for a modify.
    std::vector<Value> args = {Value(), Value::makeArray({Value(code), Value(description)}),
                               Value::makeArray(std::move(named)), Value(action)};
    return base::callFunction("TI_SAVEENTORNO", args).logical();
  };
  const struct {
    const char* description;
    Strings tables;
    int action;
    bool saved;
  } steps[] = {{"Ventas", {"FACTURAS"}, 1, true},            // 1 adds
               {"Otra", {"FPAGO"}, 1, false},                // 1 again: the code exists
               {"Ventas 2", {"CLIENTES", "FPAGO"}, 2, true}};  // 2 rewrites it
  // The steps build on each other: the second fails only because the first stored VENTAS, and the
  // third rewrites those rows.
  for (const auto& step : steps) EXPECT_EQ(save("VENTAS", step.description, step.tables, step.action), step.saved);
  close();
  EXPECT_EQ(column("Entorno", "TABLA"), (Strings{"CLIENTES  ", "FPAGO     "}));
}

// The good table comes first in the list and the unknown one second, so a save that checked each
// table just before writing it would already have replaced the old row.
TEST_F(EditorsTest, AnEnvironmentWithAnUnknownTableIsNotSaved) {
  addRows("Entorno", {{Value("VENTAS"), Value("Ventas"), Value("FACTURAS"), Value(1), Value("S")}});
  open();
  auto quiet = acceptAll();
  EXPECT_FALSE(dictionary::TI_SAVEENTORNO({"VENTAS", "Ventas"}, {"CLIENTES", "NADA"},
                                          dictionary::ModelActionKind::Modify, "VENTAS"));
  // An environment without tables is refused too, so a modify cannot be used to empty one.
  EXPECT_FALSE(dictionary::TI_SAVEENTORNO({"VENTAS", "Ventas"}, {}, dictionary::ModelActionKind::Modify, "VENTAS"));
  close();
  EXPECT_EQ(column("Entorno", "TABLA"), Strings{"FACTURAS  "});
}

// Replacing an environment is all or nothing: when one old row cannot be deleted, none is, and the
// new rows are not written.
TEST_F(EditorsTest, AnEnvironmentWhoseOldRowsAreHeldElsewhereIsLeftAsItWas) {
  addRows("Entorno", {{Value("VENTAS"), Value("Ventas"), Value("FACTURAS"), Value(1), Value("S")},
                      {Value("VENTAS"), Value("Ventas"), Value("CLIENTES"), Value(2), Value("N")}});
  // Another holder of Entorno keeps the second old row locked: it cannot be deleted.
  auto other = dbf::Table::open(path("Entorno.dbf"));
  ASSERT_TRUE(other);
  // The lock is on the second row on purpose. The first can still be deleted, so a save that
  // stopped halfway would leave a visible gap.
  ASSERT_TRUE(other->lockRecord(2));
  open();
  {
    auto quiet = acceptAll();
    EXPECT_FALSE(
        dictionary::TI_SAVEENTORNO({"VENTAS", "Otra"}, {"FPAGO"}, dictionary::ModelActionKind::Modify, "VENTAS"));
  }
  // Exactly one box: the save reports the locked record once and gives up.
  EXPECT_EQ(messages(), Strings{frame::testing::shown("El registro que se intenta procesar está bloqueado")});
  close();
  (void)other->close();
  // FACTURAS was never locked, yet it is still there with its old description, and FPAGO has not
  // been added.
  EXPECT_EQ(column("Entorno", "TABLA"), (Strings{"FACTURAS  ", "CLIENTES  "}));
  EXPECT_EQ(column("Entorno", "DESCRIPC")[0].substr(0, 6), "Ventas");
}

// VENTAS is the environment of the expression TOTAL and cannot go; LIBRE has no expression and is
// deleted once confirmed. The code is found whatever its case.
TEST_F(EditorsTest, AnEnvironmentInUseIsNotDeleted) {
  addRows("Entorno", {{Value("VENTAS"), Value("V"), Value("FACTURAS"), Value(1), Value("S")},
                      {Value("VENTAS"), Value("V"), Value("CLIENTES"), Value(2), Value("N")},
                      {Value("LIBRE"), Value("L"), Value("FPAGO"), Value(1), Value("S")}});
  addRows("Expresio", {{Value("TOTAL"), Value("T"), Value("FACTURAS"), Value("TOTALDOC"), {}, {}, Value("VENTAS")}});
  open();
  auto quiet = acceptAll();
  EXPECT_FALSE(dictionary::deleteEnvironment("ventas"));
  EXPECT_EQ(messages(), Strings{"Es imposible borrar el entorno por tener expresiones asociadas"});
  {
    auto no = answerWith([](gui::ModalRun& run) { run.pressButton(2); });
    EXPECT_FALSE(dictionary::deleteEnvironment("LIBRE"));
  }
  // The inner answer ended with its block, so the outer one that accepts everything is in force
  // again.
  EXPECT_TRUE(dictionary::deleteEnvironment("LIBRE"));
  close();
  EXPECT_EQ(column("Entorno", "ENTORNO"), (Strings{"VENTAS    ", "VENTAS    "}));
}

// Entorno has one row per table, so VENTAS fills two of its three rows, but the window lists each
// environment once.
TEST_F(EditorsTest, TheEnvironmentsWindowKeepsOneLinePerEnvironmentAfterTheDialog) {
  addRows("Entorno", {{Value("VENTAS"), Value("V"), Value("FACTURAS"), Value(1), Value("S")},
                      {Value("VENTAS"), Value("V"), Value("CLIENTES"), Value(2), Value("N")},
                      {Value("LIBRE"), Value("L"), Value("FPAGO"), Value(1), Value("S")}});
  open();
  ASSERT_TRUE(dictionary::Entornos());
  auto brw = dictionary::editors::editorWindow(6);
  ASSERT_TRUE(brw && brw->oSource);
  EXPECT_EQ(brw->oSource->rowCount(), 2);
  {
    auto cancel = answerWith([](gui::ModalRun& run) { run.press(401); });
    EXPECT_TRUE(dictionary::MngEntornos(dictionary::ModelActionKind::Modify));
  }
  // The modify dialog runs over the same Entorno table. Even when it is cancelled, the window must
  // still show two lines and not three.
  EXPECT_EQ(brw->oSource->rowCount(), 2);
  // The window is ended before TearDown closes the dictionary whose table it shows.
  if (brw->oWnd) brw->oWnd->End();
}

// Positions count from 1. The result tells whether the chosen list, always the last argument
// whichever way the tables move, still has an entry; that decides whether the accept button may be
// used.
TEST_F(EditorsTest, MovingTablesBetweenTheListsSettlesTheAcceptButton) {
  Strings available = {"A", "B", "C"};
  Strings chosen;
  // Tables move in the order of the positions given: 3 and then 1 of A, B, C gives C, A and leaves
  // B.
  EXPECT_TRUE(dictionary::TI_MNGLISTBOX(available, chosen, {3, 1}, chosen));
  EXPECT_EQ(chosen, (Strings{"C", "A"}));
  EXPECT_EQ(available, Strings{"B"});
  EXPECT_TRUE(dictionary::TI_MNGLISTBOX(chosen, available, {1}, chosen));
  // The last chosen table, A, goes back, so the chosen list is empty and the answer is false.
  EXPECT_FALSE(dictionary::TI_MNGLISTBOX(chosen, available, {1}, chosen));
  EXPECT_EQ(available, (Strings{"B", "C", "A"}));
  EXPECT_TRUE(dictionary::TI_MNGLISTBOX(available, chosen, {2}, chosen));
  EXPECT_EQ(chosen, Strings{"C"});
  Strings order = {"A", "B", "C"};
  // Moves the third entry one place up and returns its new position, 2. At the top a further move
  // up changes nothing and returns 1.
  EXPECT_EQ(dictionary::moveChosenTable(order, 3, -1), 2);
  EXPECT_EQ(order, (Strings{"A", "C", "B"}));
  EXPECT_EQ(dictionary::moveChosenTable(order, 1, -1), 1);
}

TEST_F(EditorsTest, SeveralTablesAreMovedAtOnceInTheEnvironmentDialog) {
  open();
  Strings availableAfter, chosenAfter;
  auto answer = answerWith([&](gui::ModalRun& run) {
    if (run.resourceName() != "20113") return;
    run.typeText(dictionary::kEnvCodeGet, "ventas");
    // The cast gives null if the control is missing or is no list box, and the ASSERT then stops
    // this answer before the pointer is used.
    auto* available = dynamic_cast<gui::ListBoxWidget*>(run.control(dictionary::kEnvAvailableList));
    ASSERT_NE(available, nullptr);
    // FPAGO and CLIENTES chosen together: they go in list order.
    available->item(2)->setSelected(true);
    available->item(0)->setSelected(true);
    ASSERT_TRUE(run.press(dictionary::kEnvMoveIn));
    // Both lists are copied while the dialog is open, before the accept button closes it.
    availableAfter = available->items();
    auto* chosen = dynamic_cast<gui::ListBoxWidget*>(run.control(dictionary::kEnvChosenList));
    chosenAfter = chosen->items();
    ASSERT_TRUE(run.press(400));
  });
  EXPECT_TRUE(dictionary::MngEntornos(dictionary::ModelActionKind::Add));
  EXPECT_EQ(availableAfter, Strings{"FACTURAS"});
  EXPECT_EQ(chosenAfter, (Strings{"CLIENTES", "FPAGO"}));
  close();
  EXPECT_EQ(column("Entorno", "TABLA"), (Strings{"CLIENTES  ", "FPAGO     "}));
}

// =============================================================================================
// Charts
// =============================================================================================

TEST_F(EditorsTest, ChartsAndTheirCategoriesAreAddedChangedAndRefused) {
  // Starts from empty tables and builds up: the category must exist before a chart can name it.
  open();
  auto quiet = acceptAll();
  ASSERT_TRUE(dictionary::saveChartCategory({"ventas", "Ventas"}, true));
  EXPECT_FALSE(dictionary::saveChartCategory({"VENTAS", "Otra"}, true));
  EXPECT_FALSE(dictionary::saveChartCategory({"  ", "Vacía"}, true));
  ASSERT_TRUE(dictionary::saveChart({"g1", "ventas", "Ventas por mes", "GRAFVENTAS"}, true));
  EXPECT_FALSE(dictionary::saveChart({"G1", "VENTAS", "Otra", ""}, true));
  EXPECT_FALSE(dictionary::saveChart({"G2", "NADA", "Sin categoría", ""}, true));
  // One message per refusal, in the order of the calls: category code taken, blank category code,
  // chart code taken, unknown category.
  EXPECT_EQ(messages(), (Strings{"Categoria ya existe", "Este valor no puede quedar vacío",
                                 dictionary::kChartExistsText, "Este valor no existe en ficheros"}));
  goTo(SetTable::Graficos, 1);
  // When changing a chart the code and category given are ignored: XX and YY reach neither field,
  // and YY is not even refused as an unknown category. The description is what changes.
  ASSERT_TRUE(dictionary::saveChart({"XX", "YY", "Ventas anuales", "GRAFANUAL"}, false));
  close();
  EXPECT_EQ(column("GrafCat", "CODIGO"), Strings{"VENTAS    "});
  EXPECT_EQ(column("Graficos", "CODIGO"), Strings{"G1        "});
  EXPECT_EQ(column("Graficos", "CATEGORIA"), Strings{"VENTAS    "});
  EXPECT_EQ(column("Graficos", "DESCRIPC")[0].substr(0, 14), "Ventas anuales");
}

// Unlike an environment with expressions, a category with charts can be deleted. Its chart stays
// and keeps the code VENTAS, which then has no row in GrafCat.
TEST_F(EditorsTest, AChartCategoryIsDeletedWhenConfirmedKeepingItsChartsAndAChartIsDeletedWhenConfirmed) {
  addRows("GrafCat", {{Value("VENTAS"), Value("Ventas")}, {Value("LIBRE"), Value("Libre")}});
  addRows("Graficos", {{Value("G1"), Value("VENTAS"), Value("Mes")}});
  open();
  // Each delete asked: the category with a chart and the one without are treated alike.
  struct Case {
    int nRecord;  // GrafCat record
    int nButton;  // answer to the question: 552 yes, 553 no
    bool lDeleted;
    Strings categories;  // left afterwards
  };
  // The cases run one after another on the same tables. The last one still finds LIBRE at record 2
  // after record 1 was deleted, so a deletion does not renumber the records.
  const Case cases[] = {{1, 553, false, {"VENTAS    ", "LIBRE     "}},
                        {2, 553, false, {"VENTAS    ", "LIBRE     "}},
                        {1, 552, true, {"LIBRE     "}},
                        {2, 552, true, {}}};
  for (const Case& c : cases) {
    Strings asked;
    {
      auto answer = answerWith([&](gui::ModalRun& run) {
        asked.push_back(run.resourceName());
        run.press(c.nButton);
      });
      goTo(SetTable::GrafCat, c.nRecord);
      EXPECT_EQ(dictionary::MngCatGraficos(dictionary::ModelActionKind::Delete), c.lDeleted) << c.nRecord;
    }
    EXPECT_EQ(asked, Strings{"20013"}) << c.nRecord;  // the delete question, and no refusal
    EXPECT_TRUE(messages().empty()) << c.nRecord;
    close();
    EXPECT_EQ(column("GrafCat", "CODIGO"), c.categories) << c.nRecord;
    EXPECT_EQ(column("Graficos", "CODIGO"), Strings{"G1        "}) << c.nRecord;
    EXPECT_EQ(column("Graficos", "CATEGORIA"), Strings{"VENTAS    "}) << c.nRecord;
    // Reopened for the next case; this also empties the list of boxes that messages() reads.
    open();
  }
  {
    auto yes = answerWith([](gui::ModalRun& run) { run.press(552); });
    goTo(SetTable::Graficos, 1);
    EXPECT_TRUE(dictionary::MngGraficos(dictionary::ModelActionKind::Delete));
  }
  close();
  EXPECT_TRUE(column("Graficos", "CODIGO").empty());
}

// The fields are 100 for the code, 101 for the category and 102 for the description. The category
// is typed in lower case and still found as VENTAS.
TEST_F(EditorsTest, TheChartDialogAddsAChart) {
  addRows("GrafCat", {{Value("VENTAS"), Value("Ventas")}});
  open();
  std::string title;
  auto answer = answerWith([&](gui::ModalRun& run) {
    if (run.resourceName() != "20127") return;
    title = run.title();
    run.typeText(100, "g1");
    run.typeText(101, "ventas");
    run.typeText(102, "Ventas del mes");
    run.press(400);
  });
  EXPECT_TRUE(dictionary::MngGraficos(dictionary::ModelActionKind::Add));
  EXPECT_EQ(title, " Añadir gráfico");
  close();
  EXPECT_EQ(column("Graficos", "CODIGO"), Strings{"G1        "});
}

TEST_F(EditorsTest, TheChartDialogOffersTheCategoryPickerOnlyWhenAdding) {
  addRows("GrafCat", {{Value("VENTAS"), Value("Ventas")}});
  addRows("Graficos", {{Value("G1"), Value("VENTAS"), Value("Mes")}});
  std::vector<std::string> asked;
  // The picker is replaced by one that notes its title and chooses nothing, so a request can be
  // counted without a window opening.
  dictionary::setCodePicker([&](const dictionary::PickerRequest& r) { asked.push_back(r.cTitle); });
  open();
  // The same answer serves both runs: it tries to type a code and press the picker button, 600,
  // ignoring whether they are accepted, then cancels with 401. Only the mode of the dialog makes
  // the difference.
  auto answer = answerWith([](gui::ModalRun& run) {
    if (run.resourceName() != "20127") return;
    (void)run.typeText(100, "G2");
    (void)run.press(600);
    run.press(401);
  });
  goTo(SetTable::Graficos, 1);
  EXPECT_TRUE(dictionary::MngGraficos(dictionary::ModelActionKind::Modify));
  EXPECT_TRUE(asked.empty());
  EXPECT_TRUE(dictionary::MngGraficos(dictionary::ModelActionKind::Add));
  EXPECT_EQ(asked, Strings{"Categoría de gráficos"});
}

// A key typed in a field of the open dialog, as the keyboard sends it.
void typeKey(gui::ModalRun& run, int id, char key) {
  // An ASSERT here leaves only this helper, so the dialog's answer goes on with its next key.
  gui::ControlWidget* control = run.control(id);
  ASSERT_NE(control, nullptr) << id;
  // Any character other than + is sent with the key code of X and differs only in its text, so the
  // helper suits + and x as used below.
  QKeyEvent press(QEvent::KeyPress, key == '+' ? Qt::Key_Plus : Qt::Key_X, Qt::NoModifier, QString(QChar(key)));
  // sendEvent returns once the key has been handled, so the picker has already been asked when the
  // next key is typed.
  QApplication::sendEvent(control->widget(), &press);
}

// One answer covers three dialogs, each opened in turn and then closed without saving. The titles
// are compared as one list, so their order follows the keys typed across all three.
TEST_F(EditorsTest, ThePlusKeyOfACodeFieldOpensItsPicker) {
  addRows("GrafCat", {{Value("VENTAS"), Value("Ventas")}});
  std::vector<std::string> asked;
  dictionary::setCodePicker([&](const dictionary::PickerRequest& r) { asked.push_back(r.cTitle); });
  open();
  std::string typedOrigin;
  auto answer = answerWith([&](gui::ModalRun& run) {
    if (run.resourceName() == "20120") {
      typeKey(run, dictionary::kRelOriginGet, '+');
      typeKey(run, dictionary::kRelOriginGet + 1, '+');
      typeKey(run, dictionary::kRelOriginGet + 2, '+');
      // Any other key is typed as usual.
      typeKey(run, dictionary::kRelOriginGet, 'x');
      typedOrigin = run.controlText(dictionary::kRelOriginGet);
    } else if (run.resourceName() == "20114") {
      typeKey(run, dictionary::kExpEnvironmentGet, '+');
      typeKey(run, dictionary::kExpTableGet, '+');
    } else if (run.resourceName() == "20127") {
      typeKey(run, 101, '+');
    }
    run.close();
  });
  dictionary::MngRelaciones(false);
  (void)dictionary::MngExpresiones(dictionary::ModelActionKind::Add);
  (void)dictionary::MngGraficos(dictionary::ModelActionKind::Add);
  // Three titles come from the relation dialog, two from the expression dialog and one from the
  // chart dialog; each + asks for its picker once.
  EXPECT_EQ(asked, (Strings{"Tabla Origen", "Tabla Destino", "Indices", "Entornos", "Tablas", "Categorías de gráficos"}));
  // The + never reaches the field as text: only the x typed after it is there, in upper case.
  EXPECT_EQ(base::allTrim(typedOrigin), "X");
}

}  // namespace
