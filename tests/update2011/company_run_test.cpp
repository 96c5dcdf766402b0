// The per-company run over builder-made installations: old company folders, release flags, company
// folders from the templates, the defaults in Empresa, the end records and the chained upgrade2012.
#include "update2011/company_run.h"

#include <sys/stat.h>

#include <algorithm>

#include "base/number.h"
#include "base/text.h"
#include "dbf/workarea.h"
#include "os/directory.h"
#include "os/file.h"
#include "os/outside_names.h"
#include "os/path.h"
#include "os/save_file.h"
#include "update/run/company_folder.h"
#include "update2011/check_version.h"
#include "update2011/rectifying_links.h"
#include "update2011/release_flags.h"
#include "update_test_support.h"

namespace update2011 {

using namespace update;
namespace {

using base::Value;
using frame::testing::shown;

// Two readers of destination tables serve the tests below. Each closes the area it opened, so a
// test can call them one after another, and each answers a bracketed text when its table cannot be
// opened, which then shows up in the failed comparison.
class CompanyRunTest : public testing::UpdateTest {
 protected:
  void SetUp() override {
    UpdateTest::SetUp();
    // No upgrade2012 beside the program unless a test puts one there.
    os::setProgramFolder(path("programa"));
    ASSERT_TRUE(os::makeFolders(path("programa")));
  }
  // Walks the whole table without stopping at a match, so the last row with the code wins. An
  // unknown code gives an empty string, the same as a blank field: expect a non-empty value to
  // prove that the row exists.
  std::string empresaField(const std::string& code, const char* field) {
    std::string found;
    if (!dbf::useTable(destination() + "/DBF/Empresa", dbf::UseOptions{"E", false, true})) return "(no Empresa)";
    dbf::WorkArea* area = dbf::areaOf("E");
    for (area->goTop(); !area->eof(); area->skip()) {
      Value c, v;
      (void)area->fieldGet("CodEmp", c);
      (void)area->fieldGet(field, v);
      // The code is compared untrimmed, so a caller must pass the blank of " 1". Text comes back
      // trimmed and numbers as trimmed digits, 1 as "1"; a value that is neither reads as "-1".
      if (c.textOr("") == code) found = v.isText() ? base::allTrim(v.text()) : base::allTrim(base::str(v.numberOr(-1)));
    }
    dbf::closeArea(area->number());
    return found;
  }
  std::string readVersionOrigin() {
    if (!dbf::useTable(destination() + "/DBF/Version", dbf::UseOptions{"V", false, true})) return "(no Version)";
    dbf::WorkArea* v = dbf::areaOf("V");
    // Read from the record the table stands on once opened, and copied into a string before the
    // area is closed.
    const std::string origin = base::trim(v->fieldGet(v->fieldPos("CPATHACT")).textOr(""));
    dbf::closeArea(dbf::areaOf("V")->number());
    return origin;
  }
};

TEST_F(CompanyRunTest, OldCompanyFoldersAreMovedAsideOrDeleted) {
  for (bool deleteSwitch : {false, true}) {
    SCOPED_TRACE(deleteSwitch);
    // A new root for each pass, so that deleting does not start from what renaming left.
    fixtures::TempFolder temp;
    const std::string root = temp.path();
    // The names mark the edges of the match: DBF and DBF1 lack the two digits and must stay, Dbf03
    // must go in spite of its case, and _DBF02 already holds the name DBF02 would be moved to.
    for (const char* folder : {"DBF", "DBF1", "DBF01", "DBF02", "_DBF02", "Dbf03"}) ASSERT_TRUE(os::makeFolders(root + "/" + folder));
    ASSERT_TRUE(os::SaveFile::open(root + "/DBF02/DATOS.DBF")->commit());
    // Only folders are deleted: a file of the root whose name starts with DBF is the customer's (it is
    // moved aside like the folders when they are).
    ASSERT_TRUE(os::SaveFile::open(root + "/DBFNOTES.TXT")->commit());
    if (deleteSwitch) {
      BORRAREMPRESASDESTINO(root);
    } else {
      RENOMBRADIRECTORIOSDESTINO(root);
    }
    std::vector<std::string> left;
    for (const os::DirectoryEntry& e : os::directory(root + "/*.*", "D")) left.push_back(e.name);
    // The comparison needs a fixed order. By bytes, capitals come before the underscore and small
    // letters after it, which puts _Dbf03 behind _DBFNOTES.TXT and __DBF02 last.
    std::sort(left.begin(), left.end());
    // With _DBF02 taken, DBF02 gets a second underscore and becomes __DBF02; the older _DBF02
    // keeps its name in both passes.
    const std::vector<std::string> expected =
        deleteSwitch ? std::vector<std::string>{"DBF", "DBF1", "DBFNOTES.TXT", "_DBF02"}
                     : std::vector<std::string>{"DBF", "DBF1", "_DBF01", "_DBF02", "_DBFNOTES.TXT", "_Dbf03", "__DBF02"};
    EXPECT_EQ(left, expected);
    if (!deleteSwitch) {
      // DATOS.DBF was put in DBF02 alone, so finding it here proves that __DBF02 is that folder
      // and not the older _DBF02 renamed once more.
      EXPECT_TRUE(os::fileExists(root + "/__DBF02/DATOS.DBF"));
    }
  }
}

TEST_F(CompanyRunTest, ReleaseFlagsFollowTheOriginsVersionFilesAndFields) {
  fixtures::OriginPlan plan;
  plan.version = "2010 R01";
  ASSERT_TRUE(fixtures::buildOrigin(origin(), plan));
  useRoots();
  // Set by hand because the flags are worked out here without the run around them.
  runSetUp().originGeneration = kGenerationWindowsMenu;
  setReleaseFlags();
  for (const char* flag : {"LVERWIN", "LVERCONFIG", "LVER2003", "LVER2009", "LVER2009NACISO", "LVER2009IVADEDUC",
                           "LVER2010", "LVER2010L340", "LVER2010ASIVA", "LVER2007PDF"}) {
    EXPECT_TRUE(releaseFlag(flag)) << flag;
  }
  for (const char* flag : {"LVER2011", "LVER2011R03", "LVER2012", "LVERB", "LSINHISTALM", "LVER2001R01R02", "LVER2005B"}) {
    EXPECT_FALSE(releaseFlag(flag)) << flag;
  }
  // Generation 7 and DOS origins have none of them, so every fix runs.
  runSetUp().originGeneration = kGenerationWindows;
  // Same origin, only the generation changed: the flags raised by the first call must come down
  // again, so a second call may not merely add to what the first one left.
  setReleaseFlags();
  for (const char* flag : kReleaseFlags) EXPECT_FALSE(releaseFlag(flag)) << flag;
}

TEST_F(CompanyRunTest, ACompanyWithABlankInItsCodeIsConvertedIntoItsFolder) {
  fixtures::OriginPlan plan;
  plan.version = "2011 R01";
  // The code keeps its blank in Empresa, while the folder and the address made from it carry a
  // zero: " 1" gives DBF01 and a cUrl ending in 01.
  plan.companies = {{" 1", "PRIMERA", ""}};
  ASSERT_TRUE(fixtures::buildOrigin(origin(), plan));
  fixtures::DestinationPlan destinationPlan;
  destinationPlan.extraTables = {{"Colores.dbf", {{"cCodigo", 'C', 2}}, {}},
                                 {"CnfBrw00.dbf", {{"cCodigo", 'C', 2}}, {}},
                                 {"Notas.dbf", {{"cCodigo", 'C', 2}, {"mNota", 'M', 10}}, {}}};
  ASSERT_TRUE(fixtures::buildDestination(destination(), destinationPlan));
  auto handler = acceptAll();
  // The destination is given here by its EXE folder and in the next test by its root; both must
  // lead to the same installation.
  EXPECT_EQ(upgrade2011Main({origin(), destination() + "\\EXE", "2"}), kExitDone);
  ASSERT_FALSE(seen.empty());
  EXPECT_EQ(seen.back().text, "Actualización Completada");

  const std::string company = destination() + "/DBF01/";
  EXPECT_TRUE(os::fileExists(company + "Clientes.dbf"));
  EXPECT_TRUE(os::fileExists(company + "Notas.fpt"));   // a template goes with its memo file
  EXPECT_FALSE(os::fileExists(company + "Colores.dbf"));  // a common table
  EXPECT_FALSE(os::fileExists(company + "CnfBrw00.dbf"));
  EXPECT_FALSE(os::fileExists(company + "Empresa.dbf"));
  EXPECT_TRUE(os::folderExists(company + "BMP"));
  EXPECT_EQ(empresaField(" 1", "cUrl"), "/DBF01/WWW/EMPRESA.HTM?01");
  EXPECT_EQ(empresaField(" 1", "cFtpDir"), "vordal");
  EXPECT_EQ(empresaField(" 1", "cPlantilla"), "GENERAL");
  EXPECT_EQ(empresaField(" 1", "cCodGrup"), "0001");
  EXPECT_EQ(readVersionOrigin(), systemText(origin()) + "\\");  // the origin in the system's form, with its final separator
  EXPECT_TRUE(os::fileExists(destination() + "/EXE/Correcto.txt"));
}

TEST_F(CompanyRunTest, OriginsWithoutACompanyTableAlwaysGetTheKeyAndTouchSettings) {
  ASSERT_TRUE(fixtures::buildOrigin(origin(), fixtures::originOf(fixtures::OriginKind::Windows7)));
  ASSERT_TRUE(fixtures::buildDestination(destination(), {}));
  auto handler = acceptAll();
  // The origin carries a final separator here, unlike in the other runs, and must still be found.
  EXPECT_EQ(upgrade2011Main({origin() + "\\", destination(), "2"}), kExitDone);
  EXPECT_EQ(empresaField("01", "cNombre"), "ZU Duvoduzirav Uzaziridevo");
  EXPECT_EQ(empresaField("01", "cClave"), "Hq5Zx:Lp8ô");
  // A numeric field, so the "1" is a number turned into text; one without a value would read "-1".
  EXPECT_EQ(empresaField("01", "nTactilArt"), "1");
  EXPECT_EQ(empresaField("01", "nTactilFam"), "1");
  EXPECT_TRUE(os::fileExists(destination() + "/DBF01/Clientes.dbf"));
}

TEST_F(CompanyRunTest, Upgrade2012RunsOnTheDestinationWhenItStandsBesideTheProgram) {
  ASSERT_TRUE(fixtures::buildOrigin(origin(), {}));
  ASSERT_TRUE(fixtures::buildDestination(destination(), {}));
  const std::string program = path("programa") + "/upgrade2012";
  const std::string record = path("argumentos.txt");
  // The script stands in for the program and writes each argument followed by a bar, so that their
  // number and limits can be checked: two arguments leave two bars.
  fixtures::writeBytes(program, "#!/bin/sh\nprintf '%s|' \"$@\" > '" + record + "'\n");
  ASSERT_EQ(::chmod(program.c_str(), 0755), 0);
  auto handler = acceptAll();
  EXPECT_EQ(upgrade2011Main({origin(), destination(), "2"}), kExitDone);
  for (const auto& run : seen) EXPECT_NE(run.text, "Actualización Completada");
  // Read as soon as the run returns, so the run must not come back before upgrade2012 has written
  // its record.
  EXPECT_EQ(fixtures::readBytes(record), systemText(destination()) + "\\EXE|/V|");
}

TEST_F(CompanyRunTest, RectifyingInvoiceLinksArePutRight) {
  const std::string folder = path("EMP") + "/";
  ASSERT_TRUE(os::makeFolders(folder));
  const std::vector<dbf::FieldSpec> links = {{"CFACREC", 'C', 10}, {"CABONO", 'C', 10}};
  ASSERT_TRUE(fixtures::makeTable(folder + "FacRec.dbf", links,
                                  {{Value("R000000001"), Value("A000000010")},
                                   {Value("C000000002"), Value("A000000011")},
                                   {Value("R000000003"), Value("A000000010")}}));
  const std::vector<dbf::FieldSpec> invoices = {{"cSerie", 'C', 1}, {"cNumero", 'C', 9}, {"CNUMFACREC", 'C', 12}};
  // CNUMFACREC is given no value, so whatever is found in it later was written by the patch.
  ASSERT_TRUE(fixtures::makeTable(folder + "FacCliT.dbf", invoices,
                                  {{Value("A"), Value("000000010")}, {Value("A"), Value("000000011")}}));
  ASSERT_TRUE(fixtures::makeTable(folder + "FacRecP.dbf", links, {{Value("X0001"), Value("B0000020")}}));
  ASSERT_TRUE(fixtures::makeTable(folder + "FacProT.dbf", {{"cSerie", 'C', 1}, {"cNumero", 'C', 7}, {"CNUMFACREC", 'C', 12}},
                                  {{Value("B"), Value("0000020")}}));
  for (const char* table : {"FacCliT", "FacProT"}) {
    ASSERT_TRUE(dbf::useTable(folder + table, dbf::UseOptions{"T", true}));
    // The key has to spell the invoice as CABONO does: "A" and "000000010" make A000000010, and on
    // the supplier side "B" and the seven digits 0000020 make B0000020.
    ASSERT_TRUE(dbf::areaOf("T")->createTag("Numero", "cSerie + cNumero"));
    dbf::closeArea(dbf::areaOf("T")->number());
  }
  EXPECT_TRUE(PARCHE2005R01(folder));

  ASSERT_TRUE(dbf::useTable(folder + "FacRec", dbf::UseOptions{"L", true}));
  dbf::WorkArea* l = dbf::areaOf("L");
  EXPECT_EQ(l->lastRec(), 2u);  // the second link to A000000010 is gone
  // Record 2 is the link that held C000000002, still tied to A000000011.
  ASSERT_TRUE(l->goTo(2));
  EXPECT_EQ(l->fieldGet(1).text(), "R000000001");  // took the nearest earlier good link
  ASSERT_TRUE(dbf::useTable(folder + "FacCliT", dbf::UseOptions{"F", true}));
  dbf::WorkArea* f = dbf::areaOf("F");
  ASSERT_TRUE(f->goTo(1));
  EXPECT_EQ(base::trim(f->fieldGet(3).text()), "R/000000001");
  // The second invoice hangs on the mended link, so it shows the number lent by the first and not
  // the C number it started with.
  ASSERT_TRUE(f->goTo(2));
  EXPECT_EQ(base::trim(f->fieldGet(3).text()), "R/000000001");
  ASSERT_TRUE(dbf::useTable(folder + "FacProT", dbf::UseOptions{"P", true}));
  EXPECT_EQ(base::trim(dbf::areaOf("P")->fieldGet(3).text()), "X/X0001");  // no good link to lend one
}

}  // namespace
}  // namespace update2011
