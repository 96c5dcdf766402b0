// Positions of fields found by name once per table: the answer kept for a name follows the table the
// area holds (another table opened in the area, a table of another layout, a field renamed) and is
// always WorkArea::fieldPos's.
#include "update/conversion/field_positions.h"

#include <string>
#include <vector>

#include "dbf/workarea.h"
#include "fixtures/tables.h"
#include "update_layer_test_support.h"

namespace update {

namespace {

using fixtures::makeTable;

class FieldPositionsTest : public testing::UpdateTest {
 protected:
  // Opens the table in area 1 in place of the one there, and answers its area.
  dbf::WorkArea& openInAreaOne(const std::string& name) {
    EXPECT_TRUE(dbf::selectArea(1));
    EXPECT_TRUE(dbf::useTable(path(name), {.alias = "T", .exclusive = true, .newArea = false}));
    dbf::WorkArea* area = dbf::areaAt(1);
    EXPECT_NE(area, nullptr);
    return *area;
  }
};

TEST_F(FieldPositionsTest, AnyCaseAndBlanksAroundAnswerAsTheAreaFindsThem) {
  ASSERT_TRUE(makeTable(path("LINEAS.dbf"), {{"CREF", 'C', 10, 0}, {"NCANT", 'N', 10, 3}, {"NIVA", 'N', 6, 2}}));
  dbf::WorkArea& area = openInAreaOne("LINEAS.dbf");
  const struct {
    const char* name;
    int pos;
  } cases[] = {{"nCant", 2}, {"NCANT", 2}, {"ncant", 2}, {" nIva ", 3}, {"cRef", 1}, {"nCan", 0}, {"cRefX", 0}, {"", 0}};
  for (int round = 0; round < 2; ++round) {  // found by name, then kept
    FieldPositions positions;
    for (const auto& c : cases) {
      EXPECT_EQ(positions.of(area, c.name), c.pos) << c.name;
      EXPECT_EQ(positions.of(area, c.name), c.pos) << c.name;
      EXPECT_EQ(fieldPosition(area, c.name), c.pos) << c.name;
    }
  }
}

TEST_F(FieldPositionsTest, TheKeptPositionFollowsTheTableTheAreaHolds) {
  ASSERT_TRUE(makeTable(path("A.dbf"), {{"CREF", 'C', 10, 0}, {"NCANT", 'N', 10, 3}}));
  // Another layout: the same names elsewhere, and one more field.
  ASSERT_TRUE(makeTable(path("B.dbf"), {{"NIVA", 'N', 6, 2}, {"NCANT", 'N', 10, 3}, {"CREF", 'C', 10, 0}}));
  // The same layout with the quantity renamed.
  ASSERT_TRUE(makeTable(path("C.dbf"), {{"CREF", 'C', 10, 0}, {"NUNID", 'N', 10, 3}}));
  const struct {
    const char* table;
    int cRef, nCant, nUnid;
  } steps[] = {{"A.dbf", 1, 2, 0}, {"B.dbf", 3, 2, 0}, {"C.dbf", 1, 0, 2}, {"A.dbf", 1, 2, 0}, {"C.dbf", 1, 0, 2}};
  FieldPositions positions;
  for (const auto& s : steps) {
    dbf::WorkArea& area = openInAreaOne(s.table);
    for (int twice = 0; twice < 2; ++twice) {
      EXPECT_EQ(positions.of(area, "cRef"), s.cRef) << s.table;
      EXPECT_EQ(positions.of(area, "nCant"), s.nCant) << s.table;
      EXPECT_EQ(positions.of(area, "nUnid"), s.nUnid) << s.table;
      EXPECT_EQ(fieldPosition(area, "cRef"), s.cRef) << s.table;
      EXPECT_EQ(fieldPosition(area, "nCant"), s.nCant) << s.table;
    }
  }
}

TEST_F(FieldPositionsTest, TheSameFileOpenedAgainWithAFieldRenamedIsFoundAgain) {
  ASSERT_TRUE(makeTable(path("A.dbf"), {{"CREF", 'C', 10, 0}, {"NCANT", 'N', 10, 3}}));
  FieldPositions positions;
  EXPECT_EQ(positions.of(openInAreaOne("A.dbf"), "nCant"), 2);
  EXPECT_TRUE(dbf::closeArea(1));
  ASSERT_TRUE(makeTable(path("A.dbf"), {{"CREF", 'C', 10, 0}, {"NUNID", 'N', 10, 3}}));
  dbf::WorkArea& again = openInAreaOne("A.dbf");
  EXPECT_EQ(positions.of(again, "nCant"), 0);
  EXPECT_EQ(positions.of(again, "nUnid"), 2);
}

TEST_F(FieldPositionsTest, ANameWhoseTextChangesInPlaceIsFoundAgain) {
  ASSERT_TRUE(makeTable(path("A.dbf"), {{"CREF", 'C', 10, 0}, {"NCANT", 'N', 10, 3}, {"NIVA", 'N', 6, 2}}));
  dbf::WorkArea& area = openInAreaOne("A.dbf");
  FieldPositions positions;
  std::string name = "nIva";  // the same buffer, rewritten: the names of a loop built with a number
  const struct {
    const char* text;
    int pos;
  } cases[] = {{"nIva", 3}, {"cRef", 1}, {"nIvaX", 0}, {"nIva", 3}};
  for (const auto& c : cases) {
    name.assign(c.text);
    EXPECT_EQ(positions.of(area, name), c.pos) << c.text;
    EXPECT_EQ(fieldPosition(area, name), c.pos) << c.text;
  }
}

}  // namespace

}  // namespace update
