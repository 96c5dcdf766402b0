// The destination the installation builder delivers, against what the update writes into it: every
// field the conversion writes is in the templates with the type and width the conversion needs, the
// tables copied by field position line up with the same tables of every kind of origin, and every
// memo of an origin arrives (its line ends kept, its code page converted).
#include <algorithm>
#include <string>
#include <vector>

#include "base/text.h"
#include "dbf/table.h"
#include "fixtures/installation.h"
#include "fixtures/tables.h"
#include "os/file.h"
#include "update/run/company_folder.h"
#include "whole_update_test_support.h"

namespace update2011 {
namespace {

using namespace update2011::testing;
using fixtures::OriginKind;

// The structure of a table as written.
std::vector<dbf::Field> structureOf(const std::string& path) {
  std::unique_ptr<dbf::Table> table = dbf::Table::open(path, dbf::OpenOptions{false, true});
  if (!table) {
    ADD_FAILURE() << "no se abre " << path;
    return {};
  }
  return table->fields();
}

const dbf::Field* fieldNamed(const std::vector<dbf::Field>& fields, std::string_view name) {
  const auto found = std::find_if(fields.begin(), fields.end(),
                                  [&](const dbf::Field& f) { return base::upper(f.name) == base::upper(name); });
  return found == fields.end() ? nullptr : &*found;
}

const char* kindName(OriginKind kind) {
  switch (kind) {
    case OriginKind::Windows9: return "generación 9";
    case OriginKind::Windows7: return "generación 7";
    case OriginKind::Dos41: return "DOS 4.1";
    case OriginKind::Dos51: return "DOS 5.1";
    case OriginKind::Dos6: return "DOS 6";
    case OriginKind::PointOfSale: return "punto de venta";
  }
  return "?";
}

// =====================================================================================================
// Every field the conversion writes is in the destination
// =====================================================================================================

struct OriginCase {
  OriginKind kind;
  const char* version;
  bool withConfig;
};

std::string caseName(const OriginCase& c) {
  return std::string(kindName(c.kind)) + " " + c.version + (c.withConfig ? "" : " sin Config.dbf");
}

// A test name of letters, digits and "_" from a description.
std::string testName(std::string text) {
  for (char& ch : text) {
    if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
  }
  return text;
}
std::string originCaseName(const ::testing::TestParamInfo<OriginCase>& info) {
  return testName(caseName(info.param)) + "_" + std::to_string(info.index);
}

class DestinationWritesTest : public WholeUpdateTest, public ::testing::WithParamInterface<OriginCase> {};

// The update drops a value whose field the destination's table lacks (as an append by name does): a
// template without a field the conversion writes loses that value for every company. Older releases
// run more fixes, so they write more fields.
TEST_P(DestinationWritesTest, EveryFieldTheConversionWritesIsInTheTemplate) {
  const OriginCase& c = GetParam();
  SCOPED_TRACE(caseName(c));
  fixtures::OriginPlan plan = fixtures::originOf(c.kind);
  plan.version = c.version;
  plan.withConfig = c.withConfig;
  update(plan);
  std::string missing;
  for (const std::string& entry : runState().missingFields) missing += entry + "\n";
  EXPECT_EQ(missing, "");
}

INSTANTIATE_TEST_SUITE_P(EveryOriginKind, DestinationWritesTest,
                         ::testing::Values(OriginCase{OriginKind::Windows9, "2010 R01", true},
                                           OriginCase{OriginKind::Windows9, "2005 R01", true},
                                           OriginCase{OriginKind::Windows9, "2003 R01", false},
                                           OriginCase{OriginKind::Windows9, "2011 R03", true},
                                           OriginCase{OriginKind::Windows7, "2010 R01", true},
                                           OriginCase{OriginKind::PointOfSale, "2010 R01", true},
                                           OriginCase{OriginKind::Dos41, "", true},
                                           OriginCase{OriginKind::Dos51, "", true},
                                           OriginCase{OriginKind::Dos6, "", true}),
                         originCaseName);

// A template that lacks a field the conversion writes is found: the remittance accounts of an origin
// older than 2011 get their IBAN computed.
TEST_F(DestinationWritesTest, AFieldMissingFromATemplateIsNoted) {
  fixtures::OriginPlan plan;
  plan.companies.resize(1);
  ASSERT_TRUE(fixtures::buildOrigin(origin(), plan));
  fixtures::DestinationPlan destinationPlan;
  destinationPlan.extraTables = {{"Cta_Rem.dbf", fixtures::fieldList("cCtaRem C2 cNomCta C30 cEntidad C4 cAgencia C4 cCuenta C10"), {}}};
  ASSERT_TRUE(fixtures::buildDestination(destination(), destinationPlan));
  auto handler = acceptAll();
  ASSERT_EQ(run(), kExitDone) << allTexts();
  ASSERT_EQ(runState().missingFields.size(), 1u);
  EXPECT_TRUE(runState().missingFields[0].ends_with("Cta_Rem.dbf: cIBAN")) << runState().missingFields[0];
}

// =====================================================================================================
// Types and widths of the templates
// =====================================================================================================

class DestinationTemplatesTest : public UpdateTest {};

// The types and widths the conversion needs of the fields it writes:
//   - the company code: two characters (its blanks become "0" in folder names);
//   - an invoice line's reference holds a delivery-note reference line of an old invoice: "Albarán Nº "
//     and the note's number in nine characters, 20 in all;
//   - article prices are derived from one another rounded to 6 decimals;
//   - the closed and open cash movements take the register, the movement's own register code and the
//     series; a closing keeps its ticket range;
//   - the valuation writes each line's amounts (and the fee of invoice lines, the price without VAT
//     of ticket lines); a picture moved into the company's documents keeps its old path.
TEST_F(DestinationTemplatesTest, FieldsHaveTheTypeAndWidthTheConversionNeeds) {
  ASSERT_TRUE(fixtures::buildDestination(destination(), {}));
  const struct {
    const char* table;
    const char* field;
    char type;
    int width;     // 0: any
    int decimals;  // -1: any
  } rows[] = {
      {"Empresa", "CodEmp", 'C', 2, 0},      {"FacCliL", "cRef", 'C', 20, 0},       {"Articulo", "nPVP", 'N', 0, 6},
      {"Articulo", "nPreMayor", 'N', 0, 6},  {"Articulo", "nPConIva", 'N', 0, 6},   {"Articulo", "nPMConIva", 'N', 0, 6},
      {"HMovimCa", "cCodMCaja", 'C', 0, 0},  {"HMovimCa", "cCodCaja", 'C', 0, 0},   {"HMovimCa", "cSerie", 'C', 1, 0},
      {"MovimCaj", "cSerie", 'C', 1, 0},     {"MovimCaj", "cCodMCaja", 'C', 0, 0},  {"Cierre", "nTickIni", 'N', 9, 0},
      {"Cierre", "nTickFin", 'N', 9, 0},     {"Agenda", "cApellidos", 'C', 0, 0},   {"Agenda", "cClave", 'C', 0, 0},
      {"Agenda", "cCodPostal", 'C', 0, 0},   {"Clientes", "mObserv", 'M', 10, 0},   {"Articulo", "mDescrip", 'M', 10, 0},
      {"FacCliT", "mObserv", 'M', 10, 0},    {"Agenda", "mNotas", 'M', 10, 0},      {"Avisos", "mTexto", 'M', 10, 0},
      {"FacCliL", "nTotLinea", 'N', 0, -1},  {"FacCliL", "nImpPV", 'N', 0, -1},     {"TicketL", "nPreSinIva", 'N', 0, -1},
      {"Articulo", "cImagen", 'C', 0, 0},    {"Articulo", "cImagenOri", 'C', 0, 0}, {"WLinDoc", "nTipoItem", 'N', 0, 0},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(std::string(row.table) + "." + row.field);
    const std::vector<dbf::Field> fields = structureOf(destination() + "\\DBF\\" + row.table + ".dbf");
    const dbf::Field* field = fieldNamed(fields, row.field);
    ASSERT_NE(field, nullptr);
    EXPECT_EQ(field->type, row.type);
    if (row.width != 0) {
      EXPECT_EQ(field->length, row.width);
    }
    if (row.decimals >= 0) {
      EXPECT_EQ(field->decimals, row.decimals);
    }
  }
  // A table with memo fields comes with its memo file.
  for (const char* table : {"Clientes", "Articulo", "FacCliT", "Agenda", "Avisos"}) {
    EXPECT_TRUE(os::fileExists(destination() + "\\DBF\\" + table + ".fpt")) << table;
  }
}

// The first letter of a field's name tells its type (c text, n number, l logical, d date, m memo),
// which the copy by position relies on: every field of the builder's tables named that way (a
// lower-case prefix before the capital of the name, as in "cCodCli"; not "EMAIL", "SuAlbaran") has
// that type.
TEST_F(DestinationTemplatesTest, EveryFieldHasTheTypeItsNameTells) {
  std::string wrong;
  for (const fixtures::TablePlan& table : fixtures::tableCatalogue()) {
    for (const dbf::FieldSpec& f : table.fields) {
      const std::string_view prefixes = "cnldm";
      if (f.name.size() < 2 || prefixes.find(f.name[0]) == std::string_view::npos ||
          !std::isupper(static_cast<unsigned char>(f.name[1]))) {
        continue;
      }
      if (f.type != std::toupper(static_cast<unsigned char>(f.name[0]))) wrong += table.name + "." + f.name + " " + f.type + "\n";
    }
  }
  EXPECT_EQ(wrong, "");
}

// =====================================================================================================
// Tables copied by field position
// =====================================================================================================

// A table the update copies by position from an origin of a kind: where it is in the origin (its
// company folder or its common folder), which destination table receives it, whether the point-of-sale
// shift applies (those tables carry one field more in second place), and the fields the destination
// adds after the origin's ones (which the update fills itself).
struct PositionCase {
  OriginKind kind;
  const char* version;
  const char* origin;       // relative to the origin's root
  const char* destination;  // relative to the destination's DBF folder
  bool shift;
  std::vector<const char*> added;
};

std::string positionName(const PositionCase& c) {
  return std::string(kindName(c.kind)) + " " + c.version + ": " + c.origin + " en " + c.destination;
}

// The exceptions to a field-by-field match that the conversion makes:
//   - the articles and stock of a point-of-sale origin carry one more field in second place;
//   - a point-of-sale origin's closings lack the series, the user and the currency (and the register
//     of the breakdown per register), which the update writes after copying them;
//   - the notices of an origin older than 2011 lack the GUID, which the update gives each, and its
//     remittance accounts the IBAN, which the update computes.
const PositionCase kPositionCases[] = {
    {OriginKind::Windows7, "2010 R01", "DBF\\Clientes.dbf", "Clientes.dbf", false, {}},
    {OriginKind::Windows7, "2010 R01", "DBF\\DirCli.dbf", "DirCli.dbf", false, {}},
    {OriginKind::Windows7, "2010 R01", "DBF\\Proveedo.dbf", "Proveedo.dbf", false, {}},
    {OriginKind::Windows7, "2010 R01", "DBF\\Almacen.dbf", "Almacen.dbf", false, {}},
    {OriginKind::Windows7, "2010 R01", "DBF\\Articulo.dbf", "Articulo.dbf", false, {}},
    {OriginKind::Windows7, "2010 R01", "DBF\\Cta_Rem.dbf", "Cta_Rem.dbf", false, {"cIBAN"}},
    {OriginKind::Windows7, "2010 R01", "DBF\\TempDia.dbf", "TempDia.dbf", false, {}},
    {OriginKind::Windows7, "2010 R01", "DBF\\FacCliL.dbf", "FacCliL.dbf", false, {}},
    {OriginKind::Windows7, "2010 R01", "DBF\\AlbCliL.dbf", "AlbCliL.dbf", false, {}},
    {OriginKind::Windows7, "2010 R01", "DBF\\PedCliL.dbf", "PedCliL.dbf", false, {}},
    {OriginKind::Windows7, "2010 R01", "DBF\\PreCliL.dbf", "PreCliL.dbf", false, {}},
    {OriginKind::Windows7, "2010 R01", "DBF\\FacProL.dbf", "FacProL.dbf", false, {}},
    {OriginKind::Windows7, "2010 R01", "DBF\\AlbProL.dbf", "AlbProL.dbf", false, {}},
    {OriginKind::Windows7, "2010 R01", "DBF\\PedProL.dbf", "PedProL.dbf", false, {}},
    {OriginKind::Windows9, "2010 R01", "DBF01\\Cta_Rem.dbf", "Cta_Rem.dbf", false, {"cIBAN"}},
    {OriginKind::Windows9, "2010 R01", "DBF\\Avisos.dbf", "Avisos.dbf", false, {"cGUID"}},
    {OriginKind::Windows9, "2005 R01", "DBF02\\Stocks.dbf", "Stocks.dbf", false, {}},
    {OriginKind::PointOfSale, "2010 R01", "DBF01\\Cierre.dbf", "Cierre.dbf", false, {"cSerie", "cUsuario", "cCodDiv"}},
    {OriginKind::PointOfSale, "2010 R01", "DBF01\\Cierre.dbf", "CierreCa.dbf", false,
     {"cSerie", "cUsuario", "cCodDiv", "cCodCaja"}},
    {OriginKind::PointOfSale, "2005 R01", "DBF30\\Stocks.dbf", "Stocks.dbf", true, {}},
    {OriginKind::PointOfSale, "2005 R01", "DBF01\\Articulo.dbf", "Articulo.dbf", true, {}},
};

class PositionCopyTest : public UpdateTest, public ::testing::WithParamInterface<PositionCase> {};

TEST_P(PositionCopyTest, TheDestinationLinesUpWithTheOrigin) {
  const PositionCase& c = GetParam();
  SCOPED_TRACE(positionName(c));
  fixtures::OriginPlan plan = fixtures::originOf(c.kind);
  plan.version = c.version;
  ASSERT_TRUE(fixtures::buildOrigin(origin(), plan));
  ASSERT_TRUE(fixtures::buildDestination(destination(), {}));
  const std::vector<dbf::Field> from = structureOf(origin() + "\\" + c.origin);
  const std::vector<dbf::Field> to = structureOf(destination() + "\\DBF\\" + c.destination);
  ASSERT_FALSE(from.empty());
  const std::size_t shift = c.shift ? 1 : 0;
  // Every origin field (but the shifted one) has its place in the destination, with its name and type.
  ASSERT_EQ(to.size(), from.size() - shift + c.added.size());
  for (std::size_t i = 0; i < to.size(); ++i) {
    const std::size_t source = i == 0 ? 0 : i + shift;
    if (source >= from.size()) {
      EXPECT_EQ(base::upper(to[i].name), base::upper(c.added[i - (from.size() - shift)])) << "posición " << i + 1;
      continue;
    }
    EXPECT_EQ(base::upper(to[i].name), base::upper(from[source].name)) << "posición " << i + 1;
    EXPECT_EQ(to[i].type, from[source].type) << to[i].name;
  }
}

INSTANTIATE_TEST_SUITE_P(EveryOriginKind, PositionCopyTest, ::testing::ValuesIn(kPositionCases),
                         [](const ::testing::TestParamInfo<PositionCase>& info) {
                           return testName(positionName(info.param)) + "_" + std::to_string(info.index);
                         });

// The places at which the conversion reads the fields of an older origin's copied records: a field
// takes the origin's value when the origin has that name at that place, else its default.
TEST_F(DestinationTemplatesTest, FieldsStandWhereTheConversionReadsThem) {
  ASSERT_TRUE(fixtures::buildDestination(destination(), {}));
  const struct {
    const char* table;
    int position;
    const char* field;
  } rows[] = {
      {"Clientes", 37, "lMayorista"}, {"Clientes", 38, "lSelect"},  {"Clientes", 40, "nEtiquetas"},
      {"Clientes", 41, "cDireccion"}, {"Clientes", 42, "EMAIL"},    {"Clientes", 43, "PASSWORD"},
      {"Clientes", 44, "cNacCli"},    {"Clientes", 45, "cNacBco"},  {"Clientes", 46, "cCodGrup"},
      {"Clientes", 47, "cCodDiv"},    {"ICliente", 46, "cCodGrup"}, {"ICliente", 47, "cCodDiv"},
      {"Articulo", 41, "lUnidades"},
  };
  for (const auto& row : rows) {
    const std::vector<dbf::Field> fields = structureOf(destination() + "\\DBF\\" + row.table + ".dbf");
    ASSERT_GE(fields.size(), static_cast<std::size_t>(row.position)) << row.table;
    EXPECT_EQ(base::upper(fields[row.position - 1].name), base::upper(row.field)) << row.table << " " << row.position;
  }
}

// =====================================================================================================
// Memos
// =====================================================================================================

class MemoArrivalTest : public WholeUpdateTest, public ::testing::WithParamInterface<OriginCase> {};

// The memo of the first record whose key fields hold the values.
std::string memoOf(const std::string& table, const char* memo, std::initializer_list<std::pair<const char*, std::string>> key) {
  std::vector<const char*> names = {memo};
  for (const auto& [name, value] : key) names.push_back(name);
  if (!frame::openForReading(table, "LEIDA")) return "(no se abre " + table + ")";
  dbf::WorkArea& area = *dbf::currentArea();
  (void)area.setOrderNumber(0);
  for (area.goTop(); !area.eof(); area.skip()) {
    bool match = true;
    for (const auto& [name, value] : key) {
      Value v;
      match = match && area.fieldGet(name, v) && keyText(v) == value;
    }
    if (!match) continue;
    Value v;
    const bool read = area.fieldGet(memo, v);
    dbf::closeArea(area.number());
    return read ? v.textOr("(no es texto)") : "(sin el campo)";
  }
  dbf::closeArea(area.number());
  return "(sin el registro)";
}

TEST_P(MemoArrivalTest, EveryMemoOfTheOriginArrives) {
  const OriginCase& c = GetParam();
  SCOPED_TRACE(caseName(c));
  fixtures::OriginPlan plan = fixtures::originOf(c.kind);
  plan.version = c.version;
  plan.withConfig = c.withConfig;
  update(plan);
  // A generation-7 origin holds one company.
  std::vector<fixtures::CompanyPlan> companies = plan.companies;
  if (c.kind == OriginKind::Windows7) companies.resize(1);
  for (const fixtures::CompanyPlan& company : companies) {
    SCOPED_TRACE("empresa \"" + company.code + "\"");
    const std::string folder = destination() + "\\" + update::companyFolderName(company.code) + "\\";
    EXPECT_EQ(memoOf(folder + "Clientes", "mObserv", {{"cCodCli", "000001"}}), fixtures::originMemo("Clientes", company.code));
    EXPECT_EQ(memoOf(folder + "Articulo", "mDescrip", {{"cRef", "000001"}}), fixtures::originMemo("Articulo", company.code));
    EXPECT_EQ(memoOf(folder + "FacCliT", "mObserv", {{"cSerie", "A"}, {"nNumFac", "1"}}),
              fixtures::originMemo("FacCliT", company.code));
  }
  EXPECT_EQ(memoOf(destination() + "\\DBF\\Agenda", "mNotas", {{"cClave", "PROV"}}), fixtures::originMemo("Agenda", ""));
  // The notices are converted from origins that have the purchase groups.
  if (c.kind != OriginKind::Windows7 && c.withConfig) {
    EXPECT_EQ(memoOf(destination() + "\\DBF\\Avisos", "mTexto", {{"CodOrig", "01"}}), fixtures::originMemo("Avisos", ""));
  }
}

INSTANTIATE_TEST_SUITE_P(EveryWindowsOrigin, MemoArrivalTest,
                         ::testing::Values(OriginCase{OriginKind::Windows9, "2010 R01", true},
                                           OriginCase{OriginKind::Windows9, "2011 R03", true},
                                           OriginCase{OriginKind::Windows9, "2003 R01", false},
                                           OriginCase{OriginKind::Windows7, "2010 R01", true},
                                           OriginCase{OriginKind::PointOfSale, "2010 R01", true}),
                         originCaseName);

}  // namespace
}  // namespace update2011
