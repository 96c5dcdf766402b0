// The master files step over builder-made origins of several generations: DOS clients and
// suppliers, agents for the employees of a point-of-sale origin, the stock and its valuing
// movements, promotions split for tickets and documents, and the e-invoicing platforms.
#include "update2011/master_files_step.h"

#include <algorithm>

#include "conversion_step_test_support.h"
#include "fixtures/tables.h"
#include "os/path.h"
#include "services/error_handler.h"
#include "update/conversion/update_routines.h"

namespace update2011 {

using namespace update;
namespace {

using base::Value;
using TextRows = std::vector<std::map<std::string, std::string>>;

// A test prepares an origin and the destination's company, writes the rows it needs into the
// origin's tables, takes the accepting handler, calls runStep and reads the company's tables back
// through rows(), which gives each value as text: "T" and "F" for logicals, plain digits for
// numbers.
class MasterFilesStepTest : public testing::ConversionStepTest {
 protected:
  // An ASSERT inside this helper leaves only the helper. If the provinces do not open, MAESTROS is
  // skipped, but the calling test goes on to its expectations and fails there as well.
  void runStep() {
    // The configuration step leaves the provinces open for the look-ups of this one.
    ASSERT_TRUE(dbf::useTable(company() + "Provinc", dbf::UseOptions{"Provincias", true}));
    // The provinces must already be open at this point, under the alias Provincias.
    MAESTROS(company(), originCompany());
  }
};

// One DOS client is traced through the step. The code "17" is padded to "000017", and 430 with the
// code's last four digits gives the sub-account "4300017". The contact shows the order of two
// operations: its two leading blanks go first and the cut to 30 characters follows. The other way
// round, only 28 of the 40 x's would be left.
TEST_F(MasterFilesStepTest, DosClientsGetTheirCodeAddressAndSubAccount) {
  prepare(fixtures::originOf(fixtures::OriginKind::Dos41), kGenerationDos41);
  // The table carries just the columns this test gives values for, under their DOS names. CL13 is
  // 60 wide so that the two blanks and 40 letters fit without being cut on the way in.
  ASSERT_TRUE(fixtures::makeTable(origin() + "/Clientes.dbf",
                                  {{"CL10", 'C', 6}, {"CL11", 'C', 40}, {"CL14", 'C', 40}, {"CL61", 'C', 1}, {"CL58", 'C', 1},
                                   {"CL41", 'N', 3}, {"CL62", 'N', 3}, {"CL13", 'C', 60}},
                                  {{Value("17"), Value("FERRETERÍA"), Value("ALMACÉN"), Value("n"), Value("S"), Value(0),
                                    Value(430), Value("  " + std::string(40, 'x'))}}));
  // The handler has to stay in a variable until the end of the test. A result left unnamed would
  // be destroyed at the end of this statement, before the step runs.
  auto handler = acceptAll();
  runStep();
  EXPECT_EQ(rows(company() + "Clientes", {"cCodCli", "cNomCli", "cSubCta", "nIva", "lReq", "cCodAge", "cContacto", "cCodDiv"}),
            (TextRows{{{"cCodCli", "000017"}, {"cNomCli", "FERRETERÍA"}, {"cSubCta", "4300017"}, {"nIva", "3"}, {"lReq", "T"},
                   {"cCodAge", ""}, {"cContacto", std::string(30, 'x')}, {"cCodDiv", "PTS"}}}));
  // The client's second name, ALMACÉN, does not reach the Clientes record read above but the
  // address record, which the step creates under the same padded code and with the identifier "0".
  EXPECT_EQ(rows(company() + "DirCli", {"cCodCli", "cIdenDir", "cNomCom", "cCodProv"}),
            (TextRows{{{"cCodCli", "000017"}, {"cIdenDir", "0"}, {"cNomCom", "ALMACÉN"}, {"cCodProv", "0028"}}}));
}

// The supplier's code is a number in this origin, whereas the client's code above was a text, and
// it must still come out padded: 3 gives "000003" and the sub-account "4000003". The table has no
// column for the 400 in front, so the step supplies it. The discount of 2.5 keeps its decimal.
TEST_F(MasterFilesStepTest, DosSuppliersTakeTheirCodeAndSubAccount) {
  prepare(fixtures::originOf(fixtures::OriginKind::Dos6), kGenerationDos6);
  ASSERT_TRUE(fixtures::makeTable(origin() + "/Proveedo.dbf", {{"PR5", 'N', 4}, {"PR6", 'C', 40}, {"PR17", 'N', 5, 2}},
                                  {{Value(3), Value("MAYORISTA"), Value(2.5)}}));
  auto handler = acceptAll();
  runStep();
  EXPECT_EQ(rows(company() + "Proveedo", {"cCodPro", "cNomPro", "nDto", "cSubCta", "nIva", "nRecFinanc", "cCodDiv"}),
            (TextRows{{{"cCodPro", "000003"}, {"cNomPro", "MAYORISTA"}, {"nDto", "2.5"}, {"cSubCta", "4000003"}, {"nIva", "1"},
                   {"nRecFinanc", "1"}, {"cCodDiv", "PTS"}}}));
}

// The destination already has an agent E01, so the three employees must take the next free codes,
// E02 to E04, in the order in which they are stored. A numbering that began at E01 would give two
// agents the same code.
TEST_F(MasterFilesStepTest, EmployeesOfAPointOfSaleOriginBecomeAgentsWithFreeCodes) {
  prepare(fixtures::originOf(fixtures::OriginKind::PointOfSale), kGenerationWindows);
  // This agent stands for one that comes with the destination's template. The expectation wants it
  // back with its province still blank, which shows that the step fills in "0028" just for the
  // agents it adds.
  writeRows(company(), "Agentes.dbf", {{{"cCodAge", Value("E01")}, {"cApeAge", Value("DE LA PLANTILLA")}}});
  // The origin's own agents get no rows, so what the company holds afterwards can come only from
  // the template or from the employees.
  writeRows(originCompany(), "Agentes.dbf", {});
  writeRows(originCompany(), "Empleado.dbf",
            {{{"cCodEmp", Value("1")}, {"cNbrEmp", Value("ANA")}}, {{"cCodEmp", Value("2")}, {"cNbrEmp", Value("LUIS")}},
             {{"cCodEmp", Value("3")}, {"cNbrEmp", Value("EVA")}, {"nComision", Value(4)}}});
  // EVA alone has a commission, 4. It must arrive in nComCliCon of her own agent and leave the
  // other two at 0.
  auto handler = acceptAll();
  runStep();
  EXPECT_EQ(rows(company() + "Agentes", {"cCodAge", "cApeAge", "nComCliCon", "cCodProv"}),
            (TextRows{{{"cCodAge", "E01"}, {"cApeAge", "DE LA PLANTILLA"}, {"nComCliCon", "0"}, {"cCodProv", ""}},
                  {{"cCodAge", "E02"}, {"cApeAge", "ANA"}, {"nComCliCon", "0"}, {"cCodProv", "0028"}},
                  {{"cCodAge", "E03"}, {"cApeAge", "LUIS"}, {"nComCliCon", "0"}, {"cCodProv", "0028"}},
                  {{"cCodAge", "E04"}, {"cApeAge", "EVA"}, {"nComCliCon", "4"}, {"cCodProv", "0028"}}}));
  // The old codes and the agents' codes are two parallel lists: the employee at one position
  // became the agent at the same position, so "2  " leads to E03. The old codes keep the field's
  // full width of three, blanks included, and a look-up by the bare "2" would not match.
  EXPECT_EQ(originEmployees().oldCodes, (std::vector<std::string>{"1  ", "2  ", "3  "}));
  EXPECT_EQ(employeeAgents(), (std::vector<std::string>{"E02", "E03", "E04"}));
}

// One release of the origin, with the number of records expected in Histmovi after the step.
struct StockCase {
  const char* version;
  std::size_t movements;
};

// A1 has 5 units in stock and an average cost of 3.5 but no accumulated entries; B2 has entries of
// 4. For the origin of 2004 only A1 gets a pair of movements, one out and one in, the second of
// which sets the value. For the origin of 2007 no movement is written at all.
TEST_F(MasterFilesStepTest, StockOfReferencesThatNeverMovedIsValuedAtTheAverageCost) {
  for (const StockCase& c : {StockCase{"2004 R01", 2}, StockCase{"2007 R01", 0}}) {
    SCOPED_TRACE(c.version);
    // The framework calls SetUp once per test, not once per case. Calling TearDown and then SetUp
    // here gives each pass fresh folders, and the calls still balance, because the framework's own
    // TearDown closes the last pass.
    TearDown();
    SetUp();
    prepare(windows9(c.version), kGenerationWindowsMenu);
    writeRows(originCompany(), "Articulo.dbf",
              {{{"cRef", Value("A1")}, {"nCosteProm", Value(3.5)}}, {{"cRef", Value("B2")}, {"nEntAcu", Value(4)}}});
    // The stock lists B2 before A1, the reverse of the articles above. The step therefore has to
    // find the article by its reference; pairing records by position would value the wrong one.
    writeRows(originCompany(), "Stocks.dbf",
              {{{"cCodAlm", Value("AL1")}, {"cRef", Value("B2")}, {"nStock", Value(4)}},
               {{"cCodAlm", Value("AL1")}, {"cRef", Value("A1")}, {"nStock", Value(5)}}});
    auto handler = acceptAll();
    runStep();
    // Both stock records are carried over in either case; the release decides only about the
    // movements.
    EXPECT_EQ(rows(company() + "Stocks", {"cRef", "nStock"}).size(), 2u);
    const TextRows moves = rows(company() + "Histmovi", {"cTipo", "cProducto", "nCoste", "lValorada", "nCantidad", "cHora", "cMotivo"});
    // This has to be an ASSERT: with fewer records than expected, the reads of moves[0] and
    // moves[1] below would run past the end of the vector.
    ASSERT_EQ(moves.size(), c.movements);
    if (c.movements == 0) continue;
    // The outgoing movement comes first, with no cost and not valued, so it leaves no mark on the
    // average.
    EXPECT_EQ(moves[0].at("cTipo"), "S");
    EXPECT_EQ(moves[0].at("nCoste"), "0");
    EXPECT_EQ(moves[0].at("lValorada"), "F");
    // The incoming movement carries the whole stock, 5 units at 3.5, and is the one marked as
    // valued.
    EXPECT_EQ(moves[1].at("cTipo"), "E");
    EXPECT_EQ(moves[1].at("nCoste"), "3.5");
    EXPECT_EQ(moves[1].at("lValorada"), "T");
    EXPECT_EQ(moves[1].at("nCantidad"), "5");
    EXPECT_EQ(moves[1].at("cProducto"), "A1");
    // The entry is stamped one second after the exit. With equal times, nothing in the time would
    // tell which of the two came first.
    EXPECT_EQ(moves[1].at("cHora"), CSUMASEGUNDOS(moves[0].at("cHora"), 1));
  }
}

// A promotion that applies to both tickets and documents becomes two records, each with one of the
// flags. The original record turns into the ticket half and stays in its place, while the document
// half is appended, which is why it comes third, after SOLO TICKETS. That one applies to tickets
// only and keeps its text unmarked.
TEST_F(MasterFilesStepTest, PromotionsForTicketsAndDocumentsOfOldOriginsSplitInTwo) {
  prepare(windows9("2002 R01"), kGenerationWindowsMenu);
  const std::string description(40, 'P');
  writeRows(originCompany(), "Promoc.dbf",
            {{{"cDescrip", Value(description)}, {"nTipo", Value(4)}, {"lApliTic", Value(true)}, {"lApliDoc", Value(true)}},
             {{"cDescrip", Value("SOLO TICKETS")}, {"nTipo", Value(4)}, {"lApliTic", Value(true)}}});
  auto handler = acceptAll();
  runStep();
  // The mark " -T-" or " -D-" takes 4 characters, so a description of 40 is cut to 36 and the
  // result is 40 long again. Without the cut, the mark would be lost at the end of a full
  // description.
  const std::string cut(36, 'P');
  EXPECT_EQ(rows(company() + "Promoc", {"cDescrip", "lApliTic", "lApliDoc"}),
            (TextRows{{{"cDescrip", cut + " -T-"}, {"lApliTic", "T"}, {"lApliDoc", "F"}},
                  {{"cDescrip", "SOLO TICKETS"}, {"lApliTic", "T"}, {"lApliDoc", "F"}},
                  {{"cDescrip", cut + " -D-"}, {"lApliTic", "F"}, {"lApliDoc", "T"}}}));
}

// One release of the origin, with the platforms the company must hold after the step.
struct PlatformCase {
  const char* version;
  std::vector<std::string> expected;  // codes with their XML format, in natural order
};

// Both origins hold CECA and XADES with format 7. From the 2010 release the 7 is carried over;
// from the 2008 release it is replaced by 2, and a MANUAL platform with format 0 stands first.
// FACTURAE32 with format 3 is in neither origin and is there after the step in both cases.
TEST_F(MasterFilesStepTest, EInvoicingPlatformsFollowTheOriginsRelease) {
  const PlatformCase cases[] = {
      {"2010 R01", {"CECA 7", "XADES 7", "FACTURAE32 3"}},
      {"2008 R01", {"MANUAL 0", "CECA 2", "XADES 2", "FACTURAE32 3"}},
  };
  for (const PlatformCase& c : cases) {
    SCOPED_TRACE(c.version);
    // As in the stock test, each release needs its own folders; otherwise the platforms of the
    // first pass would still be in the company when the second begins.
    TearDown();
    SetUp();
    prepare(windows9(c.version), kGenerationWindowsMenu);
    writeRows(originCompany(), "FormElec.dbf",
              {{{"cCodigo", Value("LACAIXA")}}, {{"cCodigo", Value("CECA")}, {"nFormatXml", Value(7)}},
               {{"cCodigo", Value("XADES")}, {"nFormatXml", Value(7)}}});
    auto handler = acceptAll();
    runStep();
    std::vector<std::string> found;
    for (const auto& row : rows(company() + "FormElec", {"cCodigo", "nFormatXml"})) {
      // LACAIXA is passed over, so this test says nothing about whether that platform is kept. The
      // others are joined as code, blank and format, which lets one comparison check content and
      // order together.
      if (row.at("cCodigo") != "LACAIXA") found.push_back(row.at("cCodigo") + " " + row.at("nFormatXml"));
    }
    EXPECT_EQ(found, c.expected);
  }
}

}  // namespace
}  // namespace update2011

namespace update2011 {
namespace {

// Every table both steps convert has its template in a builder-made destination: the only open
// errors of a run are those of tables the origin does not have.
TEST_F(MasterFilesStepTest, BothStepsFindEveryTemplateOfTheDestination) {
  // The casts to int give the three pairs one common type, which the braced list of the loop needs
  // in order to be deduced.
  for (const auto& [kind, generation] : {std::pair{fixtures::OriginKind::Windows9, int(kGenerationWindowsMenu)},
                                         std::pair{fixtures::OriginKind::Windows7, int(kGenerationWindows)},
                                         std::pair{fixtures::OriginKind::Dos6, int(kGenerationDos6)}}) {
    SCOPED_TRACE(generation);
    // The release stays at 2009 R01 in each pass; only the kind of origin and the generation
    // number change.
    fixtures::OriginPlan plan = windows9("2009 R01");
    plan.kind = kind;
    prepare(plan, generation);
    // Whatever was recorded while the origin was being prepared is dropped, so the check below
    // judges the two steps alone.
    seen.clear();
    auto handler = acceptAll();
    // The configuration tables are converted first and the master files second, the order of a
    // real run; TABLAS also leaves open the provinces that MAESTROS looks up, so runStep is not
    // used here.
    TABLAS(company(), originCompany(), destination(), origin());
    MAESTROS(company(), originCompany());
    // A message that names the destination's path points to a template that could not be opened.
    // Messages about the origin's tables pass, since not every kind of origin has them all.
    for (const auto& run : seen) EXPECT_EQ(run.text.find(destination()), std::string::npos) << run.text;
    // This loop does not go through TearDown and SetUp, so the areas the steps leave open must be
    // closed here before the next pass prepares its folders.
    dbf::closeAllAreas();
  }
}

}  // namespace
}  // namespace update2011

namespace update2011 {
namespace {

// The bank data held in the client's own record become a BancosCl record, marked as the default
// account. Each part is padded with zeros to its width: "49" gives "0049", "1" gives "0001" and
// "12345" gives "0000012345". Client 000002 has no bank data and must not get an empty account.
TEST_F(MasterFilesStepTest, BankDataOfClientsOfOldOriginsBecomeTheirBankAccounts) {
  prepare(windows9("2003 R01"), kGenerationWindowsMenu);
  writeRows(originCompany(), "Clientes.dbf",
            {{{"cCodCli", Value("000001")}, {"cNbrBco", Value("BANCO")}, {"cEntidad", Value("49")}, {"cAgencia", Value("1")},
              {"cCuenta", Value("12345")}, {"EMAIL", Value("a@b.es")}, {"cDniCif", Value("FR12345678901")}},
             {{"cCodCli", Value("000002")}}});
  // Client 000001 needs an address in the origin so that there is a record on which the mail can
  // be checked at the end.
  writeRows(originCompany(), "DirCli.dbf", {{{"cCodCli", Value("000001")}, {"cIdenDir", Value("0")}}});
  auto handler = acceptAll();
  runStep();
  EXPECT_EQ(rows(company() + "BancosCl", {"cCodCli", "cNombre", "cEntidad", "cAgencia", "cCta", "lPredet"}),
            (TextRows{{{"cCodCli", "000001"}, {"cNombre", "BANCO"}, {"cEntidad", "0049"}, {"cAgencia", "0001"},
                   {"cCta", "0000012345"}, {"lPredet", "T"}}}));
  // The tax identifier decides nClaveIden: the French one, beginning with FR, gives 2, and the
  // client without any gives 1.
  EXPECT_EQ(rows(company() + "Clientes", {"cCodCli", "nClaveIden", "nCopPre"}),
            (TextRows{{{"cCodCli", "000001"}, {"nClaveIden", "2"}, {"nCopPre", "0"}}, {{"cCodCli", "000002"}, {"nClaveIden", "1"}, {"nCopPre", "0"}}}));
  // The builder's origins with settings have the touch layouts: the address keeps its own mail.
  EXPECT_EQ(rows(company() + "DirCli", {"cCodCli", "EMAIL"}), (TextRows{{{"cCodCli", "000001"}, {"EMAIL", ""}}}));
}

}  // namespace
}  // namespace update2011

namespace update2011 {
namespace {

// The VAT digit becomes a letter: 2 gives R and 0 gives S. The reference is put in capitals and
// doubles as the supplier's reference, and the single price AR42 fills both nPVP and nPreMayor.
TEST_F(MasterFilesStepTest, DosArticlesTakeTheirVatKindAndAStockRecordPerWarehouse) {
  prepare(fixtures::originOf(fixtures::OriginKind::Dos6), kGenerationDos6);
  std::vector<dbf::FieldSpec> fields = {{"AR5", 'C', 18}, {"AR6", 'C', 40}, {"AR43", 'N', 1}, {"AR42", 'N', 12, 2}};
  // Stock is held as one column per warehouse, AR35 to AR40, so the first column belongs to AL1
  // and the third to AL3.
  for (int w = 35; w <= 40; ++w) fields.push_back({"AR" + std::to_string(w), 'N', 10, 3});
  // The rows stop before the last columns, which stay blank. TORNILLO has 3, 0 and 5 in the first
  // three warehouses and gets records for AL1 and AL3 only, as a zero makes no record. CLAVO has
  // no stock values at all and gets none.
  ASSERT_TRUE(fixtures::makeTable(origin() + "/Articulo.dbf", fields,
                                  {{Value("tor-1"), Value("TORNILLO"), Value(2), Value(1.5), Value(3), Value(0), Value(5)},
                                   {Value("cla-2"), Value("CLAVO"), Value(0), Value(0.2)}}));
  auto handler = acceptAll();
  runStep();
  EXPECT_EQ(rows(company() + "Articulo", {"cRef", "cDetalle", "cTipoIva", "nPVP", "nPreMayor", "cRefProv", "nEtiquetas"}),
            (TextRows{{{"cRef", "TOR-1"}, {"cDetalle", "TORNILLO"}, {"cTipoIva", "R"}, {"nPVP", "1.5"}, {"nPreMayor", "1.5"},
                   {"cRefProv", "TOR-1"}, {"nEtiquetas", "1"}},
                  {{"cRef", "CLA-2"}, {"cDetalle", "CLAVO"}, {"cTipoIva", "S"}, {"nPVP", "0.2"}, {"nPreMayor", "0.2"},
                   {"cRefProv", "CLA-2"}, {"nEtiquetas", "1"}}}));
  // The stock records carry the article's reference as the article has it, in capitals.
  EXPECT_EQ(rows(company() + "Stocks", {"cCodAlm", "cRef", "nStock"}),
            (TextRows{{{"cCodAlm", "AL1"}, {"cRef", "TOR-1"}, {"nStock", "3"}}, {{"cCodAlm", "AL3"}, {"cRef", "TOR-1"}, {"nStock", "5"}}}));
}

}  // namespace
}  // namespace update2011

namespace update2011 {
namespace {

// An older image entry and what it becomes: its GestDoc entry (type, identifier, document name), or
// nothing when its document or its picture is not found.
struct OlderImageCase {
  // The entry as the origin's index holds it: table, record code, picture, description and, where
  // set, a flag for a picture that is not on disk.
  fixtures::OlderImage image;
  const char* type;  // nullptr: left out
  const char* id;
  const char* name;
};

// An origin whose company kept its pictures in the older image index (Images.dbf, no GestDoc): each
// entry with a picture becomes a document of GestDoc under the new name, its picture copied so; an
// entry whose document or picture is not found is left out and counted in Error.log, and an entry
// without a picture is no document at all.
TEST_F(MasterFilesStepTest, TheOlderImageIndexBecomesTheDocumentsOfItsRecords) {
  // The codes show how each identifier is put together. A bank's 20370001 splits into 2037-0001. A
  // supplier receipt's 101 is invoice 1 and receipt 01, and the payment's 2021 is invoice 2,
  // counter 02 and a final 1. The series in front comes from the document itself, so delivery note
  // 5 and invoice 99, which do not exist, cannot be named. Entries left out leave a gap in the
  // numbering: IMG00003 fails and IMG00004 still becomes GD000004.
  const OlderImageCase cases[] = {
      {{"CLIENTES", "000001", "IMG00001.BMP", "FACHADA DE LA TIENDA"}, "CLI", "CLIENTE_000001", "GD000001.BMP"},
      {{"AGENTES", "001", "IMG00002.BMP", "CARNÉ"}, "AGE", "AGENTE_001", "GD000002.BMP"},
      {{"CLIENTES", "000002", "IMG00003.BMP", "SIN FICHERO", true}, nullptr, nullptr, nullptr},
      {{"BANCOS", "20370001", "IMG00004.JPG", ""}, "BAN", "BANCO_2037-0001", "GD000004.JPG"},
      {{"PROVEEDOR", "000001", "IMG00005.BMP", ""}, "PRO", "PROVEEDOR_000001", "GD000005.BMP"},
      {{"TRANSPOR", "007", "IMG00006.BMP", ""}, "TRA", "TRANSPORTISTA_007", "GD000006.BMP"},
      {{"PROMOC", "VERANO", "IMG00007.BMP", ""}, "PRM", "PROMOCION_VERANO", "GD000007.BMP"},
      {{"PEDPROT", "      3", "IMG00008.BMP", ""}, "PEP", "PEDIDOP_      3", "GD000008.BMP"},
      {{"ALBPROT", "      4", "IMG00009.BMP", ""}, "ALP", "ALBARANP_B/      4", "GD000009.BMP"},
      {{"ALBPROT", "      5", "IMG00010.BMP", ""}, nullptr, nullptr, nullptr},
      {{"FACPROT", "      1", "IMG00011.BMP", ""}, "FAP", "FAP_A/      1", "GD000011.BMP"},
      {{"FACPROT", "     99", "IMG00012.BMP", ""}, nullptr, nullptr, nullptr},
      {{"RECIBOSP", "      101", "IMG00013.BMP", ""}, "REP", "RECIBOSP_A/      1-01", "GD000013.BMP"},
      {{"PAGDEV", "      2021", "IMG00014.BMP", ""}, "PAP", "PAGOSP_B/      2-02-1", "GD000014.BMP"},
      {{"ABOCLI", "      6", "IMG00015.BMP", ""}, "ABC", "ABONO_C/      6", "GD000015.BMP"},
      {{"VALES", "V000000001", "IMG00016.BMP", ""}, "VAL", "VALE_V000000001", "GD000016.BMP"},
      {{"ARTICULOS", "000001", "IMG00017.BMP", ""}, nullptr, nullptr, nullptr},
      {{"CLIENTES", "000003", "", ""}, nullptr, nullptr, nullptr},
  };
  fixtures::OriginPlan plan = windows9("2005 R01");
  // The images must be in the plan before prepare, which receives the plan and builds the origin
  // from it.
  for (const OlderImageCase& c : cases) plan.olderImages.push_back(c.image);
  prepare(plan, kGenerationWindowsMenu);
  // The documents the supplier and credit-note pictures take their series from (the builder's
  // origin has the supplier invoice A/1 and its receipt A/1/01).
  writeRows(originCompany(), "AlbProT.dbf", {{{"nNumAlb", Value(4)}, {"cSerie", Value("B")}}});
  // The counter "02" here is the middle part of the payment's code 2021, so this record is the one
  // that gives it the series B.
  writeRows(originCompany(), "PagDevP.dbf", {{{"cSerie", Value("B")}, {"nNumFac", Value(2)}, {"cContador", Value("02")}}});
  // Two invoices with different series are on file. The credit note 6 must take C from the record
  // with its own number and not A from the first record.
  writeRows(originCompany(), "FacCliT.dbf",
            {{{"cSerie", Value("A")}, {"nNumFac", Value(5)}}, {{"cSerie", Value("C")}, {"nNumFac", Value(6)}}});
  // A picture of the folder that no entry names stays behind.
  fixtures::writeBytes(os::hostPath(originCompany() + "Images\\SUELTA.BMP"), "suelta");
  const fixtures::TempFolder logFolder;
  // The log is sent to a folder made for this test before the step runs, so the message looked for
  // at the end can only come from this run.
  services::setErrorLogFolder(logFolder.path());
  auto handler = acceptAll();
  runStep();
  services::setErrorLogFolder("");

  // The expected rows are built from the same cases in the same order, leaving out those without a
  // type. GestDoc must therefore keep the order of the older index, and each description must
  // arrive unchanged.
  TextRows expected;
  for (const OlderImageCase& c : cases) {
    if (c.type == nullptr) continue;
    expected.push_back({{"TipoDoc", c.type}, {"IdDoc", c.id}, {"DocName", c.name}, {"DESCRIP", c.image.description}});
    SCOPED_TRACE(c.name);
    // Comparing the bytes with those of the old picture proves that each new name holds its own
    // image and not a neighbour's.
    EXPECT_EQ(fixtures::readBytes(os::hostPath(company() + "Images\\" + c.name)), fixtures::olderPicture(c.image.path));
  }
  EXPECT_EQ(rows(company() + "GestDoc", {"TipoDoc", "IdDoc", "DocName", "DESCRIP"}), expected);
  // Only the new names: no picture under its old name, none that no entry named.
  std::vector<std::string> files;
  // The order in which a folder is listed is not fixed, so both lists are sorted before they are
  // compared. An exact match also shows that SUELTA.BMP was not copied.
  for (const os::DirectoryEntry& e : os::directory(company() + "Images\\*.*")) files.push_back(e.name);
  std::sort(files.begin(), files.end());
  std::vector<std::string> names;
  for (const auto& row : expected) names.push_back(row.at("DocName"));
  std::sort(names.begin(), names.end());
  EXPECT_EQ(files, names);
  const std::string log = fixtures::readBytes(logFolder.path() + "/Error.log");
  // The count is 4: one picture that is not on disk, two documents that do not exist, and the
  // ARTICULOS entry, which is not converted. The client entry with no picture name is not counted.
  EXPECT_NE(log.find("Imágenes de " + originCompany() + "Images.dbf sin convertir (no se encuentra su documento o su fichero): 4 "
                     "(IMG00003.BMP, IMG00010.BMP, IMG00012.BMP, IMG00017.BMP)"),
            std::string::npos)
      << log;
}

}  // namespace
}  // namespace update2011
