// The point-of-sale step over small company folders: the accumulated stock figures, the invoiced
// delivery notes, the client risk, a point-of-sale origin's tickets rebuilt, the 340 marking of
// accounting entries, and the image paths and remembered folders.
#include <map>

#include "base/date.h"
#include "base/text.h"
#include "dbf/workarea.h"
#include "fixtures/tables.h"
#include "frame/config_paths.h"
#include "frame/currency.h"
#include "frame/netuse.h"
#include "frame/startup_settings.h"
#include "os/file.h"
#include "os/save_file.h"
#include "update2011/accumulated_figures.h"
#include "update2011/image_paths.h"
#include "update2011/point_of_sale_step.h"
#include "update_test_support.h"

namespace update2011 {

using namespace update;
namespace {

using base::Value;
using fixtures::Row;

// Short builders for field specs: name, type letter, width and decimals. N defaults to 12 wide
// with 2 decimals, so document numbers and type codes must pass their own width and 0 decimals.
dbf::FieldSpec C(const char* n, int w) { return {n, 'C', w, 0}; }
dbf::FieldSpec N(const char* n, int w = 12, int d = 2) { return {n, 'N', w, d}; }
dbf::FieldSpec L(const char* n) { return {n, 'L', 1, 0}; }
dbf::FieldSpec D(const char* n) { return {n, 'D', 8, 0}; }
// Placeholder for a cell left unset in the middle of a row. Cells are matched to fields by
// position, so a gap needs it, while cells at the end of a row can simply be left off.
const Value nil;

// Gives a test an empty destination company (DBF01) and an empty origin company (ORIGEN) in the
// test's own folder. Tests write small tables there, run one part of the step on the folder, then
// reopen the tables and compare whole columns in record order.
class PointOfSaleStepTest : public testing::UpdateTest {
 protected:
  void SetUp() override {
    UpdateTest::SetUp();
    // A fatal failure in SetUp keeps the test body from running, so no test works on a folder that
    // could not be made.
    ASSERT_TRUE(os::makeFolders(path("DBF01")));
    ASSERT_TRUE(os::makeFolders(path("ORIGEN")));
    runSetUp().originGeneration = kGenerationWindowsMenu;
  }
  // The trailing backslash belongs to the value: table names are appended straight after it, here
  // and in the calls under test.
  std::string company() const { return path("DBF01") + "\\"; }
  std::string originCompany() const { return path("ORIGEN") + "\\"; }
  void make(const char* table, const std::vector<dbf::FieldSpec>& fields, const std::vector<Row>& rows = {}) {
    // The assertion leaves only this helper when it fails. The test is marked as failed, but its
    // next statements still run.
    ASSERT_TRUE(fixtures::makeTable(company() + table + ".dbf", fields, rows));
  }
  void makeOrigin(const char* table, const std::vector<dbf::FieldSpec>& fields, const std::vector<Row>& rows = {}) {
    ASSERT_TRUE(fixtures::makeTable(originCompany() + table + ".dbf", fields, rows));
  }
  // The value of a field of each record of a company table, in natural order.
  std::vector<Value> column(const char* table, const char* field) {
    std::vector<Value> values;
    // A table that cannot be opened gives an empty list and no failure of its own. The caller
    // notices it only as a wrong size, which is why some tests assert the size before indexing.
    if (!dbf::useTable(company() + table, dbf::UseOptions{"LEIDA", false, true})) return values;
    dbf::WorkArea* area = dbf::areaOf("LEIDA");
    for (area->goTop(); !area->eof(); area->skip()) {
      // A new Value for each record: a read that fails leaves it unset instead of repeating the
      // previous record's value, and the list still has one entry per record.
      Value v;
      (void)area->fieldGet(field, v);
      values.push_back(v);
    }
    // Closing frees the alias LEIDA, which the next call opens again; tests call this several
    // times in a row.
    dbf::closeArea(area->number());
    return values;
  }
  std::vector<double> numbers(const char* table, const char* field) {
    std::vector<double> out;
    // -999 is a figure no test expects, so an unset or non-numeric field shows up as a mismatch
    // rather than passing for zero.
    for (const Value& v : column(table, field)) out.push_back(v.numberOr(-999));
    return out;
  }
  std::vector<std::string> texts(const char* table, const char* field) {
    std::vector<std::string> out;
    // Character fields are padded with blanks to their width, so they are trimmed before
    // comparing. A value that is not text becomes "?" and cannot be confused with an empty field.
    for (const Value& v : column(table, field)) out.push_back(base::trim(v.textOr("?")));
    return out;
  }
};

// ---- Accumulated stock figures ------------------------------------------------------------------

TEST_F(PointOfSaleStepTest, AccumulatedStockFiguresComeFromEveryKindOfDocument) {
  // A and IDLE start with old figures (9 and 7) to prove that the totals are rebuilt from zero and
  // not added to. IDLE appears in no document and must end at 0 in all four fields.
  make("Articulo", {C("cRef", 10), L("lKit"), N("nPendRec"), N("nPendSer"), N("nEntAcu"), N("nSalAcu")},
       {{Value("A"), Value(false), Value(9.0), Value(9.0), Value(9.0), Value(9.0)},
        {Value("KIT"), Value(true)},
        {Value("C1"), Value(false)},
        {Value("C2"), Value(false)},
        {Value("T"), Value(false)},
        {Value("IDLE"), Value(false), Value(7.0), Value(7.0), Value(7.0), Value(7.0)}});
  // One KIT is 2 of C1 and 3 of C2. Whatever is sold or pending as KIT must be multiplied out to
  // these two and leave KIT itself at 0.
  make("Kits", {C("cRef", 10), C("cRefComp", 10), N("nCantidad")},
       {{Value("KIT"), Value("C1"), Value(2.0)}, {Value("KIT"), Value("C2"), Value(3.0)}});
  // The second line of A has more delivered than ordered (1 against 5). It counts as 0 and not as
  // -4, so the pending figure is 6 and not 2. The line without a reference is ignored.
  make("PedProL", {C("cRef", 10), N("nCanPed"), N("nCanEnt")},
       {{Value("A"), Value(10.0), Value(4.0)}, {Value("A"), Value(1.0), Value(5.0)}, {Value(""), Value(8.0), Value(0.0)}});
  // KIT has 5 - 2 = 3 units pending, which become 3 x 2 = 6 for C1 and 3 x 3 = 9 for C2.
  make("PedCliL", {C("cRef", 10), N("nCanPed"), N("nCanEnt")},
       {{Value("KIT"), Value(5.0), Value(2.0)}, {Value("A"), Value(2.0), Value(1.0)}});
  make("AlbProL", {C("cRef", 10), N("nCanEnt")}, {{Value("A"), Value(3.0)}});
  // Only the closed production counts as an entry; the 50 of the open one must not appear.
  make("CabProd", {C("cRef", 10), L("lCerrada"), N("nCantidad")},
       {{Value("A"), Value(true), Value(2.0)}, {Value("A"), Value(false), Value(50.0)}});
  // Lines carry just series and number, so the header decides whether they count. Only the first
  // does: the second is of series R and the third is of type 2. The large 100s on their lines
  // would make a wrong choice obvious.
  make("FacProT", {C("cSerie", 1), N("nNumFac", 9, 0), N("nTipoFac", 1, 0)},
       {{Value("A"), Value(1.0), Value(1.0)}, {Value("R"), Value(2.0), Value(1.0)}, {Value("A"), Value(3.0), Value(2.0)}});
  make("FacProL", {C("cSerie", 1), N("nNumFac", 9, 0), C("cRef", 10), N("nCanEnt")},
       {{Value("A"), Value(1.0), Value("A"), Value(5.0)},
        {Value("R"), Value(2.0), Value("A"), Value(100.0)},
        {Value("A"), Value(3.0), Value("A"), Value(100.0)}});
  // The two valued movements of reason R go to entries, E adding 4 and S taking away 1. The third
  // is not valued but has lMovAddEmp set, so its 2 go to exits. The last has both flags set and is
  // still left out, because its reason is V.
  make("HistMovi", {C("cProducto", 10), C("cTipo", 1), C("cMotivo", 1), L("lValorada"), L("lMovAddEmp"), N("nCantidad")},
       {{Value("A"), Value("E"), Value("R"), Value(true), Value(false), Value(4.0)},
        {Value("A"), Value("S"), Value("R"), Value(true), Value(false), Value(1.0)},
        {Value("A"), Value("S"), Value("R"), Value(false), Value(true), Value(2.0)},
        {Value("A"), Value("E"), Value("V"), Value(true), Value(true), Value(100.0)}});
  // The delivered KIT puts 2 on C1 and 3 on C2. The KIT ticket below adds the same again, which
  // gives their exits of 4 and 6.
  make("AlbCliL", {C("cRef", 10), N("nCanEnt")}, {{Value("A"), Value(1.0)}, {Value("KIT"), Value(1.0)}});
  // Three invoices share the number 1, so only the series tells them apart: A adds its 3, C takes
  // away its 1 and R is ignored.
  make("FacCliT", {C("cSerie", 1), N("nNumFac", 9, 0), N("nTipoFac", 1, 0)},
       {{Value("A"), Value(1.0), Value(1.0)}, {Value("C"), Value(1.0), Value(1.0)}, {Value("R"), Value(1.0), Value(1.0)}});
  make("FacCliL", {C("cSerie", 1), N("nNumFac", 9, 0), C("cRef", 10), N("nCanEnt")},
       {{Value("A"), Value(1.0), Value("A"), Value(3.0)},
        {Value("C"), Value(1.0), Value("A"), Value(1.0)},
        {Value("R"), Value(1.0), Value("A"), Value(100.0)}});
  // Ticket lines add straight to the exits, with no header looked up: T gets 2 + 3 = 5.
  make("HTicketL", {C("cRef", 10), N("nCant")}, {{Value("T"), Value(2.0)}, {Value("T"), Value(3.0)}, {Value("KIT"), Value(1.0)}});

  ASSERT_TRUE(accumulateStockFigures(company()));

  // Expected figures in the record order of Articulo, since the check below pairs them by index.
  struct Case {
    const char* ref;
    double pendRec, pendSer, entAcu, salAcu;
  };
  // A: order 10-4; pending service 2-1; entries 3 (delivery) + 2 (closed production) + 5 (invoice of
  // type 1) + 4 - 1 (valued movements); exits 2 (movement added) + 1 (delivery) + 3 - 1 (invoice A,
  // credit note C). Kit sales and pending service land on the components: C1 x2, C2 x3.
  const Case cases[] = {
      {"A", 6, 1, 13, 5}, {"KIT", 0, 0, 0, 0}, {"C1", 0, 6, 0, 4}, {"C2", 0, 9, 0, 6}, {"T", 0, 0, 0, 5}, {"IDLE", 0, 0, 0, 0},
  };
  const std::vector<std::string> refs = texts("Articulo", "cRef");
  const std::vector<double> pendRec = numbers("Articulo", "nPendRec"), pendSer = numbers("Articulo", "nPendSer"),
                            entAcu = numbers("Articulo", "nEntAcu"), salAcu = numbers("Articulo", "nSalAcu");
  // Fatal on purpose: the loop indexes cases by record, so a different record count must stop
  // here.
  ASSERT_EQ(refs.size(), std::size(cases));
  for (std::size_t i = 0; i < refs.size(); ++i) {
    // Adds the article's reference to any failure reported inside this pass of the loop.
    SCOPED_TRACE(cases[i].ref);
    EXPECT_EQ(refs[i], cases[i].ref);
    EXPECT_DOUBLE_EQ(pendRec[i], cases[i].pendRec);
    EXPECT_DOUBLE_EQ(pendSer[i], cases[i].pendSer);
    EXPECT_DOUBLE_EQ(entAcu[i], cases[i].entAcu);
    EXPECT_DOUBLE_EQ(salAcu[i], cases[i].salAcu);
  }
}

TEST_F(PointOfSaleStepTest, ALineWithoutAReferenceCountsForNoArticleAndARepeatedReferenceForTheFirst) {
  // The first article has no reference, and the third has the same one as the second apart from a
  // blank and the letter case. The third's old 9s must be cleared although nothing is added to it.
  make("Articulo", {C("cRef", 10), L("lKit"), N("nPendRec"), N("nPendSer"), N("nEntAcu"), N("nSalAcu")},
       {{Value(""), Value(false)}, {Value("A"), Value(false)}, {Value(" a"), Value(false), Value(9.0), Value(9.0), Value(9.0), Value(9.0)}});
  make("Kits", {C("cRef", 10), C("cRefComp", 10), N("nCantidad")});
  // "a " must find the article "A": the comparison ignores outer blanks and case. Its 3 - 1 = 2 go
  // to the first match only.
  make("PedProL", {C("cRef", 10), N("nCanPed"), N("nCanEnt")}, {{Value(""), Value(10.0), Value(0.0)}, {Value("a "), Value(3.0), Value(1.0)}});
  make("PedCliL", {C("cRef", 10), N("nCanPed"), N("nCanEnt")}, {{Value(""), Value(5.0), Value(0.0)}});
  make("AlbProL", {C("cRef", 10), N("nCanEnt")}, {{Value(""), Value(4.0)}, {Value("A"), Value(1.0)}});
  make("CabProd", {C("cRef", 10), L("lCerrada"), N("nCantidad")}, {{Value(""), Value(true), Value(6.0)}});
  // The invoice is of series A and type 1, a kind that counts, so its 7 units are dropped only
  // because the line has no reference. The client invoice below is set up the same way.
  make("FacProT", {C("cSerie", 1), N("nNumFac", 9, 0), N("nTipoFac", 1, 0)}, {{Value("A"), Value(1.0), Value(1.0)}});
  make("FacProL", {C("cSerie", 1), N("nNumFac", 9, 0), C("cRef", 10), N("nCanEnt")}, {{Value("A"), Value(1.0), Value(""), Value(7.0)}});
  // A valued movement is counted by its product whatever it is: one without a product goes to the
  // article without a reference.
  make("HistMovi", {C("cProducto", 10), C("cTipo", 1), C("cMotivo", 1), L("lValorada"), L("lMovAddEmp"), N("nCantidad")},
       {{Value(""), Value("E"), Value("R"), Value(true), Value(false), Value(5.0)}});
  make("AlbCliL", {C("cRef", 10), N("nCanEnt")}, {{Value(""), Value(8.0)}});
  make("FacCliT", {C("cSerie", 1), N("nNumFac", 9, 0), N("nTipoFac", 1, 0)}, {{Value("A"), Value(1.0), Value(1.0)}});
  make("FacCliL", {C("cSerie", 1), N("nNumFac", 9, 0), C("cRef", 10), N("nCanEnt")}, {{Value("A"), Value(1.0), Value(""), Value(9.0)}});
  make("HTicketL", {C("cRef", 10), N("nCant")}, {{Value(""), Value(2.0)}});

  ASSERT_TRUE(accumulateStockFigures(company()));

  struct Case {
    const char* ref;
    double pendRec, pendSer, entAcu, salAcu;
  };
  // The article without a reference gets just the 5 of the valued movement. The 10, 5, 4, 6, 7, 8,
  // 9 and 2 of the other documents without a reference reach nobody.
  const Case cases[] = {{"", 0, 0, 5, 0}, {"A", 2, 0, 1, 0}, {" a", 0, 0, 0, 0}};
  const std::vector<std::string> refs = texts("Articulo", "cRef");
  const std::vector<double> pendRec = numbers("Articulo", "nPendRec"), pendSer = numbers("Articulo", "nPendSer"),
                            entAcu = numbers("Articulo", "nEntAcu"), salAcu = numbers("Articulo", "nSalAcu");
  ASSERT_EQ(refs.size(), std::size(cases));
  for (std::size_t i = 0; i < refs.size(); ++i) {
    SCOPED_TRACE(cases[i].ref);
    EXPECT_DOUBLE_EQ(pendRec[i], cases[i].pendRec);
    EXPECT_DOUBLE_EQ(pendSer[i], cases[i].pendSer);
    EXPECT_DOUBLE_EQ(entAcu[i], cases[i].entAcu);
    EXPECT_DOUBLE_EQ(salAcu[i], cases[i].salAcu);
  }
}

// ---- Invoiced delivery notes --------------------------------------------------------------------

TEST_F(PointOfSaleStepTest, InvoicesOfOneOrSeveralDeliveryNotesAreWrittenOnThem) {
  // Five delivery notes, 3 to 7, with cFactura unset, so whatever it holds afterwards was written
  // by the call.
  make("AlbCliT", {N("nNumAlb", 9, 0), C("cFactura", 10)},
       {{Value(3.0)}, {Value(4.0)}, {Value(5.0)}, {Value(6.0)}, {Value(7.0)}});
  // An invoice of type 2 names its single delivery note in the header (A 7 for note 3). One of
  // type 3 names its notes in its lines. Type 1 marks nothing although it carries note 6, and a
  // type 2 with note 0 has nothing to mark.
  make("FacCliT", {C("cSerie", 1), N("nNumFac", 9, 0), N("nTipoFac", 1, 0), N("nNumAlb", 9, 0)},
       {{Value("A"), Value(7.0), Value(2.0), Value(3.0)},
        {Value("B"), Value(12.0), Value(3.0), Value(0.0)},
        {Value("A"), Value(8.0), Value(1.0), Value(6.0)},
        {Value("A"), Value(9.0), Value(2.0), Value(0.0)}});
  // Only lines with lControl set name a delivery note, so B 12 marks notes 4 and 5 but not 7. The
  // last line has the flag set and is still ignored, because A 8 is of type 1.
  make("FacCliL", {C("cSerie", 1), N("nNumFac", 9, 0), L("lControl"), N("nNumAlb", 9, 0)},
       {{Value("B"), Value(12.0), Value(true), Value(4.0)},
        {Value("B"), Value(12.0), Value(false), Value(7.0)},
        {Value("B"), Value(12.0), Value(true), Value(5.0)},
        {Value("A"), Value(8.0), Value(true), Value(7.0)}});

  ASSERT_TRUE(markInvoicedDeliveryNotes(company()));

  // The mark is the series followed by the number right-aligned in nine places, which fills the
  // ten characters of cFactura exactly.
  EXPECT_EQ(texts("AlbCliT", "cFactura"),
            (std::vector<std::string>{"A        7", "B       12", "B       12", "", ""}));
}

// ---- Client risk --------------------------------------------------------------------------------

class ClientRiskTest : public PointOfSaleStepTest {
 protected:
  void SetUp() override {
    // Must come first: it makes the company folder that the tables below are written into.
    PointOfSaleStepTest::SetUp();
    // Old figures of 55 again show that the risk is recomputed and not added to. Client 3 has no
    // documents and must drop to 0.
    make("Clientes", {C("cCodCli", 6), N("nRiesgoAlc"), N("nMorosos")},
         {{Value("000001"), Value(55.0), Value(55.0)}, {Value("000002"), Value(55.0)}, {Value("000003"), Value(55.0), Value(55.0)}});
    make("Claves", {C("cCodDivEmp", 3), N("nDecRes", 1, 0), L("lIrpfAgr")}, {{Value("PTS"), Value(2.0), Value(false)}});
    make("Divisas", {C("cCodDiv", 3), L("lZonaEuro"), N("nTasaConv")});
    make("Ivas", {C("cTipoIva", 1), N("nPorcIva"), N("nPorcReq")},
         {{Value("G"), Value(21.0), Value(5.2)}, {Value("R"), Value(10.0), Value(1.4)}});
    // One layout serves both delivery-note and invoice headers, as the next one does for their
    // lines. Each row therefore leaves unset the number that is not its own, and a field added in
    // the middle would shift the cells of all of them.
    const std::vector<dbf::FieldSpec> head{C("cSerie", 1), N("nNumAlb", 9, 0), N("nNumFac", 9, 0), C("cCodCli", 6),
                                           C("cCodDiv", 3), N("nValDiv", 10, 4), L("lFacturado"), N("nDtoEsp"), N("nDPP"),
                                           N("nPortes"), N("nIvaPortes"), N("nTipoIva", 1, 0), N("nPorcIva"), L("lRecargo"),
                                           N("nIrpf"), N("nRecFinanc"), N("nTRecFin", 1, 0)};
    const std::vector<dbf::FieldSpec> line{C("cSerie", 1), N("nNumAlb", 9, 0), N("nNumFac", 9, 0), N("nCanEnt"), N("nPreUnit"),
                                           N("nDto"), N("nIva"), L("lSuplidos")};
    // Delivery note 1 of client 1: 30 + 2 x 10, less 10 % special discount, plus carriage 5 = 50.
    // Delivery note 2 is invoiced; delivery note 3 belongs to no client.
    make("AlbCliT", head,
         {{Value("A"), Value(1.0), nil, Value("000001"), Value("PTS"), Value(1.0), Value(false), Value(10.0), nil, Value(5.0)},
          {Value("A"), Value(2.0), nil, Value("000001"), Value("PTS"), Value(1.0), Value(true)},
          {Value("A"), Value(3.0), nil, Value("000009"), Value("PTS"), Value(1.0), Value(false)}});
    // These lines have no series while their headers have A, so they are matched by number alone.
    // The 1000s belong to the invoiced note and to the unknown client's note and must not reach
    // the risk.
    make("AlbCliL", line,
         {{nil, Value(1.0), nil, Value(1.0), Value(30.0)}, {nil, Value(1.0), nil, Value(2.0), Value(10.0)},
          {nil, Value(2.0), nil, Value(1.0), Value(1000.0)}, {nil, Value(3.0), nil, Value(1.0), Value(1000.0)}});
    // Credit note C 4 of client 1: 100 at 21 % and 40 at 10 %, VAT by rows: -(100 + 21) - (40 + 4),
    // carriage 100 at 21 % into its row: -(100 + 21); 3 of disbursements (as they are). Invoice A 5
    // does not count.
    make("FacCliT", head,
         {{Value("C"), nil, Value(4.0), Value("000001"), Value("PTS"), Value(1.0), nil, nil, nil, Value(100.0), Value(21.0),
           Value(1.0)},
          {Value("A"), nil, Value(5.0), Value("000001"), Value("PTS"), Value(1.0), nil, nil, nil, nil, nil, Value(1.0)}});
    // The rows are 2 x 50 at 21 %, 1 x 40 at 10 % and a disbursement of 3. The disbursement adds 3
    // instead of being negated, so the credit note comes to -286 + 3 = -283. The 999 of invoice A
    // 5 would stand out if it were counted.
    make("FacCliL", line,
         {{Value("C"), nil, Value(4.0), Value(2.0), Value(50.0), nil, Value(21.0)},
          {Value("C"), nil, Value(4.0), Value(1.0), Value(40.0), nil, Value(10.0)},
          {Value("C"), nil, Value(4.0), Value(1.0), Value(3.0), nil, Value(0.0), Value(true)},
          {Value("A"), nil, Value(5.0), Value(1.0), Value(999.0), nil, Value(21.0)}});
  }
  // Kept out of SetUp because each test brings its own receipts. An empty list still creates the
  // table with its fields.
  void receipts(const std::vector<Row>& rows) {
    make("Recibos", {C("cSerie", 1), C("cCodCli", 6), C("cCodDiv", 3), N("nValDiv", 10, 4), N("nImporte"), N("nEstado", 1, 0)}, rows);
  }
};

// State 3 raises both the risk and the unpaid figure, and state 2 counts for neither, so the 70
// disappears. The state 1 receipt of series C lowers the risk by 20. The receipt of client 000009,
// who is not in Clientes, is ignored.
TEST_F(ClientRiskTest, DeliveryNotesCreditNotesAndReceiptsMakeTheRisk) {
  receipts({{Value("A"), Value("000001"), Value("PTS"), Value(1.0), Value(100.0), Value(3.0)},
            {Value("A"), Value("000001"), Value("PTS"), Value(1.0), Value(70.0), Value(2.0)},
            {Value("C"), Value("000001"), Value("PTS"), Value(1.0), Value(20.0), Value(1.0)},
            {Value("A"), Value("000002"), Value("PTS"), Value(1.0), Value(100.0), Value(3.0)},
            {Value("A"), Value("000009"), Value("PTS"), Value(1.0), Value(100.0), Value(3.0)}});
  ASSERT_TRUE(recomputeClientRisk(company()));
  // Client 1: 50 (delivery note) - 283 (credit note) + 100 (returned receipt) - 20 (credit receipt).
  const std::vector<double> reached = numbers("Clientes", "nRiesgoAlc"), unpaid = numbers("Clientes", "nMorosos");
  // This comes to -153: a client with more credit than debt keeps a negative risk, with no floor
  // at zero.
  EXPECT_DOUBLE_EQ(reached[0], 50 - (121 + 44 + 121) + 3 + 100 - 20);
  EXPECT_DOUBLE_EQ(unpaid[0], 100);
  EXPECT_DOUBLE_EQ(reached[1], 100);
  EXPECT_DOUBLE_EQ(unpaid[1], 100);
  EXPECT_DOUBLE_EQ(reached[2], 0);
  EXPECT_DOUBLE_EQ(unpaid[2], 0);
}

// Same documents as SetUp and no receipts: with the flag set, the -283 of the credit note goes and
// only the 50 of delivery note 1 remains.
TEST_F(ClientRiskTest, AnOriginWithFontsLeavesCreditNotesOut) {
  runSetUp().releaseFlags["LVERFONTS"] = true;
  receipts({});
  ASSERT_TRUE(recomputeClientRisk(company()));
  EXPECT_DOUBLE_EQ(numbers("Clientes", "nRiesgoAlc")[0], 50);
}

// The settings' nDecRes is 0 after the configuration step for every origin; a euro company's risk
// keeps its cents all the same (the euro's two decimals), and a receipt's cents are not rounded away.
TEST_F(ClientRiskTest, AEuroCompanysRiskKeepsItsCents) {
  // Leaves the credit note of SetUp out, so that only the receipts below make the figure.
  runSetUp().releaseFlags["LVERFONTS"] = true;
  make("Claves", {C("cCodDivEmp", 3), N("nDecRes", 1, 0), L("lIrpfAgr")}, {{Value("EUR"), Value(0.0), Value(false)}});
  // The euro, with two decimals for totals, in the currency cache as the run loads it.
  make("DivOri", {C("cCodDiv", 3), N("nEntPrec", 2, 0), N("nDecPrec", 1, 0), N("nEntRes", 2, 0), N("nDecRes", 1, 0),
                  L("lZonaEuro"), N("nTasaConv")},
       {{Value("EUR"), Value(8.0), Value(2.0), Value(12.0), Value(2.0), Value(false), Value(0.0)}});
  // The table must be open under this alias while MASCARAS reads it into the cache. It can be
  // closed afterwards, because the recomputation uses the cache.
  ASSERT_TRUE(frame::openForReading(company() + "DivOri", "DivOri"));
  dbf::WorkArea* currencies = dbf::currentArea();
  EXPECT_TRUE(frame::MASCARAS("DivOri"));
  dbf::closeArea(currencies->number());
  // Replaces the delivery notes of SetUp with an empty table, so their 50 does not count. The rate
  // field is nValEuro here, as in the receipts that follow, instead of nValDiv.
  make("AlbCliT", {C("cSerie", 1), N("nNumAlb", 9, 0), C("cCodCli", 6), C("cCodDiv", 3), N("nValEuro", 16, 6), L("lFacturado")});
  make("Recibos", {C("cSerie", 1), C("cCodCli", 6), C("cCodDiv", 3), N("nValEuro", 16, 6), N("nImporte"), N("nEstado", 1, 0)},
       {{Value("A"), Value("000001"), Value("EUR"), Value(1.0), Value(22.54), Value(1.0)},
        {Value("A"), Value("000001"), Value("EUR"), Value(1.0), Value(20.0), Value(3.0)}});
  ASSERT_TRUE(recomputeClientRisk(company()));
  // 22.54 + 20 = 42.54. Rounding to the settings' zero decimals would turn the first receipt into
  // 23 and the total into 43.
  EXPECT_DOUBLE_EQ(numbers("Clientes", "nRiesgoAlc")[0], 42.54);
  // Only the state 3 receipt is unpaid; the one in state 1 counts for the risk alone.
  EXPECT_DOUBLE_EQ(numbers("Clientes", "nMorosos")[0], 20);
}

// ---- The 340 marking rule -----------------------------------------------------------------------

TEST_F(PointOfSaleStepTest, The340MarkingRule) {
  struct Case {
    const char* id;
    const char* contra;
    double factura, nfactick;
    const char* documento;
    const char* serie;
    bool marked;
  };
  // Each unmarked case differs from the first one in a single field, so a failure points at the
  // condition that broke. REGULARIZACI fills the 12 characters of CONTRA exactly. The ticket case
  // shows that a ticket number does as well as an invoice number.
  const Case cases[] = {
      {"invoice of series A", "4300001", 12, 0, "F12", "A", true},
      {"ticket of series Z", "4300001", 0, 7, "T7", "Z", true},
      {"series R and C", "4300001", 1, 0, "X", "R", true},
      {"series C", "4300001", 1, 0, "X", "C", true},
      {"no counterpart", "", 12, 0, "F12", "A", false},
      {"regularisation", "REGULARIZACI", 12, 0, "F12", "A", false},
      {"no invoice nor ticket", "4300001", 0, 0, "F12", "A", false},
      {"no document", "4300001", 12, 0, "", "A", false},
      {"series D", "4300001", 12, 0, "F12", "D", false},
      {"no series", "4300001", 12, 0, "F12", "", false},
  };
  std::vector<Row> rows;
  // The cells must keep the order of the fields in the table made next.
  for (const Case& c : cases) rows.push_back({Value(c.contra), Value(c.factura), Value(c.nfactick), Value(c.documento), Value(c.serie)});
  make("TempDia", {C("CONTRA", 12), N("FACTURA", 9, 0), N("NFACTICK", 9, 0), C("DOCUMENTO", 10), C("SERIE", 1), L("L340")}, rows);
  // Opened directly and not through column(), because the rule is asked about the record the work
  // area stands on.
  ASSERT_TRUE(dbf::useTable(company() + "TempDia", dbf::UseOptions{"T", false, true}));
  dbf::WorkArea* area = dbf::areaOf("T");
  area->goTop();
  // Cases and records advance together, so the skip below must run once for each case.
  for (const Case& c : cases) {
    EXPECT_EQ(meets340Marking(*area), c.marked) << c.id;
    area->skip();
  }
  dbf::closeArea(area->number());
}

TEST_F(PointOfSaleStepTest, PendingEntriesAreRefilledByPositionAndMarkedFor340) {
  // The same layout serves both folders, because the entries are copied by field position and not
  // by name.
  const std::vector<dbf::FieldSpec> fields{C("Asien", 6), D("Fecha"), C("CONTRA", 12), N("FACTURA", 9, 0), N("NFACTICK", 9, 0),
                                           C("DOCUMENTO", 10), C("SERIE", 1), L("L340")};
  make("TempDia", fields);
  // Both entries have an invoice, a document and series A, and L340 is unset. Only the counterpart
  // differs, so only the first may end up marked.
  makeOrigin("TempDia", fields,
             {{Value("1"), Value(base::makeDate(2010, 3, 1)), Value("4300001"), Value(5.0), Value(0.0), Value("F5"), Value("A")},
              {Value("2"), Value(base::makeDate(2010, 3, 2)), Value("REGULARIZACI"), Value(5.0), Value(0.0), Value("F5"), Value("A")}});
  runSetUp().releaseFlags["LVERMTRCA"] = true;
  // Held in a variable so that it lives until the test ends and covers the whole PROCESOS2 run.
  auto handler = acceptAll();
  // The destination company comes first and the origin second.
  PROCESOS2(company(), originCompany());
  EXPECT_EQ(texts("TempDia", "Asien"), (std::vector<std::string>{"1", "2"}));
  const std::vector<Value> marks = column("TempDia", "L340");
  ASSERT_EQ(marks.size(), 2u);
  // Each fallback is the opposite of what is expected, so a mark that was never written fails as
  // well.
  EXPECT_TRUE(marks[0].logicalOr(false));
  EXPECT_FALSE(marks[1].logicalOr(true));
}

// ---- A point-of-sale origin's tickets -----------------------------------------------------------

TEST_F(PointOfSaleStepTest, PointOfSaleTicketsAreRebuiltAsClosedTicketsWithTheirMovements) {
  // Makes the origin a point-of-sale one, whose ticket tables are converted into the destination's
  // different layout.
  runSetUp().originTpv = true;
  // The two lists are paired by position: 07 becomes E01 and 09 becomes E02. Employee 55, used by
  // ticket 30, is in neither.
  originEmployees().oldCodes = {"07", "09"};
  originEmployees().agents = {"E01", "E02"};
  runSetUp().releaseFlags["LVERCONFTAC"] = true;
  // The closing is dated a day after the tickets, so a closing date taken from the ticket by
  // mistake would be noticed.
  const base::Date closingDate = base::makeDate(2009, 5, 31);
  const base::Date day = base::makeDate(2009, 5, 30);
  // The closings are copied by position: the destination's fields stand where the origin's do.
  makeOrigin("Cierre", {D("dFecha"), N("nContador", 1, 0), C("cCodEmp", 2), N("nTickIni", 9, 0), N("nTickFin", 9, 0), L("lContab")},
             {{Value(closingDate), Value(1.0), Value("09"), Value(10.0), Value(20.0), Value(true)}});
  // The open tickets (TicketC) and the closed ones (HTicketC) share this layout. It has no series,
  // state, warehouse or closing fields, so the step has to supply them.
  const std::vector<dbf::FieldSpec> ticket{N("nNumTicket", 9, 0), D("dFecha"), C("cCodPago", 2), C("cCodEmp", 2), N("nDto"), N("nTotal"), N("nEntrega")};
  makeOrigin("TicketC", ticket, {{Value(57.0), Value(day), Value("CO"), Value("07"), nil, Value(12.5), Value(20.0)}});
  // Ticket 12 falls in the closing's range of 10 to 20 and has its employee, 09. Ticket 30 is
  // outside the range and its employee is unknown.
  makeOrigin("HTicketC", ticket,
             {{Value(12.0), Value(day), Value("CO"), Value("09"), nil, Value(8.0), Value(8.0)},
              {Value(30.0), Value(day), Value("CO"), Value("55"), nil, Value(3.0), Value(3.0)}});
  // The origin's tickets carry no warehouse of their own; this single setting is given to all
  // three.
  makeOrigin("TClaves", {C("cCodAlm", 3)}, {{Value("AL2")}});
  const std::vector<dbf::FieldSpec> line{N("nNumTicket", 9, 0), C("cCodBar", 13), C("cRef", 10), C("cTalla", 3), C("cDetalle", 20),
                                         N("nCant"), N("nPreUnit"), N("nDto"), N("nIva"), L("l3x2")};
  // A 3x2 line of three units, with a size that must land in cProp1. Ticket 30 gets no lines at
  // all, so the rebuilt line table has two records for three headers.
  makeOrigin("TicketL", line, {{Value(57.0), nil, Value("R1"), Value("M"), Value("Camisa"), Value(3.0), Value(5.0), nil, Value(16.0), Value(true)}});
  makeOrigin("HTicketL", line, {{Value(12.0), nil, Value("R2"), nil, Value("Pantalón"), Value(1.0), Value(8.0), nil, Value(16.0), Value(false)}});

  // The first six fields repeat the origin's order, as the copy by position needs, and the extra
  // ones follow. cCodEmp is one character wider so that it can hold an agent code such as E02.
  make("Cierre", {D("dFecha"), N("nContador", 1, 0), C("cCodEmp", 3), N("nTickIni", 9, 0), N("nTickFin", 9, 0), L("lContab"),
                  C("cSerie", 1), C("cUsuario", 2), C("cCodDiv", 3)});
  make("HTicketT", {C("cSerie", 1), N("nNumTicket", 9, 0), D("dFecha"), C("cCodPago", 2), C("cCodEmp", 3), N("nDto"), N("nTotal"),
                    N("nEntrega"), L("lPagado"), L("lContab"), C("cTime", 5), N("nEstado", 1, 0), C("cCodCaja", 3), C("cCodAlm", 3),
                    C("cUsuario", 2), C("cCodCli", 6), D("dFecCierre"), N("nContador", 1, 0), L("lCalcula"), C("cCodDiv", 3)});
  make("MovimT", {C("cSerie", 1), N("nNumTicket", 9, 0), D("dFecha"), C("cCodPago", 2), N("nTipo", 1, 0), N("nImporte"), L("lContab"),
                  L("lCerrado"), C("cCodCaja", 3), C("cUsuario", 2), D("dFecCierre"), N("nContador", 1, 0), N("nNumVale", 9, 0),
                  C("cNumDev", 10), N("nEntrega"), C("cCodDiv", 3)});
  make("HTicketL", {C("cSerie", 1), N("nNumTicket", 9, 0), C("cCodBar", 13), C("cRef", 10), C("cProp1", 3), C("cDetalle", 20),
                    N("nCant"), N("nPreUnit"), N("nDto"), N("nIva"), L("l3x2"), C("cCodEmp", 3), N("nComision"), N("nX", 2, 0),
                    N("nY", 2, 0), N("nPrecProm"), N("nDtoProm"), L("lLiquidada"), L("lRegalo"), D("dFecStock")});
  // Two different commissions, so that the line figures also prove that the right agent was found.
  make("Agentes", {C("cCodAge", 3), N("nComCliCon")}, {{Value("E01"), Value(4.0)}, {Value("E02"), Value(6.0)}});
  // The closings by cash register take the origin's closings too, and the comment tables take the
  // names of the origin's ticket headers.
  make("CierreCa", {C("cCodCaja", 3), D("DFecha"), N("nContador", 1, 0), L("lContab"), C("cCodEmp", 3), C("cSerie", 1),
                    C("cUsuario", 2), C("cCodDiv", 3)});
  make("TicketC", {C("cSerie", 1), N("nNumTicket", 9, 0), C("cComent", 60)});
  make("TicketL", {C("cSerie", 1), N("nNumTicket", 9, 0), C("cCodBar", 13), C("cRef", 10), C("cProp1", 3), C("cDetalle", 20),
                   N("nCant"), N("nPreUnit"), N("nDto"), N("nIva"), L("l3x2"), C("cCodEmp", 3), N("nComision"), N("nX", 2, 0),
                   N("nY", 2, 0), N("nPrecProm"), N("nDtoProm"), L("lLiquidada"), L("lRegalo"), D("dFecStock")});
  make("HTicketC", {C("cSerie", 1), N("nNumTicket", 9, 0), C("cComent", 60)});

  auto handler = acceptAll();
  PROCESOS2(company(), originCompany());

  // The closing's employee is translated as well: 09 becomes E02.
  EXPECT_EQ(texts("Cierre", "cCodEmp"), (std::vector<std::string>{"E02"}));
  EXPECT_EQ(texts("Cierre", "cSerie"), (std::vector<std::string>{"A"}));
  // The open ticket 57, then the closed ones 12 (inside the closing 10..20) and 30 (in no closing).
  EXPECT_EQ(numbers("HTicketT", "nNumTicket"), (std::vector<double>{57, 12, 30}));
  EXPECT_EQ(texts("HTicketT", "cSerie"), (std::vector<std::string>{"A", "A", "A"}));
  // The state follows the table a ticket came from and not a closing: 4 for the open one, 5 for
  // both historic ones, even for ticket 30, which is in no closing.
  EXPECT_EQ(numbers("HTicketT", "nEstado"), (std::vector<double>{4, 5, 5}));
  // 07 gives E01, 09 gives E02, and the unlisted 55 falls back to the first agent.
  EXPECT_EQ(texts("HTicketT", "cCodEmp"), (std::vector<std::string>{"E01", "E02", "E01"}));
  EXPECT_EQ(texts("HTicketT", "cCodAlm"), (std::vector<std::string>{"AL2", "AL2", "AL2"}));
  EXPECT_EQ(texts("HTicketT", "cTime"), (std::vector<std::string>{"00:00", "00:00", "00:00"}));
  // The origin's headers have no posted flag. Ticket 12 takes it from the closing it falls in,
  // together with the closing's date and counter; the others stay unposted.
  const std::vector<Value> posted = column("HTicketT", "lContab");
  EXPECT_FALSE(posted[0].logicalOr(true));
  EXPECT_TRUE(posted[1].logicalOr(false));
  EXPECT_FALSE(posted[2].logicalOr(true));
  const std::vector<Value> closedOn = column("HTicketT", "dFecCierre");
  EXPECT_TRUE(closedOn[0].dateOr({}).isEmpty());
  EXPECT_EQ(closedOn[1].dateOr({}), closingDate);
  EXPECT_EQ(numbers("HTicketT", "nContador"), (std::vector<double>{0, 1, 0}));

  // One movement for each ticket, in the same order. The amount is the ticket's total and not what
  // was handed over, so ticket 57 gives 12.5 and not 20.
  EXPECT_EQ(numbers("MovimT", "nNumTicket"), (std::vector<double>{57, 12, 30}));
  EXPECT_EQ(numbers("MovimT", "nImporte"), (std::vector<double>{12.5, 8, 3}));
  const std::vector<Value> closedMovement = column("MovimT", "lCerrado");
  EXPECT_FALSE(closedMovement[0].logicalOr(true));
  EXPECT_TRUE(closedMovement[1].logicalOr(false));
  EXPECT_EQ(column("MovimT", "dFecCierre")[1].dateOr({}), closingDate);

  EXPECT_EQ(numbers("HTicketL", "nNumTicket"), (std::vector<double>{57, 12}));
  EXPECT_EQ(texts("HTicketL", "cCodEmp"), (std::vector<std::string>{"E01", "E02"}));
  // The commission comes from the agent of the line's ticket: E01 has 4 and E02 has 6.
  EXPECT_EQ(numbers("HTicketL", "nComision"), (std::vector<double>{4, 6}));
  EXPECT_EQ(texts("HTicketL", "cProp1"), (std::vector<std::string>{"M", ""}));
  // The 3x2 flag becomes the pair 3 and 2; a line without the offer gets 0 and 0.
  EXPECT_EQ(numbers("HTicketL", "nX"), (std::vector<double>{3, 0}));
  EXPECT_EQ(numbers("HTicketL", "nY"), (std::vector<double>{2, 0}));
  // The average price is the plain unit price: the 3x2 offer does not lower the 5 of the first
  // line.
  EXPECT_EQ(numbers("HTicketL", "nPrecProm"), (std::vector<double>{5, 8}));
}

// Looks up by position in the two lists; a code that is not found gives the first agent and not an
// empty one.
TEST_F(PointOfSaleStepTest, AnEmployeeNotListedTakesTheFirstAgent) {
  originEmployees().oldCodes = {"07", "09"};
  originEmployees().agents = {"E01", "E02"};
  EXPECT_EQ(employeeAgent("09"), "E02");
  EXPECT_EQ(employeeAgent("07"), "E01");
  EXPECT_EQ(employeeAgent("55"), "E01");
}

// ---- Image paths and remembered folders ------------------------------------------------------------

TEST_F(PointOfSaleStepTest, ImagesMoveIntoTheDocumentFolderAndOldFoldersAreRemembered) {
  // Committed with nothing written: the picture only has to exist, as its content is never looked
  // at.
  const std::string picture = path("foto.bmp");
  ASSERT_TRUE(os::SaveFile::open(picture)->commit());
  // Never created, so it stands for an image whose file has been lost.
  const std::string gone = path("perdida.bmp");
  const std::vector<dbf::FieldSpec> withImage{C("cCodigo", 10), C("cImagen", 120), C("cImagenOri", 120)};
  // Three situations in one table: a picture that exists, a path whose file is gone, and no image.
  make("Articulo", withImage, {{Value("A"), Value(picture)}, {Value("B"), Value(gone)}, {Value("C")}});
  make("Agentes", withImage);
  make("FPago", withImage);
  // The same picture as article A. Each table gives it its own name in IMAGES, so the two records
  // do not end up sharing a file.
  make("Familias", withImage, {{Value("F"), Value(picture)}});
  // Both lines hold the same existing path, but only item type 4 is treated as an image. The type
  // 1 literal must stay as it is.
  make("wlindoc", {N("nTipoItem", 2, 0), C("cLiteral", 120)}, {{Value(4.0), Value(picture)}, {Value(1.0), Value(picture)}});
  make("Claves", {C("CPATHFICHE", 60)}, {{Value("C:\\ZUDEV\\")}});
  (void)frame::CPATHSTART(dir());
  // The configuration folder has to exist before the run, because the old folder is remembered
  // there and read back at the end.
  ASSERT_TRUE(frame::LCREATECONFIGPATH());

  auto handler = acceptAll();
  PROCESOSRUTAS(company(), "01");

  EXPECT_TRUE(os::folderExists(company() + "IMAGES"));
  const std::vector<std::string> images = texts("Articulo", "cImagen");
  // The new name is a two-letter prefix for the table, a five-digit number starting at 00000 and
  // the original extension.
  EXPECT_EQ(images[0], company() + "IMAGES\\AR00000.bmp");
  EXPECT_TRUE(os::fileExists(images[0]));
  // A path whose file is missing is kept as it was instead of pointing at a file that does not
  // exist in IMAGES.
  EXPECT_EQ(images[1], gone);
  EXPECT_EQ(images[2], "");
  // The original path is kept beside the new one, also for the missing file; a record without an
  // image stays empty in both fields.
  EXPECT_EQ(texts("Articulo", "cImagenOri"), (std::vector<std::string>{picture, gone, ""}));
  EXPECT_EQ(texts("Familias", "cImagen")[0], company() + "IMAGES\\TA00000.bmp");
  const std::vector<std::string> literals = texts("wlindoc", "cLiteral");
  EXPECT_EQ(literals[0], company() + "IMAGES\\DO00000.bmp");
  EXPECT_EQ(literals[1], picture);
  // The folder from CPATHFICHE in Claves is remembered for this company, so it is read back with
  // the same "01" that was given to PROCESOSRUTAS.
  EXPECT_EQ(frame::CGETCONFIGPATH("ruta.Zudev", frame::kModeEmpresaClave, "01"), "C:\\ZUDEV\\");
}

}  // namespace
}  // namespace update2011
