// Number widths, the advance test, header lines, the receipts' latest due date, record copies, column
// search, the images folder, corrupt leading records and the header check of a table file.
#include <gtest/gtest.h>

#include "base/registry.h"
#include "base/settings.h"
#include "base/text.h"
#include "dbf/workarea.h"
#include "frame/document_routines.h"
#include "frame/netuse.h"
#include "frame/users_state.h"
#include "frame_test_support.h"
#include "os/file.h"
#include "os/outside_names.h"
#include "os/path.h"

namespace {

using base::makeDate;
using base::Value;
using frame::testing::FrameTest;
using frame::testing::shown;

class DocumentRoutinesTest : public FrameTest {
 protected:
  void SetUp() override {
    FrameTest::SetUp();
    // Deleted records start out hidden in these tests. A test that has to see them sets this to
    // false itself, after or in place of this default.
    base::settings().deleted = true;
  }
  // Opens a table exclusively and gives it one tag, selected.
  dbf::WorkArea* openWithTag(const std::string& name, const char* tag, const char* key) {
    EXPECT_TRUE(frame::LNETUSE(path(name), true));
    dbf::WorkArea* area = dbf::currentArea();
    EXPECT_TRUE(area->createTag(tag, key, {}, false));
    // A freshly created tag is the table's only one, so it has number 1. Tests that want to prove
    // that a routine picks the order by itself go back to order 0 afterwards.
    EXPECT_TRUE(area->setOrderNumber(1));
    return area;
  }
};

TEST_F(DocumentRoutinesTest, NumberWidths) {
  EXPECT_EQ(frame::NLENNUMFACCLI(), 9);
  struct Case {
    const char* kind;
    int width;
  } kinds[] = {{" 5", 9}, {" 6", 9}, {" 1", 7}, {"16", 7}, {"", 7}};
  // Kinds " 5" and " 6" get the wider number of 9 digits, and the other three, the empty kind
  // included, get 7. The width matters because the number is padded to it inside a key, so a wrong
  // width makes a search miss.
  for (const Case& c : kinds) EXPECT_EQ(frame::NLENNUMFACIMPRDOC(c.kind), c.width) << c.kind;
  EXPECT_EQ(frame::NLENNUMTICKETS(), 9);
  EXPECT_EQ(frame::NLENNUMTICKETS(1), 9);
  EXPECT_EQ(frame::NLENNUMTICKETS(2), 0);
}

class AdvanceTest : public DocumentRoutinesTest {
 protected:
  void SetUp() override {
    DocumentRoutinesTest::SetUp();
    ASSERT_TRUE(fixtures::makeTable(path("Articulo.dbf"), {{"CREF", 'C', 6, 0}, {"LANTICIPO", 'L', 1, 0}},
                                    {{Value("NORMAL"), Value(false)}, {Value("ANTICI"), Value(true)}}));
    area = openWithTag("Articulo", "REF", "CREF");
    // Natural order and record 2 are a position that a search cannot leave in place by chance:
    // finding NORMAL goes through the tag and lands on record 1. The routine therefore has to put
    // both back.
    ASSERT_TRUE(area->setOrderNumber(0));
    ASSERT_TRUE(area->goTo(2));
  }
  dbf::WorkArea* area = nullptr;
};

TEST_F(AdvanceTest, FlagOfTheArticleWithOrderAndRecordKept) {
  EXPECT_TRUE(frame::LANTICIPO(Value("ANTICI"), "Articulo"));
  EXPECT_FALSE(frame::LANTICIPO(Value("NORMAL"), "Articulo"));
  // An unknown article and an alias that is not open both answer false, just as an article without
  // the flag does, so callers cannot tell these cases apart by the result.
  EXPECT_FALSE(frame::LANTICIPO(Value("NADA"), "Articulo"));
  EXPECT_FALSE(frame::LANTICIPO(Value("ANTICI"), "NoAbierto"));
  EXPECT_EQ(area->recNo(), 2u);
  EXPECT_EQ(area->orderNumber(), 0);
}

TEST_F(AdvanceTest, MessagesOfTheAdvanceTest) {
  auto handler = acceptAll();
  // The fourth argument tells which kind is unwelcome: true reports an article that is an advance,
  // false one that is not. The fifth adds the sentence about customer documents. The result is
  // still the article's flag, whether or not a message appears.
  EXPECT_TRUE(frame::LANTICIPO(Value("ANTICI"), "Articulo", true, true));
  EXPECT_TRUE(frame::LANTICIPO(Value("ANTICI"), "Articulo", true, true, true));
  EXPECT_FALSE(frame::LANTICIPO(Value("NADA"), "Articulo", true, false));
  EXPECT_FALSE(frame::LANTICIPO(Value("NORMAL"), "Articulo", true, true));   // no advance, none refused
  EXPECT_TRUE(frame::LANTICIPO(Value("ANTICI"), "Articulo", true, false));   // an advance where wanted
  // Five calls give three messages, because the last two articles are of the kind wanted. The
  // entries of seen therefore belong to the first three calls, in their order.
  ASSERT_EQ(seen.size(), 3u);
  for (const auto& s : seen) EXPECT_EQ(s.title, "Atención !");
  EXPECT_EQ(seen[0].text, "El artículo es un anticipo.");
  EXPECT_EQ(seen[1].text,
            shown("El artículo es un anticipo.\n\rSólo se pueden introducir anticipos\n\ren documentos de clientes"));
  EXPECT_EQ(seen[2].text, "artículo no es un anticipo.");

  // Emptied so that entry 0 is the message of the next call, in which the registered function's
  // word takes the place of "artículo".
  seen.clear();
  base::registerFunction("TXT_ARTICUL", base::Effects::None, [](base::Args) { return Value("producto"); });
  EXPECT_TRUE(frame::LANTICIPO(Value("ANTICI"), "Articulo", true, true));
  EXPECT_EQ(seen.at(0).text, "El producto es un anticipo.");
}

TEST_F(DocumentRoutinesTest, HeaderLinesBySeriesNumberAndCounter) {
  const std::vector<dbf::FieldSpec> header = {{"CSERIE", 'C', 1, 0}, {"NNUMFAC", 'N', 9, 0}, {"CCONTADOR", 'C', 2, 0}};
  std::vector<dbf::FieldSpec> supplierHeader = header;
  supplierHeader.push_back({"CCODPRO", 'C', 6, 0});
  ASSERT_TRUE(fixtures::makeTable(path("FacCliT.dbf"), header, {{Value("A"), Value(12), Value(" 1")}}));
  ASSERT_TRUE(fixtures::makeTable(path("FacProT.dbf"), supplierHeader, {{Value("A"), Value(12), Value(" 1")}}));
  // The key is series, padded number and counter: "A", then 12 in 7 places, then " 1", 10
  // characters in all. With a number of 9 places it would fill the 12 of the field, so the same
  // invoice looked up as a customer's finds nothing.
  ASSERT_TRUE(fixtures::makeTable(path("Lineas.dbf"), {{"CCLAVE", 'C', 12, 0}},
                                  {{Value("A     12 1")}}));  // width 7: a supplier's lines
  ASSERT_TRUE(frame::LNETUSE(path("FacCliT")));
  ASSERT_TRUE(frame::LNETUSE(path("FacProT")));
  openWithTag("Lineas", "CLAVE", "CCLAVE");
  // Both headers hold the same series, number and counter. They differ in the table's name and the
  // CCODPRO field, so the opposite answers come from the width used for the key.
  EXPECT_TRUE(frame::LMATRIZ("FacProT", "Lineas"));
  EXPECT_FALSE(frame::LMATRIZ("FacCliT", "Lineas"));
  EXPECT_FALSE(frame::LMATRIZ("FacCliT", "NoAbierto"));
}

TEST_F(DocumentRoutinesTest, LatestDueDateOfAnInvoicesReceipts) {
  ASSERT_TRUE(fixtures::makeTable(
      path("Recibos.dbf"), {{"CSERIE", 'C', 1, 0}, {"NNUMFAC", 'N', 9, 0}, {"DFECVCTO", 'D', 8, 0}},
      {{Value("A"), Value(5), Value(makeDate(2011, 3, 1))},
       {Value("A"), Value(5), Value(makeDate(2011, 5, 1))},
       {Value("A"), Value(5), Value(makeDate(2011, 4, 1))},
       {Value("A"), Value(6), Value(makeDate(2012, 1, 1))},
       {Value("B"), Value(5), Value(makeDate(2013, 1, 1))}}));
  // The key puts the number in 9 places after the series, so the receipts of A 5 stand together in
  // the order, apart from those of A 6 and B 5.
  dbf::WorkArea* area = openWithTag("Recibos", "NUMERO", "CSERIE + STR(NNUMFAC, 9)");
  ASSERT_TRUE(area->setOrderNumber(0));
  ASSERT_TRUE(area->goTo(4));
  // The latest date of A 5 is in the second of its three records, so taking the first or the last
  // one would fail. The later dates of 2012 and 2013 belong to other invoices and must not count.
  EXPECT_EQ(frame::DBUSCARRECIBOCONFECHAVENCIMIENTOMAYOR("Recibos", "A", 5), makeDate(2011, 5, 1));
  // An invoice without receipts gives an empty date, which callers have to expect.
  EXPECT_EQ(frame::DBUSCARRECIBOCONFECHAVENCIMIENTOMAYOR("Recibos", "A", 7), base::Date{});
  EXPECT_EQ(area->recNo(), 4u);
  EXPECT_EQ(area->orderNumber(), 0);
}

TEST_F(DocumentRoutinesTest, RecordCopyByPositionWithTheStamp) {
  frame::CCODUSER("07");
  ASSERT_TRUE(fixtures::makeTable(path("Origen.dbf"), {{"A", 'C', 3, 0}, {"B", 'N', 4, 0}},
                                  {{Value("uno"), Value(1)}, {Value("dos"), Value(2)}}));
  ASSERT_TRUE(fixtures::makeTable(path("Destino.dbf"),
                                  {{"X", 'C', 3, 0}, {"Y", 'N', 4, 0}, {"CUSRTMSTMP", 'C', 2, 0}, {"CTIMESTAMP", 'C', 19, 0}},
                                  {{Value("")}}));
  ASSERT_TRUE(frame::LNETUSE(path("Origen"), false, 1, "Origen"));
  // The copy takes the record the source area stands on, so it is moved off the first one to show
  // that "dos" and not "uno" arrives.
  ASSERT_TRUE(dbf::currentArea()->goTo(2));
  // Opened last, and so the current area, which is where RECCOPY writes. The source is named by
  // its alias.
  ASSERT_TRUE(frame::LNETUSE(path("Destino"), true));
  EXPECT_TRUE(frame::RECCOPY("Origen"));
  dbf::WorkArea* to = dbf::currentArea();
  // Fields A and B arrive in X and Y: position decides, not the name. The third field has no
  // partner in the source, and its "07" is the user code set at the start.
  EXPECT_EQ(to->fieldGet(1).text(), "dos");
  EXPECT_EQ(to->fieldGet(2).number(), 2);
  EXPECT_EQ(to->fieldGet(3).text(), "07");
}

TEST_F(DocumentRoutinesTest, ColumnSearchIsExact) {
  // The second row is no array and the fourth has one column only. Searches that pass them must
  // skip them instead of reading a column that is not there.
  const Value rows = Value::makeArray({Value::makeArray({Value("A"), Value(1)}), Value("not a row"),
                                       Value::makeArray({Value("AB"), Value(2)}), Value::makeArray({Value("x")})});
  // Rows and columns count from 1, and 0 means not found. "AB" must pass over the "A" of row 1,
  // and further down the text "2" does not match the number 2.
  EXPECT_EQ(frame::ASCANCOL(rows, Value("AB"), 1), 3);
  EXPECT_EQ(frame::ASCANCOL(rows, Value("A"), 1), 1);
  EXPECT_EQ(frame::ASCANCOL(rows, Value(2), 2), 3);
  EXPECT_EQ(frame::ASCANCOL(rows, Value("2"), 2), 0);
  EXPECT_EQ(frame::ASCANCOL(rows, Value("Z"), 1), 0);
  EXPECT_EQ(frame::ASCANCOL(Value(), Value("A"), 1), 0);
  EXPECT_EQ(frame::FILEVERCONT(), "");
}

TEST_F(DocumentRoutinesTest, ImagesFolderOfTheCompanyIsCreated) {
  ASSERT_TRUE(os::makeFolders(path("QZ/EXE")));
  // The images folder is worked out from the current directory: one level up from EXE, then into
  // the company's DBF folder. The code is filled to two digits, so 3 gives DBF03.
  ASSERT_TRUE(os::setCurrentDirectory(path("QZ/EXE")));
  const std::string images = frame::CPATHIMAGES(Value("3"));
  EXPECT_EQ(images, os::systemPath(path("QZ")) + "\\DBF03\\IMAGES\\");
  EXPECT_TRUE(os::folderExists(images));
  // Without an argument the company code comes from this registered function.
  base::registerFunction("CCODEMPRESA", base::Effects::None, [](base::Args) { return Value("12"); });
  EXPECT_EQ(frame::CPATHIMAGES(), os::systemPath(path("QZ")) + "\\DBF12\\IMAGES\\");
}

TEST_F(DocumentRoutinesTest, TheProgramsFolderWithoutItsBackslash) {
  os::setProgramFolder(folder.path());
  EXPECT_EQ(frame::CURDIRS(), os::systemPath(folder.path()));
  os::setProgramFolder({});
}

TEST_F(DocumentRoutinesTest, CorruptLeadingRecordsAreDeleted) {
  ASSERT_TRUE(fixtures::makeTable(path("Lotes.dbf"), {{"CCODIGO", 'C', 3, 0}, {"NNUM", 'N', 4, 0}},
                                  {{Value("C"), Value(3)}, {Value("A"), Value(0)}, {Value("B"), Value(0)},
                                   {Value("D"), Value(0)}}));
  // In record order C comes first and would stop the deletion at once. The order by CCODIGO is A,
  // B, C, D, so records 2 and 3 are the ones to go.
  EXPECT_TRUE(frame::BORRACORRUPTOS(dir(), "Lotes", "CODIGO", "CCODIGO", "NNUM"));
  EXPECT_EQ(dbf::currentArea(), nullptr);
  ASSERT_TRUE(frame::LNETUSE(path("Lotes"), true));
  dbf::WorkArea* area = dbf::currentArea();
  std::vector<std::string> kept;
  // The loop visits the four records by number and asks each for its deletion mark, so the deleted
  // ones must not be hidden here.
  base::settings().deleted = false;
  for (std::uint32_t r = 1; r <= 4; ++r) {
    ASSERT_TRUE(area->goTo(r));
    if (!area->deleted()) kept.push_back(base::allTrim(area->fieldGet(1).text()));
  }
  // A and B lead the order with 0; C stops the deletion, so D stays although it has 0 too.
  EXPECT_EQ(kept, (std::vector<std::string>{"C", "D"}));
}

TEST_F(DocumentRoutinesTest, CorruptRecordsEndAlsoWhenDeletedOnesAreShown) {
  base::settings().deleted = false;
  ASSERT_TRUE(fixtures::makeTable(path("Lotes.dbf"), {{"CCODIGO", 'C', 3, 0}, {"NNUM", 'N', 4, 0}},
                                  {{Value("A"), Value(0)}, {Value("B"), Value(0)}}));
  // With deleted records visible, a deleted A still leads the order. A loop that waits for it to
  // disappear would never end, so the point here is that the call returns.
  EXPECT_TRUE(frame::BORRACORRUPTOS(dir(), "Lotes", "CODIGO", "CCODIGO", "NNUM"));
}

TEST_F(DocumentRoutinesTest, CorruptRecordsOfATableThatDoesNotOpen) {
  auto handler = acceptAll();
  EXPECT_FALSE(frame::BORRACORRUPTOS(dir(), "NoExiste", "CODIGO", "CCODIGO", "NNUM"));
}

TEST_F(DocumentRoutinesTest, HeaderAgreesWithTheFileSize) {
  ASSERT_TRUE(fixtures::makeTable(path("Uno.dbf"), {{"A", 'C', 10, 0}}, {{Value("x")}, {Value("y")}}));
  EXPECT_TRUE(frame::LCHKRECCOUNTFILE(path("Uno.dbf")));
  const std::string bytes = fixtures::readBytes(path("Uno.dbf"));
  struct Case {
    const char* id;
    std::int64_t offset;
    unsigned char value;
    bool agrees;
  } cases[] = {
      {"count one more", 4, 3, false},
      {"count one less", 4, 1, false},
      {"record length 0", 10, 0, false},
      {"record length 0 high byte too", 11, 0, true},  // 11 is already 0: nothing changes
  };
  for (const Case& c : cases) {
    // Each case starts from the intact bytes again, so the patches do not add up.
    fixtures::writeBytes(path("Copia.dbf"), bytes);
    fixtures::patchByte(path("Copia.dbf"), c.offset, c.value);
    EXPECT_EQ(frame::LCHKRECCOUNTFILE(path("Copia.dbf")), c.agrees) << c.id;
  }
  // A record cut off at the end of the file.
  fixtures::writeBytes(path("Corta.dbf"), bytes.substr(0, bytes.size() - 5));
  EXPECT_FALSE(frame::LCHKRECCOUNTFILE(path("Corta.dbf")));
  // Three bytes are less than the 32 of a table header, so there is no count to compare.
  fixtures::writeBytes(path("Mini.dbf"), "abc");
  EXPECT_FALSE(frame::LCHKRECCOUNTFILE(path("Mini.dbf")));
  EXPECT_FALSE(frame::LCHKRECCOUNTFILE(path("NoExiste.dbf")));
}

}  // namespace
