// LCHECKVER over installations written by the builder: the generation of each kind of origin, the
// refusals, the destination's Empresa rebuilt with its tags and companies, and the bank-link files.
#include "update2011/check_version.h"
#include "update2011/codepage_conversion.h"

#include "base/codepage.h"
#include "base/text.h"
#include "dbf/workarea.h"
#include "frame/company_settings.h"
#include "os/file.h"
#include "update_test_support.h"

namespace update2011 {

using namespace update;
namespace {

using fixtures::OriginKind;
using fixtures::OriginPlan;

// Each test builds an origin and a destination on disk, points the run at them and calls
// LCHECKVER, then looks at what it left behind: the run state, the open Empresa area and the
// destination's files.
class CheckVersionTest : public testing::UpdateTest {
 protected:
  // A failed ASSERT leaves this helper alone, not the test that called it: the folders are then
  // not set for the run, and the test goes on to fail at its own checks.
  void build(const OriginPlan& plan, const fixtures::DestinationPlan& destinationPlan = {}) {
    ASSERT_TRUE(fixtures::buildOrigin(origin(), plan));
    ASSERT_TRUE(fixtures::buildDestination(destination(), destinationPlan));
    useRoots();
  }
  // Walks Empresa in its active order. The code is kept as stored, since the blank in " 1"
  // matters, while the name loses its padding. Without an open Empresa the list is empty. The walk
  // ends past the last record, so a test that checks the record position must do so before calling
  // this.
  std::vector<std::pair<std::string, std::string>> companies() {
    std::vector<std::pair<std::string, std::string>> list;
    dbf::WorkArea* empresa = dbf::areaOf("Empresa");
    if (empresa == nullptr) return list;
    for (empresa->goTop(); !empresa->eof(); empresa->skip()) {
      base::Value code, name;
      (void)empresa->fieldGet("CodEmp", code);
      (void)empresa->fieldGet("cNombre", name);
      list.emplace_back(code.text(), base::allTrim(name.text()));
    }
    return list;
  }
};

TEST_F(CheckVersionTest, ClassifiesEachKindOfOrigin) {
  struct Row {
    const char* id;
    OriginPlan plan;
    int generation;
    bool tpv;
  };
  // Either menu table, MENUWIN or MENU.DBF, marks a Windows origin as generation 9; without one it
  // is 7.
  OriginPlan menuOnly;
  menuOnly.menuTable = "MENU.DBF";
  OriginPlan dosBlanks = fixtures::originOf(OriginKind::Dos6);
  // A DOS generation is the whole part of the release text, and the blanks around it must not
  // matter: " 6.0 " gives 6.
  dosBlanks.dosRelease = " 6.0 ";
  const Row rows[] = {
      {"windows with MENUWIN", OriginPlan{}, 9, false},
      {"windows with only MENU.DBF", menuOnly, 9, false},
      {"windows without a menu table", fixtures::originOf(OriginKind::Windows7), 7, false},
      {"point of sale", fixtures::originOf(OriginKind::PointOfSale), 9, true},
      {"DOS 4.1", fixtures::originOf(OriginKind::Dos41), 4, false},
      {"DOS 5.1", fixtures::originOf(OriginKind::Dos51), 5, false},
      {"DOS 6 with blanks", dosBlanks, 6, false},
  };
  int n = 0;
  for (const Row& row : rows) {
    SCOPED_TRACE(row.id);
    // Each origin gets a root of its own, so that the files of one kind cannot sway how the next
    // is classified.
    const std::string root = path("O" + std::to_string(++n));
    ASSERT_TRUE(fixtures::buildOrigin(root, row.plan));
    const OriginClass found = classifyOrigin(root);
    EXPECT_EQ(found.refusal, OriginRefusal::None);
    EXPECT_EQ(found.generation, row.generation);
    EXPECT_EQ(found.tpv, row.tpv);
  }
}

TEST_F(CheckVersionTest, RefusesUnusableOriginsWithTheirMessagesAndTouchesNothing) {
  OriginPlan noVerGes = fixtures::originOf(OriginKind::Dos6);
  noVerGes.withVerGes = false;
  // The point is required: "6" is refused, while " 6.0 " passes in the classification test above.
  OriginPlan release6 = fixtures::originOf(OriginKind::Dos6);
  release6.dosRelease = "6";
  struct Row {
    const char* id;
    OriginPlan plan;
    bool withProgram;
    const char* message;
  } rows[] = {
      {"no program file", {}, false, kNoOriginProgramText},
      {"DOS without Ver_Ges.Mem", noVerGes, true, kDosReleaseRefusedText},
      {"DOS release 6 without a point", release6, true, kDosReleaseRefusedText},
  };
  ASSERT_TRUE(fixtures::buildDestination(destination(), {}));
  // A successful run deletes the destination's old index files. This one must outlive each
  // refusal, which shows that the origin is judged before the destination is changed.
  const std::string destinationIndex = destination() + "/DBF/Claves.cdx";
  fixtures::writeBytes(destinationIndex, "index");
  int n = 0;
  for (const Row& row : rows) {
    SCOPED_TRACE(row.id);
    const std::string root = path("R" + std::to_string(++n));
    ASSERT_TRUE(fixtures::buildOrigin(root, row.plan));
    if (!row.withProgram) {
      // The builder writes a complete origin, so the missing program is made by deleting its file
      // afterwards.
      ASSERT_TRUE(os::eraseFile(root + "\\EXE\\OLVARINW.EXE"));
    }
    runSetUp().originFolder = root;
    runSetUp().destinationFolder = destination();
    // Messages pile up in seen from one pass to the next; without this the count of one would fail
    // on the second row.
    seen.clear();
    auto handler = acceptAll();
    EXPECT_FALSE(LCHECKVER());
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].title, "Atención");
    EXPECT_EQ(seen[0].text, frame::testing::shown(row.message));
    // A refusal leaves no trace in the run state: the generation stays 0 and the frame does not
    // take the run for an upgrade.
    EXPECT_EQ(runState().originGeneration, 0);
    EXPECT_FALSE(frame::LUPGRADE2011());
    EXPECT_TRUE(os::fileExists(destinationIndex));
  }
}

TEST_F(CheckVersionTest, RebuildsEmpresaWithTheOriginsCompaniesAndItsTags) {
  OriginPlan plan;
  // The companies are stored out of code order, " 1" second, so that the list can tell index order
  // from record order. The destination's own company 99 must be gone afterwards.
  plan.companies = {{"02", "SEGUNDA", "B2"}, {" 1", "PRIMERA", "B1"}};
  fixtures::DestinationPlan destinationPlan;
  destinationPlan.companies = {{"99", "DEMO DESTINO", ""}};
  build(plan, destinationPlan);
  fixtures::writeBytes(destination() + "/DBF/Clientes.cdx", "stale index");
  auto handler = acceptAll();
  ASSERT_TRUE(LCHECKVER());
  EXPECT_TRUE(seen.empty());
  EXPECT_EQ(runState().originGeneration, 9);
  EXPECT_TRUE(frame::LUPGRADE2011());
  EXPECT_FALSE(os::fileExists(destination() + "\\DBF\\Clientes.cdx"));

  dbf::WorkArea* empresa = dbf::areaOf("Empresa");
  ASSERT_NE(empresa, nullptr);
  const auto orders = empresa->orders();
  ASSERT_EQ(orders.size(), 3u);
  EXPECT_EQ(orders[0].name, "CODEMP");
  EXPECT_EQ(orders[0].key, "CodEmp");
  EXPECT_EQ(orders[1].name, "CNOMBRE");
  EXPECT_EQ(orders[1].key, "Upper( cNombre )");
  EXPECT_EQ(orders[2].name, "CNIF");
  EXPECT_TRUE(orders[0].forExpr.empty());
  // The code order is left active and the table stands on its first company. A blank sorts before
  // "0", so " 1" precedes "02" although it is record 2.
  EXPECT_EQ(empresa->orderNumber(), 1);
  EXPECT_EQ(empresa->recNo(), 2u);  // " 1" sorts first
  const std::vector<std::pair<std::string, std::string>> expected = {{" 1", "PRIMERA"}, {"02", "SEGUNDA"}};
  EXPECT_EQ(companies(), expected);
  EXPECT_EQ(dbf::areaOf("EmpresaOri"), nullptr);  // the origin's table is closed again
}

TEST_F(CheckVersionTest, OriginsWithoutACompanyTableGiveTheSingleCompany) {
  for (OriginKind kind : {OriginKind::Windows7, OriginKind::Dos51}) {
    SCOPED_TRACE(static_cast<int>(kind));
    // Fresh folders for each kind keep the second pass from finding the destination that the first
    // one rebuilt.
    fixtures::TempFolder temp;
    runSetUp().originFolder = temp.file("O");
    runSetUp().destinationFolder = temp.file("D");
    ASSERT_TRUE(fixtures::buildOrigin(runState().originFolder, fixtures::originOf(kind)));
    ASSERT_TRUE(fixtures::buildDestination(runState().destinationFolder, {}));
    ASSERT_TRUE(LCHECKVER());
    const std::vector<std::pair<std::string, std::string>> expected = {{"01", "ZU Duvoduzirav Uzaziridevo"}};
    EXPECT_EQ(companies(), expected);
    // LCHECKVER leaves Empresa open on success, so it is closed before the next pass opens the one
    // of its own folder.
    dbf::closeAllAreas();
  }
}

TEST_F(CheckVersionTest, CompanyNamesOfAnOriginWithoutConfigAreConvertedFromOem) {
  OriginPlan plan;
  plan.withConfig = false;  // the builder then writes its text in the OEM code page
  // Ñ and Ú have different byte values in the OEM and ANSI code pages, so the name compares equal
  // below only if it was converted, and converted once.
  plan.companies = {{"01", "CAMIONES PEÑA Y NÚÑEZ", ""}};
  build(plan);
  ASSERT_TRUE(LCHECKVER());
  const std::vector<std::pair<std::string, std::string>> expected = {{"01", "CAMIONES PEÑA Y NÚÑEZ"}};
  EXPECT_EQ(companies(), expected);
}

TEST_F(CheckVersionTest, BankLinkFilesOfBothFoldersLandInBco) {
  OriginPlan plan;
  // COMUN.TXT exists in both folders with different contents. The copy from the BCH folder is the
  // one that must remain, so the order in which the two are copied matters.
  plan.bcoFiles = {{"NORMA19.TXT", "bco"}, {"COMUN.TXT", "de bco"}};
  plan.bchFiles = {{"NORMA34.TXT", "bch"}, {"COMUN.TXT", "de bch"}};
  build(plan);
  ASSERT_TRUE(LCHECKVER());
  const std::string bco = destination() + "/BCO/";
  EXPECT_EQ(fixtures::readBytes(bco + "NORMA19.TXT"), "bco");
  EXPECT_EQ(fixtures::readBytes(bco + "NORMA34.TXT"), "bch");
  EXPECT_EQ(fixtures::readBytes(bco + "COMUN.TXT"), "de bch");
}

TEST_F(CheckVersionTest, ABusyDestinationEmpresaStopsTheRunWithItsMessage) {
  build({});
  // The same file is already open under another alias, so LCHECKVER cannot get hold of it to
  // rebuild it.
  ASSERT_TRUE(dbf::useTable(destination() + "\\DBF\\Empresa", dbf::UseOptions{"OTRO"}));  // held open elsewhere
  auto handler = acceptAll();
  EXPECT_FALSE(LCHECKVER());
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].title, "Acceso denegado");
  EXPECT_NE(seen[0].text.find("Empresa.dbf"), std::string::npos);
  // The failed run leaves neither its own Empresa nor the origin's table open, and the area that
  // blocked it is still there with its records.
  EXPECT_EQ(dbf::areaOf("Empresa"), nullptr);
  EXPECT_EQ(dbf::areaOf("EmpresaOri"), nullptr);
  dbf::WorkArea* other = dbf::areaOf("OTRO");
  ASSERT_NE(other, nullptr);
  EXPECT_EQ(other->lastRec(), 3u);  // the destination's three companies ("01", " 2", "3 ") are still there
}

TEST_F(CheckVersionTest, DosTextConversionCanBeLimitedToCodes) {
  ASSERT_TRUE(fixtures::makeTable(path("Clientes.dbf"), {{"cCodigo", 'C', 6}, {"cNombre", 'C', 20}, {"nSaldo", 'N', 8, 2}},
                                  {{base::Value("010001"), base::Value(base::ansiToOem("PEÑA")), base::Value(1.5)},
                                   {base::Value("020001"), base::Value(base::ansiToOem("NÚÑEZ")), base::Value(2.5)}}));
  ASSERT_TRUE(dbf::useTable(path("Clientes.dbf"), dbf::UseOptions{"", true}));
  // The list selects records by the start of their code: "01" takes in 010001 and leaves out
  // 020001.
  const std::vector<std::string> codes = {"01"};
  ASSERT_TRUE(DBF2ANSI("Clientes", &codes));
  dbf::WorkArea* area = dbf::areaOf("Clientes");
  ASSERT_TRUE(area->goTo(1));
  EXPECT_EQ(base::allTrim(area->fieldGet(2).text()), "PEÑA");
  // Character fields are converted; the numeric field next to them keeps its value.
  EXPECT_EQ(area->fieldGet(3).number(), 1.5);
  ASSERT_TRUE(area->goTo(2));
  // The record outside the list still holds its OEM bytes. Converting the table again without
  // regard to the codes would damage text that is already ANSI.
  EXPECT_EQ(base::allTrim(area->fieldGet(2).text()), base::ansiToOem("NÚÑEZ"));
}

}  // namespace
}  // namespace update2011
