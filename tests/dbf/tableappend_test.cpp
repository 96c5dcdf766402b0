// APPEND FROM by field name and the conversion's copy by position.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "base/date.h"
#include "base/settings.h"
#include "base/text.h"
#include "dbf/table.h"
#include "dbf/tableappend.h"
#include "dbf/workarea.h"
#include "fixtures/tables.h"

namespace {

using dbf::OpenOptions;
using dbf::Table;

base::Value read(Table& t, std::string_view name) {
  base::Value v;
  t.fieldValue(t.fieldIndex(name), v);
  return v;
}

class TableAppendTest : public testing::Test {
 protected:
  void SetUp() override { base::resetSettings(); }
  fixtures::TempFolder folder;
};

TEST_F(TableAppendTest, ByNameCutsWidensAndLeavesMismatchesBlank) {
  const std::string from = folder.file("origen.dbf");
  const std::string to = folder.file("destino.dbf");
  ASSERT_TRUE(fixtures::makeTable(from,
                                  {{"cNombre", 'C', 10, 0}, {"cCodigo", 'C', 4, 0}, {"nImporte", 'N', 10, 3},
                                   {"dFecha", 'D', 8, 0}, {"cSobra", 'C', 3, 0}, {"mNotas", 'M', 10, 0}, {"lBaja", 'L', 1, 0}},
                                  {{base::Value("Bernardino"), base::Value("0012"), base::Value(123.4567),
                                    base::Value(base::makeDate(2011, 3, 1)), base::Value("xyz"), base::Value("nota larga"),
                                    base::Value(true)},
                                   {base::Value("Ana"), base::Value("0001"), base::Value(-5), base::Value(base::Date{}),
                                    base::Value(""), base::Value(""), base::Value(false), base::Value(true)}}));
  // Narrower name, wider code, numeric of fewer decimals, a date field now text, memo into text,
  // a logical now numeric, and a field the origin lacks.
  ASSERT_TRUE(fixtures::makeTable(to, {{"CNOMBRE", 'C', 6, 0}, {"CCODIGO", 'C', 8, 0}, {"NIMPORTE", 'N', 8, 2},
                                       {"DFECHA", 'C', 8, 0}, {"MNOTAS", 'C', 4, 0}, {"LBAJA", 'N', 1, 0},
                                       {"CNUEVO", 'C', 2, 0}}));
  auto source = Table::open(from, OpenOptions{false, true});
  auto target = Table::open(to, OpenOptions{true, false});
  ASSERT_TRUE(source && target);
  const dbf::AppendResult result = dbf::appendFromByName(*target, *source);
  ASSERT_TRUE(result.ok) << result.message;
  EXPECT_EQ(result.appended, 2u);
  ASSERT_EQ(target->recordCount(), 2u);

  ASSERT_TRUE(target->go(1));
  EXPECT_EQ(read(*target, "CNOMBRE").text(), "Bernar");
  EXPECT_EQ(read(*target, "CCODIGO").text(), "0012    ");
  EXPECT_EQ(read(*target, "NIMPORTE").number(), 123.46);
  EXPECT_EQ(read(*target, "DFECHA").text(), "        ");  // a date does not go into text
  EXPECT_EQ(read(*target, "MNOTAS").text(), "nota");      // memo text cut to the width
  EXPECT_EQ(target->fieldBytes(target->fieldIndex("LBAJA")), " ");
  EXPECT_EQ(read(*target, "CNUEVO").text(), "  ");
  EXPECT_FALSE(target->isDeleted());

  ASSERT_TRUE(target->go(2));
  EXPECT_TRUE(target->isDeleted());  // the deleted mark travels
  EXPECT_EQ(read(*target, "NIMPORTE").number(), -5);
}

// A field takes the stored bytes of its origin where they are what writing their value gives:
// character fields whatever they hold (Windows-1252 letters, the NULs some programs pad with), cut or
// padded with blanks; numbers in the field's own form; a blank number (as other programs leave a zero)
// becomes the field's 0. Numbers in other forms are written from their value, as before.
TEST_F(TableAppendTest, ByNameCopiesStoredBytesWhereTheyAreWhatTheValueWrites) {
  const std::string from = folder.file("bytes_o.dbf");
  const std::string to = folder.file("bytes_d.dbf");
  const std::string stored = std::string("Pe\xF1" "a") + std::string(2, '\0') + "x";
  ASSERT_TRUE(fixtures::makeTable(from, {{"cNombre", 'C', 7, 0}, {"cCorto", 'C', 7, 0}, {"nImporte", 'N', 6, 2},
                                         {"nBlanco", 'N', 6, 2}, {"nCeros", 'N', 6, 2}, {"nAncho", 'N', 6, 2}},
                                  {{base::Value(stored), base::Value(stored), base::Value(1.25)}}));
  ASSERT_TRUE(fixtures::makeTable(to, {{"CNOMBRE", 'C', 10, 0}, {"CCORTO", 'C', 5, 0}, {"NIMPORTE", 'N', 6, 2},
                                       {"NBLANCO", 'N', 8, 3}, {"NCEROS", 'N', 6, 2}, {"NANCHO", 'N', 8, 1}}));
  {
    // As another program leaves them: a blank number, one with leading zeros, one to be widened.
    auto raw = Table::open(from, OpenOptions{true, false});
    ASSERT_TRUE(raw && raw->go(1));
    ASSERT_TRUE(raw->setFieldBytes(3, "      "));
    ASSERT_TRUE(raw->setFieldBytes(4, "001.50"));
    ASSERT_TRUE(raw->setFieldBytes(5, " -2.25"));
    ASSERT_TRUE(raw->flush());
  }
  auto source = Table::open(from, OpenOptions{false, true});
  auto target = Table::open(to, OpenOptions{true, false});
  ASSERT_TRUE(source && target);
  const dbf::AppendResult result = dbf::appendFromByName(*target, *source);
  ASSERT_TRUE(result.ok) << result.message;
  ASSERT_TRUE(target->go(1));
  EXPECT_EQ(target->fieldBytes(0), stored + "   ");
  EXPECT_EQ(target->fieldBytes(1), stored.substr(0, 5));
  EXPECT_EQ(target->fieldBytes(2), "  1.25");
  EXPECT_EQ(target->fieldBytes(3), "   0.000");
  EXPECT_EQ(target->fieldBytes(4), "  1.50");
  EXPECT_EQ(target->fieldBytes(5), "    -2.3");

  const std::string before(target->recordBytes());
  EXPECT_FALSE(target->setFieldBytes(2, "1.25"));  // a numeric text of another width
  EXPECT_EQ(target->recordBytes(), before);
}

TEST_F(TableAppendTest, SetDeletedAndConditionChooseTheRecords) {
  const std::string from = folder.file("o.dbf");
  const std::string to = folder.file("d.dbf");
  ASSERT_TRUE(fixtures::makeTable(from, {{"N", 'N', 3, 0}},
                                  {{base::Value(1)}, {base::Value(2), base::Value(true)}, {base::Value(3)}, {base::Value(4)}}));
  ASSERT_TRUE(fixtures::makeTable(to, {{"N", 'N', 3, 0}}));
  auto source = Table::open(from);
  auto target = Table::open(to);  // shared: each appended record is locked, then released
  base::settings().deleted = true;
  dbf::AppendOptions options;
  options.condition = [](Table& s) {
    base::Value v;
    s.fieldValue(0, v);
    return v.number() != 3;
  };
  std::uint32_t progressCalls = 0;
  options.progress = [&](std::uint32_t) { return ++progressCalls < 100; };
  const dbf::AppendResult result = dbf::appendFromByName(*target, *source, options);
  ASSERT_TRUE(result.ok) << result.message;
  EXPECT_EQ(result.appended, 2u);  // 1 and 4
  EXPECT_EQ(progressCalls, 2u);
  EXPECT_TRUE(target->lockedRecords().empty());
  ASSERT_TRUE(target->go(2));
  EXPECT_EQ(read(*target, "N").number(), 4);
}

// Memo fields into memo fields, in both share modes and into a table with a tag: the texts reach
// the target's own memo file, the tag finds the records by their final keys, and a
// number too wide for its field is clamped to what the field holds.
TEST_F(TableAppendTest, ByNameFillsMemosAndKeysInBothShareModes) {
  const std::string from = folder.file("memo_o.dbf");
  ASSERT_TRUE(fixtures::makeTable(from, {{"cCodigo", 'C', 4, 0}, {"mNotas", 'M', 10, 0}, {"nImporte", 'N', 12, 2}},
                                  {{base::Value("B002"), base::Value("segunda nota"), base::Value(12.5)},
                                   {base::Value("A001"), base::Value(""), base::Value(123456.0)},
                                   {base::Value("C003"), base::Value("tercera"), base::Value(-1.0), base::Value(true)}}));
  for (const bool exclusive : {true, false}) {
    SCOPED_TRACE(exclusive ? "exclusive" : "shared");
    const std::string to = folder.file(exclusive ? "memo_x.dbf" : "memo_s.dbf");
    ASSERT_TRUE(fixtures::makeTable(to, {{"CCODIGO", 'C', 4, 0}, {"MNOTAS", 'M', 10, 0}, {"NIMPORTE", 'N', 4, 1}}));
    {
      auto made = Table::open(to, OpenOptions{true, false});
      ASSERT_TRUE(made && made->createTag("CODIGO", "CCODIGO") && made->close());
    }
    auto source = Table::open(from, OpenOptions{false, true});
    auto target = Table::open(to, OpenOptions{exclusive, false});
    ASSERT_TRUE(source && target);
    const dbf::AppendResult result = dbf::appendFromByName(*target, *source);
    ASSERT_TRUE(result.ok) << result.message;
    EXPECT_EQ(result.appended, 3u);
    ASSERT_TRUE(target->close());

    auto back = Table::open(to, OpenOptions{false, true});
    ASSERT_TRUE(back);
    const struct {
      const char* code;
      const char* notes;
      const char* amount;
      bool deleted;
    } rows[] = {{"B002", "segunda nota", "12.5", false}, {"A001", "", "99.9", false}, {"C003", "tercera", "-1.0", true}};
    for (std::uint32_t r = 1; r <= 3; ++r) {
      SCOPED_TRACE(r);
      ASSERT_TRUE(back->go(r));
      EXPECT_EQ(read(*back, "CCODIGO").text(), rows[r - 1].code);
      EXPECT_EQ(read(*back, "MNOTAS").text(), rows[r - 1].notes);
      EXPECT_EQ(back->fieldBytes(back->fieldIndex("NIMPORTE")), rows[r - 1].amount);
      EXPECT_EQ(back->isDeleted(), rows[r - 1].deleted);
    }
    ASSERT_TRUE(back->close());
    // The tag holds the three records in key order.
    ASSERT_TRUE(dbf::useTable(to, dbf::UseOptions{"DESTINO", false, true}));
    dbf::WorkArea* area = dbf::currentArea();
    ASSERT_TRUE(area && area->setOrderName("CODIGO"));
    std::string order;
    for (area->goTop(); !area->eof(); area->skip()) order += std::to_string(area->recNo());
    EXPECT_EQ(order, "213");
    (void)dbf::closeArea(area->number());
  }
}

// The origin is read whole for an append, yet nothing of that read outlives it: a record another
// holder of the shared origin changes afterwards reaches the next append as it was changed.
TEST_F(TableAppendTest, ByNameReadsWhatAnotherHolderChangedSinceTheLastAppend) {
  const std::string from = folder.file("shared_o.dbf");
  const std::string to = folder.file("shared_d.dbf");
  ASSERT_TRUE(fixtures::makeTable(from, {{"cNombre", 'C', 10, 0}, {"nImporte", 'N', 8, 2}},
                                  {{base::Value("Primero"), base::Value(1.5)}, {base::Value("Segundo"), base::Value(2.5)}}));
  ASSERT_TRUE(fixtures::makeTable(to, {{"CNOMBRE", 'C', 10, 0}, {"NIMPORTE", 'N', 8, 2}}));
  auto source = Table::open(from, OpenOptions{false, false});
  auto other = Table::open(from, OpenOptions{false, false});
  auto target = Table::open(to, OpenOptions{true, false});
  ASSERT_TRUE(source && other && target);
  ASSERT_TRUE(dbf::appendFromByName(*target, *source).ok);

  ASSERT_TRUE(other->lockRecord(2) && other->go(2));
  ASSERT_TRUE(other->setFieldValue(0, base::Value("Cambiado")) && other->setFieldValue(1, base::Value(7.25)));
  ASSERT_TRUE(other->unlock());

  ASSERT_TRUE(dbf::appendFromByName(*target, *source).ok);
  ASSERT_EQ(target->recordCount(), 4u);
  const char* names[] = {"Primero", "Segundo", "Primero", "Cambiado"};
  const double amounts[] = {1.5, 2.5, 1.5, 7.25};
  for (std::uint32_t r = 1; r <= 4; ++r) {
    SCOPED_TRACE(r);
    ASSERT_TRUE(target->go(r));
    EXPECT_EQ(base::allTrim(read(*target, "CNOMBRE").text()), names[r - 1]);
    EXPECT_EQ(read(*target, "NIMPORTE").number(), amounts[r - 1]);
  }
}

TEST_F(TableAppendTest, CodeFromNumberRule) {
  const struct {
    double n;
    const char* text;
  } rows[] = {{7, "0007"}, {12, "0012"}, {0, "0000"}, {123, "00**"}, {-1, "00-1"}, {7.6, "0008"}};
  for (const auto& row : rows) EXPECT_EQ(dbf::codeFromNumber(row.n), row.text) << row.n;
}

TEST_F(TableAppendTest, ByPositionFollowsTheCopyRule) {
  const std::string from = folder.file("pos_o.dbf");
  const std::string to = folder.file("pos_d.dbf");
  // Origin: code as a number, name, an amount, a date as text.
  ASSERT_TRUE(fixtures::makeTable(from, {{"nCodigo", 'N', 2, 0}, {"cNombre", 'C', 12, 0}, {"nImporte", 'N', 9, 2},
                                         {"cFecha", 'C', 8, 0}},
                                  {{base::Value(5), base::Value("Ana"), base::Value(1.5), base::Value("20110301")}}));
  ASSERT_TRUE(fixtures::makeTable(to, {{"cCodigo", 'C', 4, 0}, {"cNombre", 'C', 3, 0}, {"nTotal", 'N', 6, 1},
                                       {"dFecha", 'D', 8, 0}, {"cExtra", 'C', 2, 0}}));
  auto source = Table::open(from);
  auto target = Table::open(to, OpenOptions{true, false});
  const dbf::AppendResult result = dbf::appendFromByPosition(*target, *source);
  ASSERT_TRUE(result.ok) << result.message;
  ASSERT_TRUE(target->go(1));
  EXPECT_EQ(read(*target, "cCodigo").text(), "0005");  // rule (3)
  EXPECT_EQ(read(*target, "cNombre").text(), "Ana");   // rule (2), cut
  EXPECT_EQ(read(*target, "nTotal").number(), 1.5);    // same type, another name: by position
  EXPECT_TRUE(read(*target, "dFecha").date().isEmpty());  // rule (4): types differ, names differ
  EXPECT_EQ(read(*target, "cExtra").text(), "  ");     // the source has no fifth field
}

TEST_F(TableAppendTest, ByPositionShiftsPastTheExtraField) {
  const std::string from = folder.file("tpv.dbf");
  const std::string to = folder.file("nuevo.dbf");
  ASSERT_TRUE(fixtures::makeTable(from, {{"cSerie", 'C', 1, 0}, {"cCaja", 'C', 2, 0}, {"nNumero", 'N', 6, 0}},
                                  {{base::Value("A"), base::Value("01"), base::Value(42)}}));
  ASSERT_TRUE(fixtures::makeTable(to, {{"cSerie", 'C', 1, 0}, {"nNumero", 'N', 6, 0}}));
  auto source = Table::open(from);
  auto target = Table::open(to, OpenOptions{true, false});
  ASSERT_TRUE(source->go(1));
  ASSERT_TRUE(target->appendBlank());
  ASSERT_TRUE(dbf::copyRecordByPosition(*target, *source, true));
  EXPECT_EQ(read(*target, "cSerie").text(), "A");
  EXPECT_EQ(read(*target, "nNumero").number(), 42);
}

}  // namespace
