// What upgrade2011 does with origins that must not be converted as they stand, and with tables it
// cannot convert: a damaged origin or an impossible company code stops the run before anything of the
// destination changes; a table that cannot be converted ends the run as failed. Also the update of
// whole builder-made installations, whose origin indexes are written in the products' own form, with
// the values that come from seeks into those indexes.
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>

#include "base/error.h"
#include "base/text.h"
#include "dbf/workarea.h"
#include "frame/netuse.h"
#include "os/file.h"
#include "os/path.h"
#include "services/error_handler.h"
#include "update2011/company_folder.h"
#include "update2011/company_run.h"
#include "update2011/origin_check.h"
#include "update2011/program.h"
#include "update_test_support.h"

namespace update2011 {
namespace {

using base::Value;
namespace fs = std::filesystem;

// Every file below a folder with its bytes, by path relative to the folder.
std::map<std::string, std::string> snapshot(const std::string& folder) {
  std::map<std::string, std::string> files;
  const fs::path root(os::hostPath(folder));
  for (const fs::directory_entry& entry : fs::recursive_directory_iterator(root)) {
    if (!entry.is_regular_file()) continue;
    std::ifstream in(entry.path(), std::ios::binary);
    files[fs::relative(entry.path(), root).string()] =
        std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  return files;
}

void cutFile(const std::string& path, std::uintmax_t size) { fs::resize_file(os::hostPath(path), size); }

// The values of some fields of every visible record of a table, in natural order.
using Rows = std::vector<std::map<std::string, Value>>;
Rows readRows(const std::string& table, std::initializer_list<const char*> fields) {
  Rows rows;
  if (!frame::openForReading(table, "LEIDA")) return rows;
  dbf::WorkArea& area = *dbf::currentArea();
  (void)area.setOrderNumber(0);
  for (area.goTop(); !area.eof(); area.skip()) {
    std::map<std::string, Value> row;
    for (const char* name : fields) {
      Value v;
      (void)area.fieldGet(name, v);
      row[name] = v;
    }
    rows.push_back(std::move(row));
  }
  dbf::closeArea(area.number());
  return rows;
}

std::string textOf(const Value& v) { return v.isText() ? v.text() : v.isNumber() ? std::to_string(v.number()) : "?"; }

class OriginSafetyTest : public testing::UpdateTest {
 protected:
  bool converted() const { return os::fileExists(destination() + "\\EXE\\Correcto.txt"); }
  // A clean process state and no installations, for the next case of a table.
  void restart() {
    TearDown();
    fs::remove_all(os::hostPath(origin()));
    fs::remove_all(os::hostPath(destination()));
    SetUp();
    seen.clear();
  }
  int run() { return upgrade2011Main({origin(), destination() + "\\EXE", "2"}); }
  std::string allTexts() const {
    std::string texts;
    for (const auto& s : seen) texts += s.title + ": " + s.text + "\n";
    return texts;
  }
};

// ---------------------------------------------------------------------------------------------
// Origins that stop before the first change
// ---------------------------------------------------------------------------------------------

TEST_F(OriginSafetyTest, ADamagedOriginStopsTheRunAndChangesNothing) {
  const std::string clientes = "DBF01\\Clientes.dbf";
  struct Case {
    const char* id;
    std::function<void(fixtures::OriginPlan&)> plan;  // before the origin is written
    std::function<void()> damage;                      // after
    const char* named;                                                   // what the message names
  };
  const Case cases[] = {
      {"TableCutTo20Bytes", {}, [&] { cutFile(origin() + "\\" + clientes, 20); }, "Clientes.dbf"},
      {"TableCutInHalf", {},
       [&] {
         const std::string file = origin() + "\\" + clientes;
         cutFile(file, fs::file_size(os::hostPath(file)) / 2);
       },
       "Clientes.dbf"},
      {"HeaderClaimsMoreRecords", {},
       [&] { fixtures::patchByte(os::hostPath(origin() + "\\" + clientes), 5, 0x40); },
       "Clientes.dbf"},
      {"MemoCut",
       [](fixtures::OriginPlan& plan) {
         plan.extraTables.push_back({"Notas.dbf",
                                     {{"cCodigo", 'C', 4}, {"mNotas", 'M', 10}},
                                     {{Value("0001"), Value(std::string(3000, 'x'))}, {Value("0002"), Value(std::string(3000, 'y'))}}});
       },
       [this] { cutFile(origin() + "\\DBF\\Notas.fpt", 700); }, "Notas.fpt"},
      {"MemoMissing",
       [](fixtures::OriginPlan& plan) {
         plan.extraTables.push_back({"Notas.dbf", {{"cCodigo", 'C', 4}, {"mNotas", 'M', 10}}, {{Value("0001"), Value("nota")}}});
       },
       [this] { ASSERT_TRUE(os::eraseFile(origin() + "\\DBF\\Notas.fpt")); }, "Notas.fpt"},
      {"CompanyCodeLeavingTheFolders",
       [](fixtures::OriginPlan& plan) {
         fixtures::TablePlan empresa;
         for (const auto& t : fixtures::tableCatalogue())
           if (t.name == "Empresa.dbf") empresa = t;
         empresa.rows = {{Value("01"), Value("BUENA")}, {Value("/."), Value("MALA")}};
         plan.extraTables.push_back(empresa);
       },
       {}, "\"/.\""},
      {"EmpresaCut", {}, [this] { cutFile(origin() + "\\DBF\\Empresa.dbf", 40); }, "Empresa.dbf"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    restart();
    fixtures::OriginPlan plan;
    if (c.plan) c.plan(plan);
    ASSERT_TRUE(fixtures::buildOrigin(origin(), plan));
    ASSERT_TRUE(fixtures::buildDestination(destination(), {}));
    if (c.damage) c.damage();
    const auto originBefore = snapshot(origin());
    const auto destinationBefore = snapshot(destination());

    seen.clear();
    auto handler = acceptAll();
    EXPECT_EQ(run(), kExitFailed);
    ASSERT_EQ(seen.size(), 1u) << allTexts();
    EXPECT_EQ(seen[0].title, "Atención");
    EXPECT_NE(seen[0].text.find(c.named), std::string::npos) << seen[0].text;
    EXPECT_NE(seen[0].text.find("Proceso cancelado"), std::string::npos);
    EXPECT_FALSE(converted());
    EXPECT_TRUE(snapshot(origin()) == originBefore);
    EXPECT_TRUE(snapshot(destination()) == destinationBefore);
  }
}

TEST_F(OriginSafetyTest, CompanyCodesAreTwoLettersDigitsOrBlanks) {
  for (const char* good : {"01", " 1", "AB", "z9", "  "}) EXPECT_TRUE(isValidCompanyCode(good)) << good;
  for (const char* bad : {"/.", "..", "1", "001", "A\\", "Ñ1", "0:", "\t1"}) EXPECT_FALSE(isValidCompanyCode(bad)) << bad;
}

// ---------------------------------------------------------------------------------------------
// A table that cannot be converted during the run
// ---------------------------------------------------------------------------------------------

TEST_F(OriginSafetyTest, ATagThatCannotBeBuiltEndsTheRunAsFailed) {
  ASSERT_TRUE(fixtures::buildOrigin(origin(), {}));
  // A destination whose invoice template lacks the field of one of the invoice tags.
  fixtures::DestinationPlan plan;
  for (const auto& t : fixtures::tableCatalogue()) {
    if (t.name != "FacCliT.dbf") continue;
    fixtures::TablePlan without = t;
    std::erase_if(without.fields, [](const dbf::FieldSpec& f) { return f.name == "lCalcula"; });
    plan.extraTables.push_back(without);
  }
  ASSERT_TRUE(fixtures::buildDestination(destination(), plan));
  const fs::path state = fs::path(os::hostPath(path("estado")));
  fs::create_directories(state);
  const char* saved = ::getenv("XDG_STATE_HOME");
  const std::string savedState = saved ? saved : "";
  ::setenv("XDG_STATE_HOME", state.c_str(), 1);

  auto handler = acceptAll();
  EXPECT_EQ(services::runGuarded([&] { return run(); }), 1);

  if (saved) ::setenv("XDG_STATE_HOME", savedState.c_str(), 1); else ::unsetenv("XDG_STATE_HOME");
  EXPECT_FALSE(converted());
  std::ifstream in(state / "zarnsuite" / "Error.log", std::ios::binary);
  const std::string log((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_NE(log.find("FacCliT.dbf"), std::string::npos) << log;
  EXPECT_NE(log.find("lFacClT10"), std::string::npos) << log;
  EXPECT_EQ(allTexts().find(kCompletedText), std::string::npos) << allTexts();
}

// ---------------------------------------------------------------------------------------------
// Whole installations: the values that come from seeks into the origin's own indexes
// ---------------------------------------------------------------------------------------------

class WholeUpdateTest : public OriginSafetyTest {
 protected:
  // Builds both installations and runs the update; every message shown is an error but the last.
  void update(const fixtures::OriginPlan& plan) {
    ASSERT_TRUE(fixtures::buildOrigin(origin(), plan));
    ASSERT_TRUE(fixtures::buildDestination(destination(), {}));
    auto handler = acceptAll();
    ASSERT_EQ(run(), kExitDone) << allTexts();
    ASSERT_TRUE(converted());
    ASSERT_FALSE(seen.empty());
    EXPECT_EQ(seen.back().text, kCompletedText);
    EXPECT_EQ(seen.size(), 1u) << allTexts();
    dbf::closeAllAreas();
  }
  std::string from(const char* table) const { return origin() + "\\DBF01\\" + table; }
  std::string to(const char* table) const { return destination() + "\\DBF01\\" + table; }
};

TEST_F(WholeUpdateTest, ClientsAndInvoiceHeadersArriveFieldByField) {
  for (const char* release : {"2005 R01", "2010 R01", "2011 R03"}) {
    SCOPED_TRACE(release);
    restart();
    fixtures::OriginPlan plan;
    plan.version = release;
    plan.volume.documents = 3;
    update(plan);
    // The client the origin deleted is left out; the others arrive as they were.
    const auto clientFields = {"cCodCli", "cNomCli", "cDniCif", "cDirCli", "cPobCli"};
    const Rows originClients = readRows(from("Clientes"), clientFields);
    const Rows clients = readRows(to("Clientes"), clientFields);
    ASSERT_EQ(clients.size(), static_cast<std::size_t>(plan.volume.clients));
    ASSERT_EQ(originClients.size(), clients.size());
    for (std::size_t i = 0; i < clients.size(); ++i) {
      for (const char* name : clientFields) EXPECT_TRUE(base::exactlyEquals(clients[i].at(name), originClients[i].at(name))) << name;
    }
    const auto headerFields = {"cSerie", "nNumFac", "dFecFac", "cCodCli", "cCodAlm", "cCodDiv", "cCodPago", "cSuPed", "nTipoFac"};
    const Rows originHeaders = readRows(from("FacCliT"), headerFields);
    const Rows headers = readRows(to("FacCliT"), headerFields);
    ASSERT_EQ(headers.size(), 3u);
    ASSERT_EQ(originHeaders.size(), headers.size());
    for (std::size_t i = 0; i < headers.size(); ++i) {
      for (const char* name : headerFields) {
        EXPECT_TRUE(base::exactlyEquals(headers[i].at(name), originHeaders[i].at(name)))
            << name << ": " << textOf(headers[i].at(name)) << " / " << textOf(originHeaders[i].at(name));
      }
    }
  }
}

TEST_F(WholeUpdateTest, TheLatestReceiptDueDateComesFromTheOriginsReceipts) {
  fixtures::OriginPlan plan;
  plan.version = "2010 R01";
  plan.volume.documents = 2;
  update(plan);
  std::map<double, base::Date> latest;
  for (const auto& r : readRows(from("Recibos"), {"nNumFac", "dFecVcto"})) {
    base::Date& d = latest[r.at("nNumFac").number()];
    if (r.at("dFecVcto").date() > d) d = r.at("dFecVcto").date();
  }
  const Rows headers = readRows(to("FacCliT"), {"nNumFac", "dVtoUltRec"});
  ASSERT_EQ(headers.size(), 2u);
  for (const auto& h : headers) {
    ASSERT_FALSE(latest[h.at("nNumFac").number()].isEmpty());
    EXPECT_EQ(h.at("dVtoUltRec").date(), latest[h.at("nNumFac").number()]);
  }
  const Rows supplier = readRows(to("FacProT"), {"nNumFac", "dVtoUltRec"});
  ASSERT_EQ(supplier.size(), 1u);
  EXPECT_FALSE(supplier[0].at("dVtoUltRec").date().isEmpty());
}

TEST_F(WholeUpdateTest, StockIsValuedOnlyForArticlesThatNeverMovedInSupplierDocuments) {
  fixtures::OriginPlan plan;
  plan.version = "2005 R01";
  update(plan);
  // The first article has a supplier invoice line in the origin, found by a seek on its reference;
  // the second has none, and its stock in each warehouse gets the two valuing movements.
  std::map<std::string, int> movements;
  for (const auto& m : readRows(to("HistMovi"), {"cProducto", "cCausa"})) {
    if (m.at("cCausa").text().starts_with("Ajuste valor coste")) ++movements[m.at("cProducto").text()];
  }
  EXPECT_EQ(movements.count("000001"), 0u);
  EXPECT_EQ(movements["000002"], 4);
}

TEST_F(WholeUpdateTest, LinesOfASingleSeriesOriginTakeTheSeriesOfTheirInvoice) {
  fixtures::OriginPlan plan;
  plan.singleSeries = true;
  // A company logo whose file is gone: its copy cannot be made.
  fixtures::TablePlan empresa;
  for (const auto& t : fixtures::tableCatalogue())
    if (t.name == "Empresa.dbf") empresa = t;
  empresa.rows = {fixtures::namedRow(empresa, {{"CodEmp", Value("01")}, {"cNombre", Value("EMPRESA ORIGEN")},
                                               {"cImgLogo2", Value("C:\\NOESTA\\LOGO.BMP")}})};
  plan.extraTables.push_back(empresa);
  update(plan);
  const Rows lines = readRows(to("FacProL"), {"cSerie", "nNumFac"});
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0].at("cSerie").text(), "A");
  // The original path is kept whatever became of the copy, and the logo keeps its own path.
  const Rows companies = readRows(destination() + "\\DBF\\Empresa", {"cImgLogo2", "cImagenOri"});
  ASSERT_EQ(companies.size(), 1u);
  EXPECT_EQ(base::allTrim(companies[0].at("cImagenOri").text()), "C:\\NOESTA\\LOGO.BMP");
  EXPECT_EQ(base::allTrim(companies[0].at("cImgLogo2").text()), "C:\\NOESTA\\LOGO.BMP");
}

// One run per kind of origin, each a test of its own so that the kinds run side by side.
class EveryOriginKindTest : public WholeUpdateTest, public ::testing::WithParamInterface<fixtures::OriginKind> {};

TEST_P(EveryOriginKindTest, RunsToTheEnd) { update(fixtures::originOf(GetParam())); }

INSTANTIATE_TEST_SUITE_P(Kinds, EveryOriginKindTest,
                         ::testing::Values(fixtures::OriginKind::Windows9, fixtures::OriginKind::Windows7,
                                           fixtures::OriginKind::PointOfSale, fixtures::OriginKind::Dos41,
                                           fixtures::OriginKind::Dos51, fixtures::OriginKind::Dos6));

}  // namespace
}  // namespace update2011
