// The report designer's rules without windows: the lists, masks and sentences of conditions, the
// letters of their order, the column routines and the checks of calculated columns.
#include <gtest/gtest.h>

#include "base/transform.h"
#include "reports/definitions/conditions.h"
#include "reports/designer/designer_columns.h"
#include "reports_test_support.h"

namespace {

using base::Value;
using reports::ColumnLists;
using reports::ConditionRow;

// One column for each type the rules tell apart: text, number, coded list, logical and hours. The
// order matters, since the tests choose columns by position: 0 is Colum1 here, but 1 once withNone
// has put its empty entry in front. The coded column carries its list of texts, to which a stored
// value refers by number.
ColumnLists sampleColumns() {
  ColumnLists c;
  c.add({"Colum1", "Cliente", "C", "VENTAS", "CLIENTE", true, 5, 0, {}});
  c.add({"Colum2", "Importe", "N", "VENTAS", "IMPORTE", true, 10, 2, {}});
  c.add({"Colum3", "Estado", "V", "VENTAS", "ESTADO", true, 10, 0, {"Pendiente", "Cobrado"}});
  c.add({"Colum4", "Pagado", "L", "VENTAS", "PAGADO", false, 1, 0, {}});
  c.add({"Colum5", "Horas", "H", "VENTAS", "TIEMPO", true, 4, 0, {}});
  return c;
}

// Builds a filter row without a letter, so tests that depend on the order set cOrden themselves.
// The link says how the row joins the next one: 1 for nothing after it, 2 for "and", 3 for "or".
ConditionRow filter(const char* column, int op, const char* value, const char* type, int link = 1) {
  ConditionRow r;
  r.cTipo = "C";
  r.cColumna = column;
  r.nOperador = op;
  r.cValor = value;
  r.cFldTipo = type;
  r.nEnlace = link;
  return r;
}

// ---- Sentences ------------------------------------------------------------------------------------

struct SentenceCase {
  const char* name;
  ConditionRow row;
  const char* expected;
};

TEST(DesignerSentences, ReadAsTheUserWroteThem) {
  const ColumnLists cols = sampleColumns();
  // Stored values are turned into what the user reads. The coded 2 is the second text of its list,
  // Cobrado, counting from 1; 135 minutes become 02:15; and .F. becomes falso. Operators 8 and 9
  // test for emptiness and show no value. The blanks at the end are part of the result: the "and"
  // link ends with one, the "or" link does not.
  const std::vector<SentenceCase> cases = {
      {"text equal", filter("Colum1", 2, "C01", "C", 2), "El contenido de la columna Cliente sea igual a C01 y además "},
      {"number greater", filter("Colum2", 5, "100", "N", 3), "El contenido de la columna Importe sea mayor que 100 o bien"},
      {"empty", filter("Colum1", 8, "", "C"), "El contenido de la columna Cliente esté vacío "},
      {"not empty", filter("Colum1", 9, "", "C"), "El contenido de la columna Cliente esté no vacío "},
      {"contains", filter("Colum1", 10, "0", "C"), "El contenido de la columna Cliente que contenga 0 "},
      {"logical", filter("Colum4", 2, ".F.", "L"), "El contenido de la columna Pagado sea igual a falso "},
      {"coded", filter("Colum3", 3, "2", "V"), "El contenido de la columna Estado sea distinto de Cobrado "},
      {"hours", filter("Colum5", 6, "135", "H"), "El contenido de la columna Horas sea menor o igual que 02:15 "},
  };
  for (const SentenceCase& c : cases) EXPECT_EQ(reports::GenLine(c.row, cols), c.expected) << c.name;
}

TEST(DesignerSentences, SummariesOfEachType) {
  const ColumnLists cols = sampleColumns();
  // Rows of the three types are mixed in one list, and FillSay must pick out those of the type
  // asked for. Sort and group rows name their column in cCampo, and a group may name several, as
  // in Colum1 + Colum3.
  std::vector<ConditionRow> rows;
  rows.push_back({"A", "A", 1, "", "Colum2", 1, "", "N", "", "", "", ""});
  rows.push_back({"A", "B", 1, "", "Colum1", 1, "", "C", "", "", "", ""});
  rows.push_back({"B", "A", 1, "", "Colum1 + Colum3", 1, "", "C", "", "", "", ""});
  rows.push_back({"B", "B", 1, "", "Colum2", 1, "", "C", "", "", "", ""});
  rows.push_back(filter("Colum1", 2, "C01", "C", 2));
  rows.push_back(filter("Colum2", 5, "0", "N", 1));
  // Sort columns are joined with a plus sign. Within a group the plus is read as "más", and
  // separate groups are joined with "y además".
  EXPECT_EQ(reports::FillSay(rows, "A", cols), "Ordenar por Importe + Cliente");
  EXPECT_EQ(reports::FillSay(rows, "B", cols), "Agrupar cuando cambie Cliente más Estado y además Importe");
  EXPECT_EQ(reports::FillSay(rows, "C", cols),
            "El contenido de la columna Cliente sea igual a C01 y además  El contenido de la columna Importe sea "
            "mayor que 0 ");
  // A type without rows gives an empty text.
  EXPECT_EQ(reports::FillSay(rows, "D", cols), "");
}

// ---- Letters, links and deletes ---------------------------------------------------------------------

TEST(DesignerConditions, TheNextLetterAndTheTwentySeventhRefused) {
  std::vector<ConditionRow> rows;
  EXPECT_EQ(reports::TI_ORDENCOND(rows, "C"), std::optional<std::string>("A"));
  rows.push_back(filter("Colum1", 2, "x", "C"));
  rows.back().cOrden = "C";
  // The next letter follows the last one in use and does not come from the number of rows: a
  // single row lettered C gives D, not B. Rows of another type do not count, so type D still
  // starts at A.
  EXPECT_EQ(reports::TI_ORDENCOND(rows, "C"), std::optional<std::string>("D"));
  EXPECT_EQ(reports::TI_ORDENCOND(rows, "D"), std::optional<std::string>("A"));
  rows.back().cOrden = "Z";
  // Nothing comes after Z, and the empty answer is what makes GuardaCondicion refuse a further
  // row.
  EXPECT_EQ(reports::TI_ORDENCOND(rows, "C"), std::nullopt);
}

// Uses the reports fixture, as the refusal shows a message that has to be answered and recorded.
class DesignerConditionsTest : public reports::testing::ReportsTest {};

TEST_F(DesignerConditionsTest, ATwentySeventhConditionIsRefusedWithAMessage) {
  const ColumnLists cols = sampleColumns();
  std::vector<ConditionRow> rows;
  reports::ConditionChoice choice;
  choice.nColumn = 0;
  choice.nOperador = 2;
  choice.cValor = "x";
  // Passing no position adds a new row instead of changing an existing one. Twenty-six rows use up
  // the letters from A to Z.
  for (int i = 0; i < 26; ++i) ASSERT_TRUE(reports::GuardaCondicion(rows, "C", std::nullopt, choice, cols)) << i;
  EXPECT_EQ(rows.back().cOrden, "Z");
  auto answer = acceptAll();
  EXPECT_FALSE(reports::GuardaCondicion(rows, "C", std::nullopt, choice, cols));
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].text, "No se pueden añadir más de 26 condiciones de un mismo tipo a un informe");
  EXPECT_EQ(seen[0].title, "Atención");
  // The refused row must not be left in the list.
  EXPECT_EQ(rows.size(), 26u);
}

TEST(DesignerConditions, AddingASecondFilterLinksTheFirstUnlessItWasOr) {
  const ColumnLists cols = sampleColumns();
  reports::ConditionChoice choice;
  choice.nColumn = 1;
  choice.nOperador = 5;
  choice.cValor = "0";
  std::vector<ConditionRow> rows;
  ASSERT_TRUE(reports::GuardaCondicion(rows, "C", std::nullopt, choice, cols));
  ASSERT_TRUE(reports::GuardaCondicion(rows, "C", std::nullopt, choice, cols));
  // The first row was saved with nothing after it. Adding the second changes its link to 2, "and",
  // so that the two filters are joined.
  EXPECT_EQ(rows[0].nEnlace, 2);
  EXPECT_EQ(rows[0].cTabla, "VENTAS");
  EXPECT_EQ(rows[0].cCampo, "IMPORTE");
  EXPECT_EQ(rows[0].cColumna, "Colum2");
  EXPECT_EQ(rows[1].cOrden, "B");
  // Set to "or" by hand before the third row is added; the link is then kept, since only a row
  // that ended the chain needs a new one.
  rows[1].nEnlace = 3;
  ASSERT_TRUE(reports::GuardaCondicion(rows, "C", std::nullopt, choice, cols));
  EXPECT_EQ(rows[1].nEnlace, 3);
}

TEST(DesignerConditions, DeletingLettersTheRestAgainAndEndsTheLinks) {
  std::vector<ConditionRow> rows = {filter("Colum1", 2, "a", "C", 2), filter("Colum1", 2, "b", "C", 3),
                                    filter("Colum1", 2, "c", "C", 1)};
  rows[0].cOrden = "A";
  rows[1].cOrden = "B";
  rows[2].cOrden = "C";
  // Removes the last row. Row b, which was linked by "or" to it, now ends the list, so its link
  // goes from 3 to 1.
  reports::deleteCondition(rows, "C", 2);
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[1].cOrden, "B");
  EXPECT_EQ(rows[1].nEnlace, 1);
  // Removing the first row moves b to the front, and its letter changes from B to A so that the
  // letters stay without gaps.
  reports::deleteCondition(rows, "C", 0);
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0].cOrden, "A");
  EXPECT_EQ(rows[0].cValor, "b");
  reports::deleteCondition(rows, "C", 0);
  EXPECT_TRUE(rows.empty());
}

TEST(DesignerConditions, WritingBackFixesTheLinks) {
  std::vector<ConditionRow> rows = {filter("Colum1", 2, "a", "C", 1), filter("Colum1", 2, "b", "C", 3),
                                    filter("Colum1", 2, "c", "C", 2)};
  // Repairs a list whose links do not fit their places. The first row says that nothing follows,
  // though two rows do, and gets 2; the middle "or" is valid and stays; the last one points to a
  // row that does not exist and gets 1.
  reports::fixLinks(rows, "C");
  EXPECT_EQ(rows[0].nEnlace, 2);
  EXPECT_EQ(rows[1].nEnlace, 3);
  EXPECT_EQ(rows[2].nEnlace, 1);
}

TEST(DesignerConditions, SortAndGroupRowsFromTheChosenLevels) {
  // With the empty entry in front, position 0 means no column, 1 is Colum1 and 2 is Colum2. This
  // is the numbering that sortRows and groupRow expect.
  const ColumnLists none = sampleColumns().withNone();
  // A second level without a first is not a sort.
  EXPECT_TRUE(reports::sortRows({0, 2, 0}, none).empty());
  // The levels keep the order in which they were chosen, so Colum2 becomes A and Colum1 becomes B.
  // The unused third level adds no row.
  const std::vector<ConditionRow> sort = reports::sortRows({2, 1, 0}, none);
  ASSERT_EQ(sort.size(), 2u);
  EXPECT_EQ(sort[0].cCampo, "Colum2");
  EXPECT_EQ(sort[0].cFldTipo, "N");
  EXPECT_EQ(sort[1].cOrden, "B");
  // A group without a first column is no group at all, and the empty answer says so.
  EXPECT_EQ(reports::groupRow({0, 0, 0}, {}, {}, "", "", none), std::nullopt);
  // The levels 1 and 3 become one expression, Colum1 + Colum3, in a single row. Of the three line
  // numbers 2, 1 and 1 only the 2 is stored, next to the one print column that is not empty.
  const auto group = reports::groupRow({1, 3, 0}, {"Colum4", "", ""}, {2, 1, 1}, "Cab", "Pie", none);
  ASSERT_TRUE(group);
  EXPECT_EQ(group->cCampo, "Colum1 + Colum3");
  EXPECT_EQ(group->cImprime, "Colum4");
  EXPECT_EQ(group->cValor, "2");
  EXPECT_EQ(group->cFldTipo, "C");
}

// ---- Values and masks -------------------------------------------------------------------------------

TEST(DesignerValues, MasksListsAndHours) {
  // The first number counts the integer digits and the second the decimals: 7 and 2 give
  // 9,999,999.99. Zero decimals leave out the point as well.
  EXPECT_EQ(reports::CMASCARANUMEROS("7", "2"), "@E 9,999,999.99");
  EXPECT_EQ(reports::CMASCARANUMEROS("6", "0"), "@E 999,999");
  EXPECT_EQ(reports::CMASCARANUMEROS("2", "1"), "@E 99.9");
  EXPECT_EQ(reports::INSLINEAS("1 + 2 + 3"), (std::vector<int>{1, 2, 3}));
  EXPECT_EQ(reports::INSLINEAS(""), std::vector<int>{});
  EXPECT_EQ(reports::TI_CHORATOMIN("02:15"), 135);
  // Hours are accepted without the colon too: 1030 is 10 * 60 + 30 = 630 minutes.
  EXPECT_EQ(reports::TI_CHORATOMIN("1030"), 630);
  EXPECT_EQ(reports::TI_NMINTOHORA(135), "02:15");
  EXPECT_EQ(reports::conditionValueText(Value(true), "L"), ".T.");
  // The stored form of a value is the reverse of what the sentences show: a coded text becomes its
  // place in the list, counting from 1, and 01:30 becomes 90 minutes.
  EXPECT_EQ(reports::conditionValueText(Value("Cobrado"), "V", {"Pendiente", "Cobrado"}), "2");
  EXPECT_EQ(reports::conditionValueText(Value("01:30"), "H"), "90");
}

TEST(DesignerColumns, RoutinesOfTheColumnDialogs) {
  EXPECT_EQ(reports::TI_TIPOCOL(4), "Columna calculada.");
  EXPECT_EQ(reports::TI_TIPOCOL(8), "Dato de una tabla auxiliar.");
  EXPECT_EQ(reports::TI_TIPOCOL(0), "");
  EXPECT_EQ(reports::TI_LENCAMPO(10), 16);  // 10 + 2 + 3 + 1
  EXPECT_EQ(reports::TI_LENCAMPO(9), 14);   // 9 + 2 - 1 + 3 + 1
  // True means that the expression does not name the column, so it is no obstacle to a delete.
  // Names are compared whole, so Colum12 does not count as Colum1, and without regard to case, so
  // colum1 does.
  EXPECT_TRUE(reports::TI_LDELETE("Colum12 + Colum3", "Colum1"));
  EXPECT_FALSE(reports::TI_LDELETE("Colum12 + colum1 * 2", "Colum1"));
  // Turns a number in European notation into one with a decimal point: thousands points and blanks
  // go, and the comma becomes a point.
  EXPECT_EQ(reports::_US("1.234,50 "), "1234.50");
}

// The print flag stays as it is for group expressions and for the columns a grouping prints in its
// header; sort and filter rows do not hold it.
TEST(DesignerColumns, ThePrintFlagOfColumnsAGroupingPrintsIsFixed) {
  reports::ColumnsWork work;
  ConditionRow group;
  group.cTipo = "B";
  group.cCampo = "Colum1";
  group.cImprime = "Colum2 + colum12";
  ConditionRow sort;
  sort.cTipo = "A";
  sort.cCampo = "Colum3";
  sort.cImprime = "Colum3";
  work.aConditions = {group, sort};
  // False means that the flag may not be changed. The header columns are compared name by name and
  // in any case, so COLUM12 matches colum12.
  EXPECT_FALSE(reports::LIMPRIMECOL(work, "Colum2", 1));
  EXPECT_FALSE(reports::LIMPRIMECOL(work, "COLUM12", 3));
  EXPECT_TRUE(reports::LIMPRIMECOL(work, "Colum1", 1));  // a key column, not printed in the header
  EXPECT_TRUE(reports::LIMPRIMECOL(work, "Colum3", 1));
  // Refused because of its kind, 9, alone, as no condition names Colum4.
  EXPECT_FALSE(reports::LIMPRIMECOL(work, "Colum4", 9));
}

// A mask is a picture: whatever it holds, it is shown through Transform and never evaluated.
TEST(DesignerColumns, AMaskIsAPictureNeverCode) {
  struct MaskCase {
    const char* mask;
    Value value;
    const char* shown;
  };
  const std::vector<MaskCase> cases = {
      {"@R (99) 999", Value("12345"), "(12) 345"},
      {"@R 99-(9)", Value("123"), "12-(3)"},
      {"@E 9,999.99", Value(1234.5), "1.234,50"},
  };
  for (const MaskCase& c : cases) {
    // A mask that is given comes back unchanged, whatever the length, decimals and type passed
    // with it. Only an empty one is replaced by a default, and only for numbers: length 8 with 2
    // decimals leaves 8 - 2 - 1 = 5 integer places.
    const std::string picture = reports::TI_MASCARA(c.mask, false, 10, 2, "C");
    EXPECT_EQ(picture, c.mask);
    EXPECT_EQ(reports::showWithMask(c.value, picture), c.shown) << c.mask;
  }
  EXPECT_EQ(reports::TI_MASCARA("", false, 8, 2, "N"), "@E 99999.99");
  EXPECT_EQ(reports::TI_MASCARA("", false, 8, 2, "C"), "");
  EXPECT_EQ(reports::TI_CPICTURE(10, 2), "@E 999,999.99");  // 7 integer places, one of them a separator
}

// Builds a work row in memory with the fields the column routines read. The order of line, start,
// width and printed flag matters, as the tests below compute positions from them.
reports::DesignRow column(int id, int kind, const char* type, int line, int start, int width, bool printed,
                          const char* datos = "") {
  reports::DesignRow r;
  r.set("IDCOL", Value(id));
  r.set("TIPOCOL", Value(kind));
  r.set("TIPO", Value(type));
  r.set("CAMPO", Value("Colum" + std::to_string(id)));
  r.set("TITULO", Value("T" + std::to_string(id)));
  r.set("LINEA", Value(line));
  r.set("PINICIAL", Value(start));
  r.set("ANCHO", Value(width));
  r.set("IMPRIMIR", Value(printed));
  r.set("VISIBLE", Value("S"));
  r.set("DATOS", Value(datos));
  r.set("ANCHOMAX", Value(width));
  return r;
}

TEST(DesignerColumns, NextStartAndMoves) {
  reports::ColumnsWork work;
  work.aColumns = {column(1, 1, "C", 1, 1, 10, true), column(2, 1, "N", 1, 12, 8, true),
                   column(3, 1, "N", 2, 1, 5, true), column(4, 1, "N", 1, 21, 4, false)};
  EXPECT_EQ(reports::CALCULAINICIAL(1, work), 21);  // one past Colum2 (12 + 8)
  EXPECT_EQ(reports::CALCULAINICIAL(2, work), 7);
  EXPECT_EQ(reports::CALCULAINICIAL(3, work), 1);
  // Moving up the first column of a line does nothing.
  EXPECT_EQ(reports::UpColumn(work, 0), 0u);
  // Colum2 up: it takes Colum1's start; Colum1 moves past it.
  EXPECT_EQ(reports::UpColumn(work, 1), 0u);
  EXPECT_EQ(work.aColumns[1].number("PINICIAL"), 1);
  // Colum2 is 8 wide and now starts at 1, so Colum1 follows at 1 + 8 + 1 = 10. The rows keep their
  // places in aColumns; only the start positions change.
  EXPECT_EQ(work.aColumns[0].number("PINICIAL"), 10);
  // Down again.
  EXPECT_EQ(reports::DownColumn(work, 0), 1u);
  EXPECT_EQ(work.aColumns[0].number("PINICIAL"), 1);
  EXPECT_EQ(work.aColumns[1].number("PINICIAL"), 12);
  // Nothing moves past a column that is not printed, nor across lines.
  const std::vector<std::size_t> order = reports::browseOrder(work);
  ASSERT_EQ(order.size(), 4u);
  EXPECT_EQ(order[2], 3u);  // Colum4 at 21 on line 1
  EXPECT_EQ(reports::DownColumn(work, 1), 1u);
  EXPECT_EQ(reports::UpColumn(work, 3), 3u);
}

TEST(DesignerColumns, DeletingIsRefusedWhileSomethingNamesTheColumn) {
  reports::ColumnsWork work;
  // The columns form a chain: the group names Colum1, Colum3 is computed from Colum2, and Colum4
  // from Colum3. Only Colum4 is named by nothing, so it is the only one that can go.
  work.aColumns = {column(1, 1, "C", 1, 1, 10, true), column(2, 1, "N", 1, 12, 8, true),
                   column(3, 4, "N", 1, 21, 8, true, "Colum2 * 2"), column(4, 4, "N", 1, 30, 8, true, "Colum3 + 1")};
  work.aConditions.push_back({"B", "A", 1, "", "Colum1", 1, "", "C", "", "", "", ""});
  struct DeleteCase {
    std::size_t index;
    std::optional<std::string> problem;
  };
  const std::vector<DeleteCase> cases = {
      {0, std::string(reports::kDeleteUsedByConditionText)},
      {1, std::string(reports::kDeleteUsedByCalcText)},
      {2, std::string(reports::kDeleteUsedByCalcText)},  // a calculated column named in another one
      {3, std::nullopt},
  };
  for (const DeleteCase& c : cases) EXPECT_EQ(reports::deleteProblem(work, c.index), c.problem) << c.index;
  work.aCnfColum.push_back({});
  work.aCnfColum.back().set("IDCOL", Value(4));
  // Deleting a column also removes the aCnfColum rows with its id, or they would point to a column
  // that is gone.
  reports::deleteColumn(work, 3);
  EXPECT_EQ(work.aColumns.size(), 3u);
  EXPECT_TRUE(work.aCnfColum.empty());
}

TEST(DesignerColumns, UsableColumnsOfACalculation) {
  reports::ColumnsWork work;
  work.aColumns = {column(1, 1, "C", 1, 1, 10, true), column(2, 1, "N", 1, 12, 8, true),
                   column(3, 3, "C", 1, 21, 8, true), column(4, 1, "H", 1, 30, 5, true)};
  // The results are indexes into aColumns. Plain text is left out, but Colum3 is text of kind 3,
  // the result of an expression, and stays; the hours column counts as a number. A second argument
  // leaves out that column, so 1 drops Colum2.
  EXPECT_EQ(reports::usableColumns(work), (std::vector<std::size_t>{1, 2, 3}));
  EXPECT_EQ(reports::usableColumns(work, 1), (std::vector<std::size_t>{2, 3}));
  EXPECT_TRUE(reports::namesHoursColumn(work, "Colum4 / 60"));
  EXPECT_FALSE(reports::namesHoursColumn(work, "Colum2 / 60"));
}

// A work row answers its fields whatever the case they are named in, and keeps each name once.
TEST(DesignerRows, FieldNamesAreReadInAnyCase) {
  reports::DesignRow r;
  r.set("Titulo", Value("  Importe  "));
  r.set("ANCHO", Value(10));
  // Replaces the 10 set just above, as both spellings name the same field.
  r.set("ancho", Value(12));
  r.set("Imprimir", Value(true));
  EXPECT_EQ(r.text("TITULO"), "Importe");
  EXPECT_EQ(r.text("titulo"), "Importe");
  EXPECT_EQ(r.number("Ancho"), 12);
  EXPECT_TRUE(r.logical("IMPRIMIR"));
  // A field that was never set answers an empty text, zero or false, so callers need no check
  // beforehand.
  EXPECT_EQ(r.text("CAMPO"), "");
  EXPECT_EQ(r.number("DECIMAL"), 0);
  EXPECT_FALSE(r.logical("LPICTURE"));
  std::vector<std::string> names;
  // The names come back in capitals and in alphabetical order, although Titulo was set first.
  for (const auto& [name, value] : r.fields()) names.push_back(name);
  EXPECT_EQ(names, (std::vector<std::string>{"ANCHO", "IMPRIMIR", "TITULO"}));
}

}  // namespace
