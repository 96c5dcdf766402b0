// The field validators: a key that must not exist, a key that must exist, a value that must not be
// empty; their messages and the table's order and record afterwards.
#include <gtest/gtest.h>

#include "controls/edits/tget.h"
#include "controls/kit/tdialog.h"
#include "controls/kit/tsay.h"
#include "dbf/workarea.h"
#include "frame/netuse.h"
#include "frame/validators.h"
#include "frame_test_support.h"

namespace {

using base::Value;
using frame::testing::FrameTest;
using frame::testing::shown;

// Checks that the validators answer correctly, show a box when they refuse, and leave the table as
// they found it. The two records are stored against the order of their keys: "0002" is record 1
// and "0001" is record 2. Each test starts at record 2 with no order selected, so a search for
// "0002" has to change both order and record, and expectPlaceKept can tell whether they were put
// back.
class ValidatorsTest : public FrameTest {
 protected:
  void SetUp() override {
    FrameTest::SetUp();
    ASSERT_TRUE(fixtures::makeTable(path("Clientes.dbf"), {{"CCODIGO", 'C', 4, 0}, {"CNOMBRE", 'C', 12, 0}},
                                    {{Value("0002"), Value("Blas")}, {Value("0001"), Value("Ana")}}));
    ASSERT_TRUE(frame::LNETUSE(path("Clientes"), true));
    area = dbf::currentArea();
    ASSERT_TRUE(area->createTag("CODIGO", "CCODIGO", {}, false));
    // The starting place is set after the tag exists, so that creating the tag cannot disturb it.
    ASSERT_TRUE(area->setOrderNumber(0));
    ASSERT_TRUE(area->goTo(2));
  }
  void expectPlaceKept() {
    EXPECT_EQ(area->recNo(), 2u);
    EXPECT_EQ(area->orderNumber(), 0);
  }
  // Borrowed from the work area that LNETUSE made current; it is not owned here and serves only
  // while that table stays open.
  dbf::WorkArea* area = nullptr;
};

TEST_F(ValidatorsTest, NewKeyPassesAndExistingKeyIsRefused) {
  auto handler = acceptAll();
  EXPECT_TRUE(frame::LNOTEXIST(Value("0003"), "Clientes"));
  EXPECT_TRUE(seen.empty());
  EXPECT_FALSE(frame::LNOTEXIST(Value("0001"), "Clientes"));
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].title, "Valor no aceptado");
  EXPECT_EQ(seen[0].text, "Este valor ya existe en ficheros");
  // Without an alias the current area is searched, here still Clientes. The caller's message takes
  // the place of the standard one.
  EXPECT_FALSE(frame::LNOTEXIST(Value("0002"), {}, 1, Value("Código repetido")));
  EXPECT_EQ(seen.back().text, "Código repetido");
  expectPlaceKept();
}

// The 2 passed after the empty message is the field to show, CNOMBRE. The label receives its text
// trimmed, while the edited variable receives the full field width: "Blas" plus eight blanks makes
// the 12 characters of CNOMBRE.
TEST_F(ValidatorsTest, ExistingKeyFillsTheLabelAndTheField) {
  auto handler = acceptAll();
  auto dlg = controls::TDialog::New(0, 0, 100, 200, "x", {}, nullptr, true);
  auto say = controls::TSay::New(1, 1, controls::TextSource("?"), *dlg);
  // The edit field works on this variable through SetGet, so it is declared first and outlives the
  // control.
  Value name("");
  auto get = controls::TGet::New(20, 1, controls::SetGet(name), *dlg, 60, 12, {}, {}, true);
  EXPECT_TRUE(frame::LEXIST(Value("0002"), "Clientes", 1, {}, 2, say.get(), get.get()));
  EXPECT_TRUE(seen.empty());
  EXPECT_EQ(say->GetText(), "Blas");
  // The label's text source has to change too; otherwise evaluating it again would bring back the
  // "?".
  EXPECT_EQ(say->bText.eval().text(), "Blas");
  EXPECT_EQ(name.text(), "Blas        ");
  expectPlaceKept();
}

// No record matches "0009", and even after this failed search the order and record must be the
// ones from before.
TEST_F(ValidatorsTest, MissingKeyIsRefused) {
  auto handler = acceptAll();
  EXPECT_FALSE(frame::LEXIST(Value("0009"), "Clientes"));
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].title, "Valor no aceptado");
  EXPECT_EQ(seen[0].text, "Este valor no existe en ficheros");
  expectPlaceKept();
}

// Emptiness depends on the type: blanks alone, zero, an empty date, false and nil all count as
// empty. A logical false is therefore refused like a missing value.
TEST_F(ValidatorsTest, EmptyValuesAreRefused) {
  auto handler = acceptAll();
  struct Case {
    const char* id;
    Value value;
    bool passes;
  } cases[] = {
      {"blank text", Value("   "), false}, {"text", Value("a"), true},         {"zero", Value(0), false},
      {"number", Value(2), true},          {"empty date", Value(base::Date{}), false},
      {"false", Value(false), false},      {"nil", Value(), false},
  };
  for (const Case& c : cases) {
    // The list of boxes is emptied per case, so the count that follows belongs to this value
    // alone.
    seen.clear();
    EXPECT_EQ(frame::LNOTEMPTY(c.value), c.passes) << c.id;
    EXPECT_EQ(seen.size(), c.passes ? 0u : 1u) << c.id;
  }
  seen.clear();
  EXPECT_FALSE(frame::LNOTEMPTY(Value(""), Value("Falta el nombre")));
  ASSERT_EQ(seen.size(), 1u);
  // The title is spelt with a capital A here, unlike the one of the key validators, and the
  // comparison is exact.
  EXPECT_EQ(seen[0].title, "Valor no Aceptado");
  EXPECT_EQ(seen[0].text, "Falta el nombre");
  seen.clear();
  EXPECT_FALSE(frame::LNOTEMPTY(Value("")));
  EXPECT_EQ(seen[0].text, shown("Este valor no puede quedar vacío"));
}

}  // namespace
