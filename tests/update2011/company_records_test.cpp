// Whole runs over origins in the products' own form that catch reads of the wrong record: two
// companies whose every carried field differs (each company's settings and Empresa record take its
// own), the lines of a single-series supplier invoice (every line takes the series and the stock
// date, not only the first), and memos that cannot be read as stored (the run stops and names them).
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "base/date.h"
#include "base/error.h"
#include "base/number.h"
#include "base/settings.h"
#include "base/text.h"
#include "dbf/workarea.h"
#include "fixtures/tables.h"
#include "os/file.h"
#include "os/path.h"
#include "update/conversion/table_conversion.h"
#include "update2011/conversion_support_p.h"
#include "whole_update_test_support.h"

namespace update2011 {

using namespace update;
using namespace update2011::testing;
namespace {

using base::Value;
namespace fs = std::filesystem;

fixtures::TablePlan catalogued(const std::string& name) {
  for (const auto& t : fixtures::tableCatalogue()) {
    if (t.name == name) return t;
  }
  ADD_FAILURE() << "no " << name << " in the catalogue";
  return {};
}

// An origin table as the builder wrote it: its structure and every record's values, read back.
fixtures::TablePlan readBack(const std::string& folder, const std::string& name) {
  fixtures::TablePlan plan;
  plan.name = name;
  if (!dbf::useTable(folder + "\\" + name, dbf::UseOptions{"LEIDA", true, true})) {
    ADD_FAILURE() << "no se abre " << name;
    return plan;
  }
  dbf::WorkArea& area = *dbf::areaOf("LEIDA");
  for (int i = 1; i <= area.fieldCount(); ++i) {
    plan.fields.push_back({area.fieldName(i), area.fieldType(i), area.fieldLen(i), area.fieldDec(i)});
  }
  (void)area.setOrderNumber(0);
  for (area.goTop(); !area.eof(); area.skip()) {
    std::vector<Value> row;
    for (int i = 1; i <= area.fieldCount(); ++i) row.push_back(area.fieldGet(i));
    plan.rows.push_back(std::move(row));
  }
  dbf::closeArea(area.number());
  return plan;
}

std::size_t position(const fixtures::TablePlan& plan, const std::string& field) {
  for (std::size_t i = 0; i < plan.fields.size(); ++i) {
    if (base::upper(plan.fields[i].name) == base::upper(field)) return i;
  }
  ADD_FAILURE() << plan.name << " has no field " << field;
  return 0;
}

class CompanyRecordsTest : public WholeUpdateTest {};

// ---------------------------------------------------------------------------------------------
// Two companies: each takes its own record
// ---------------------------------------------------------------------------------------------

struct CompanyCase {
  const char* code;
  const char* folder;
  const char* name;
  const char* logo;
  const char* administrator;
  const char* phone;
  const char* fax;
  const char* mail;
  const char* group;
};

// " 2" comes before "01" in the order of the codes, and after it in the table: the run walks " 2"
// first while "01" is the table's first record.
const CompanyCase kCompanies[] = {
    {"01", "DBF01", "PRIMERA EMPRESA, S.L.", "LOGOFAC.BMP", "ANA PÉREZ PRIMO", "941 111 111", "941 111 112",
     "ana@primera.es", "0011"},
    {" 2", "DBF02", "SEGUNDA EMPRESA, S.A.", "C:\\LOGOS\\SEGUNDA.BMP", "LUIS GÓMEZ SEGUNDO", "942 222 222", "942 222 223",
     "luis@segunda.es", "0022"},
};

TEST_F(CompanyRecordsTest, EachCompanyTakesItsOwnLogoContactAndDefaults) {
  fixtures::OriginPlan plan;
  plan.version = "2005 R01";  // the contact comes from Empresa, the logo rule runs
  fixtures::TablePlan empresa = catalogued("Empresa.dbf");
  for (const CompanyCase& c : kCompanies) {
    plan.companies.push_back({c.code, c.name, std::string("B0000000") + c.code[1]});
    empresa.rows.push_back(fixtures::namedRow(
        empresa, {{"CodEmp", Value(c.code)}, {"cNombre", Value(c.name)}, {"cNif", Value(std::string("B0000000") + c.code[1])},
                  {"cImgLogo2", Value(c.logo)}, {"cCodGrup", Value(c.group)}, {"cAdminis", Value(c.administrator)},
                  {"cTlf", Value(c.phone)}, {"cFax", Value(c.fax)}, {"cEmail", Value(c.mail)}}));
  }
  empresa.tags = {{"CODEMP", "CodEmp"}, {"CNOMBRE", "Upper( cNombre )"}};
  plan.extraTables.push_back(empresa);
  ASSERT_TRUE(fixtures::buildOrigin(origin(), plan));
  ASSERT_TRUE(fixtures::buildDestination(destination(), {}));
  // The logo the destination delivers, which the company whose logo is LOGOFAC.BMP takes a copy of.
  fixtures::writeBytes(os::hostPath(destination() + "\\EXE\\LOGOFAC.BMP"), "BM logo");
  auto handler = acceptAll();
  ASSERT_EQ(run(), kExitDone) << allTexts();
  ASSERT_TRUE(converted());
  EXPECT_EQ(seen.back().text, "Actualización Completada");
  dbf::closeAllAreas();

  const auto companies = grouped(destination() + "\\DBF\\Empresa", {"CodEmp"},
                                 {"cNombre", "cImgLogo2", "cImagenOri", "cUrl", "cPlantilla", "cCodGrup"});
  ASSERT_EQ(companies.size(), 2u);
  for (const CompanyCase& c : kCompanies) {
    SCOPED_TRACE(c.code);
    const std::string folderCode = std::string(c.folder).substr(3);
    const auto found = companies.find(base::allTrim(c.code));
    ASSERT_NE(found, companies.end());
    ASSERT_EQ(found->second.size(), 1u);
    const auto& row = found->second[0];
    EXPECT_EQ(trimmed(row.at("cNombre")), c.name);
    EXPECT_EQ(trimmed(row.at("cUrl")), "/" + std::string(c.folder) + "/WWW/EMPRESA.HTM?" + folderCode);
    EXPECT_EQ(trimmed(row.at("cCodGrup")), c.group);
    if (std::string(c.logo) == "LOGOFAC.BMP") {
      EXPECT_EQ(trimmed(row.at("cImagenOri")), ".\\LOGOFAC.BMP");
      // The copy, when the documents folder takes it, is in this company's documents.
      const std::string logo = trimmed(row.at("cImgLogo2"));
      EXPECT_TRUE(logo == "LOGOFAC.BMP" || logo.find(std::string(c.folder) + "\\Images\\") != std::string::npos) << logo;
    } else {
      EXPECT_EQ(trimmed(row.at("cImagenOri")), c.logo);
      EXPECT_EQ(trimmed(row.at("cImgLogo2")), c.logo);  // no file to copy: it keeps its own path
    }

    const Rows settings = readRows(destination() + "\\" + c.folder + "\\Claves",
                                   {"cNomContac", "cTlfContac", "cFaxContac", "cEmailCont"});
    ASSERT_EQ(settings.size(), 1u);
    EXPECT_EQ(trimmed(settings[0].at("cNomContac")), c.administrator);
    EXPECT_EQ(trimmed(settings[0].at("cTlfContac")), c.phone);
    EXPECT_EQ(trimmed(settings[0].at("cFaxContac")), c.fax);
    EXPECT_EQ(trimmed(settings[0].at("cEmailCont")), c.mail);
  }
}

// ---------------------------------------------------------------------------------------------
// A single-series supplier invoice of several lines
// ---------------------------------------------------------------------------------------------

TEST_F(CompanyRecordsTest, EveryLineOfASingleSeriesInvoiceTakesItsSeriesAndStockDate) {
  fixtures::OriginPlan plan;
  plan.version = "2005 R01";  // the stock dates of the lines are worked out by the run
  plan.singleSeries = true;
  plan.companies = {{" 2", "SEGUNDA", "B00000002"}};
  ASSERT_TRUE(fixtures::buildOrigin(origin(), plan));
  const std::string company = origin() + "\\DBF02";

  // The invoice 1 of the supplier takes its goods on its own date, and has three lines without series.
  fixtures::TablePlan headers = readBack(company, "FacProT.dbf");
  base::Date invoiceDate;
  for (auto& row : headers.rows) {
    if (row[position(headers, "nNumFac")].numberOr(0) != 1) continue;
    row[position(headers, "nTipoFac")] = Value(1.0);
    invoiceDate = row[position(headers, "dFecFac")].dateOr({});
  }
  ASSERT_FALSE(invoiceDate.isEmpty());
  headers.tags = {{"NNUMFAC", "nNumFac"}, {"NFACPRT2", "cCodPro + Str( nNumFac, 7 )"}};
  fixtures::TablePlan lines = readBack(company, "FacProL.dbf");
  std::vector<Value> first;
  for (const auto& row : lines.rows) {
    if (row[position(lines, "nNumFac")].numberOr(0) == 1 && base::allTrim(row[position(lines, "cSerie")].textOr("?")).empty()) first = row;
  }
  ASSERT_FALSE(first.empty());
  for (const char* reference : {"000002", "000001"}) {
    std::vector<Value> more = first;
    more[position(lines, "cRef")] = Value(reference);
    lines.rows.push_back(more);
  }
  lines.tags = {{"NFACPRL1", "cSerie + Str( nNumFac, 7 )"}, {"NFACPRL2", "Upper( cRef )"}};
  ASSERT_TRUE(fixtures::writeTable(company, headers, false, fixtures::IndexForm::Foreign));
  ASSERT_TRUE(fixtures::writeTable(company, lines, false, fixtures::IndexForm::Foreign));

  ASSERT_TRUE(fixtures::buildDestination(destination(), {}));
  auto handler = acceptAll();
  ASSERT_EQ(run(), kExitDone) << allTexts();
  ASSERT_TRUE(converted());
  dbf::closeAllAreas();

  Rows converted = readRows(destination() + "\\DBF02\\FacProL", {"cSerie", "nNumFac", "cRef", "dFecStock"});
  std::erase_if(converted, [](const auto& l) { return l.at("nNumFac").number() != 1; });
  ASSERT_EQ(converted.size(), 3u);
  for (const auto& line : converted) {
    SCOPED_TRACE(trimmed(line.at("cRef")));
    EXPECT_EQ(line.at("cSerie").text(), "A");
    EXPECT_EQ(line.at("dFecStock").dateOr({}), invoiceDate);
  }
}

// The walk of the steps' fixes visits every record of the order as it stood when the walk began,
// whatever the fix does to the order's key, to the table's end or to the records still to come.
TEST_F(CompanyRecordsTest, AFixWalksEveryRecordWhateverItChangesInTheOrder) {
  using Change = std::function<void(dbf::WorkArea&)>;
  const struct {
    const char* id;
    Change change;
    std::vector<std::string> visited;
  } cases[] = {
      {"WritesTheKey", [](dbf::WorkArea& t) { (void)support::put(t, "cSerie", Value("A")); }, {"1", "2", "3"}},
      {"Appends", [](dbf::WorkArea& t) { (void)support::appendRecord(t, {{"cSerie", Value(" ")}, {"nNumFac", Value(9.0)}}); },
       {"1", "2", "3"}},
      {"DeletesTheNext",
       [](dbf::WorkArea& t) {
         if (support::number(t, "nNumFac") != 1) return;
         const std::uint32_t here = t.recNo();
         ASSERT_TRUE(t.goTo(2));
         ASSERT_TRUE(t.deleteRecord());
         ASSERT_TRUE(t.goTo(here));
       },
       {"1", "3"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.id);
    restart();
    base::settings().deleted = true;  // as the start-up leaves it
    ASSERT_TRUE(os::makeFolders(path("D")));
    fixtures::TablePlan plan{"FacProL.dbf",
                             {{"cSerie", 'C', 1}, {"nNumFac", 'N', 7}},
                             {{Value(" "), Value(1.0)}, {Value(" "), Value(2.0)}, {Value(" "), Value(3.0)}},
                             {},
                             {{"NFACPRL1", "cSerie + Str( nNumFac, 7 )"}}};
    ASSERT_TRUE(fixtures::writeTable(path("D"), plan));
    ASSERT_TRUE(dbf::useTable(path("D") + "/FacProL", dbf::UseOptions{"LINEAS", true}));
    dbf::WorkArea& t = *dbf::areaOf("LINEAS");
    ASSERT_TRUE(t.setOrderNumber(1));
    std::vector<std::string> visited;
    support::forEachRecord(t, [&] {
      visited.push_back(base::allTrim(base::str(support::number(t, "nNumFac"))));
      c.change(t);
    });
    EXPECT_EQ(visited, c.visited);
    EXPECT_TRUE(t.eof());
    dbf::closeArea(t.number());
  }
}

// ---------------------------------------------------------------------------------------------
// Memos that cannot be read as stored
// ---------------------------------------------------------------------------------------------

// A memo table of a company whose second record's memo is damaged in the way of the case. The memo
// file has blocks of 64 bytes from block 8: the first memo (200 bytes) takes blocks 8 to 11, the
// second (100 bytes) 12 and 13, the third block 14.
struct MemoDamage {
  const char* id;
  std::int64_t offset;  // of the four bytes written into the memo file
  std::uint32_t value;  // big-endian
  const char* named;    // what the message names besides the table
};

const MemoDamage kMemoDamages[] = {
    {"LengthClaims2GB", 12 * 64 + 4, 0x80000000u, "record 2, field MNOTAS: memo at block 12 claims 2147483648 bytes"},
    {"LengthRunsPastTheEnd", 12 * 64 + 4, 400, "record 2, field MNOTAS: memo at block 12 claims 400 bytes"},
};

void writeBe32At(const std::string& path, std::int64_t offset, std::uint32_t value) {
  for (int i = 0; i < 4; ++i) fixtures::patchByte(path, offset + i, static_cast<unsigned char>(value >> (24 - 8 * i)));
}

fixtures::TablePlan notes() {
  return {"Notas.dbf",
          {{"cCodigo", 'C', 4}, {"mNotas", 'M', 10}},
          {{Value("0001"), Value(std::string(200, 'a'))}, {Value("0002"), Value(std::string(100, 'b'))}, {Value("0003"), Value("ccc")}},
          {},
          {{"CCODIGO", "cCodigo"}}};
}

TEST_F(CompanyRecordsTest, AMemoThatCannotBeReadStopsTheRunBeforeAnyChange) {
  for (const MemoDamage& d : kMemoDamages) {
    SCOPED_TRACE(d.id);
    restart();
    fixtures::OriginPlan plan;
    plan.companies = {{"01", "PRIMERA", "B00000001"}, {" 2", "SEGUNDA", "B00000002"}};
    ASSERT_TRUE(fixtures::buildOrigin(origin(), plan));
    ASSERT_TRUE(fixtures::writeTable(origin() + "\\DBF02", notes(), false, fixtures::IndexForm::Foreign));
    writeBe32At(os::hostPath(origin() + "\\DBF02\\Notas.fpt"), d.offset, d.value);
    ASSERT_TRUE(fixtures::buildDestination(destination(), {}));
    const std::string destinationEmpresa = fixtures::readBytes(os::hostPath(destination() + "\\DBF\\Empresa.dbf"));

    auto handler = acceptAll();
    EXPECT_EQ(run(), kExitFailed);
    ASSERT_EQ(seen.size(), 1u) << allTexts();
    EXPECT_EQ(seen[0].title, "Atención");
    EXPECT_NE(seen[0].text.find("DBF02"), std::string::npos) << seen[0].text;
    EXPECT_NE(seen[0].text.find("Notas.dbf: " + std::string(d.named)), std::string::npos) << seen[0].text;
    EXPECT_NE(seen[0].text.find("Proceso cancelado"), std::string::npos);
    EXPECT_FALSE(converted());
    EXPECT_EQ(fixtures::readBytes(os::hostPath(destination() + "\\DBF\\Empresa.dbf")), destinationEmpresa);
  }
}

// A memo damaged after the origin was checked (or one the check cannot see) still fails the table's
// conversion with the record named, rather than reach the destination as garbage or as nothing.
TEST_F(CompanyRecordsTest, AMemoThatCannotBeReadFailsItsTablesConversion) {
  for (const MemoDamage& d : kMemoDamages) {
    SCOPED_TRACE(d.id);
    restart();
    runSetUp().originGeneration = kGenerationWindowsMenu;
    ASSERT_TRUE(os::makeFolders(path("D")));
    ASSERT_TRUE(os::makeFolders(path("O")));
    fixtures::TablePlan notesTemplate = notes();
    notesTemplate.rows.clear();
    notesTemplate.tags.clear();
    ASSERT_TRUE(fixtures::writeTable(path("D"), notesTemplate));
    ASSERT_TRUE(fixtures::writeTable(path("O"), notes(), false, fixtures::IndexForm::Foreign));
    writeBe32At(os::hostPath(path("O") + "/Notas.fpt"), d.offset, d.value);

    TableConversion conversion;
    conversion.table = "Notas";
    conversion.tags = {{"cCodigo", "cCodigo"}};
    auto handler = acceptAll();
    std::string failure;
    try {
      (void)convertTable(conversion, {path("D") + "/", path("O") + "/"});
    } catch (const base::RuntimeError& e) {
      failure = e.description + " " + e.operation;
    }
    EXPECT_NE(failure.find("Notas"), std::string::npos) << failure;
    EXPECT_NE(failure.find(d.named), std::string::npos) << failure;
  }
}

}  // namespace
}  // namespace update2011
