// The installation builder the update's tests stand on: the same description gives the same files,
// and an origin of a year carries the release probes of that year and of no later one.
#include "fixtures/installation.h"

#include <gtest/gtest.h>

#include <string_view>
#include <utility>
#include <vector>

#include "base/text.h"
#include "dbf/table.h"
#include "dbf/tableindex.h"
#include "fixtures/tables.h"
#include "os/file.h"

namespace fixtures {
namespace {

bool hasField(const std::string& table, const char* field) {
  std::unique_ptr<dbf::Table> open = dbf::Table::open(table, dbf::OpenOptions{false, true});
  return open && open->fieldIndex(field) >= 0;
}

TEST(InstallationBuilder, TheSameSeedWritesTheSameData) {
  TempFolder temp;
  OriginPlan plan;
  plan.volume.clients = 50;
  plan.volume.documents = 20;
  ASSERT_TRUE(buildOrigin(temp.file("A"), plan));
  ASSERT_TRUE(buildOrigin(temp.file("B"), plan));
  plan.volume.seed = 2;
  ASSERT_TRUE(buildOrigin(temp.file("C"), plan));
  // Record bytes only: the header carries the day the file was written.
  auto records = [&](const char* root) {
    const std::string bytes = readBytes(temp.file(root) + "/DBF01/FacCliL.dbf");
    return bytes.substr(bytes.size() / 2);
  };
  EXPECT_EQ(records("A"), records("B"));
  EXPECT_NE(records("A"), records("C"));
}

TEST(InstallationBuilder, OriginsCarryTheProbesOfTheirRelease) {
  struct Row {
    const char* version;
    bool portales, nacIso, ivaDeduc, l340, totFac, pdf, traceability, goodsAbroad;
  } rows[] = {
      {"2005 R01", false, false, false, false, false, false, false, false},
      {"2005 R02", false, false, false, false, false, false, false, false},
      {"2005 R03", false, false, false, false, false, false, true, false},
      {"2007 R02", true, false, false, false, false, true, true, false},
      {"2009 R01", true, true, true, false, false, true, true, false},
      {"2010 R01", true, true, true, true, false, true, true, false},
      {"2011 R01", true, true, true, true, false, true, true, true},
      {"2011 R03", true, true, true, true, true, true, true, true},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.version);
    TempFolder temp;
    OriginPlan plan;
    plan.version = row.version;
    ASSERT_TRUE(buildOrigin(temp.path(), plan));
    const std::string dbf = temp.path() + "/DBF/";
    EXPECT_EQ(os::fileExists(dbf + "Portales.Dbf"), row.portales);
    EXPECT_EQ(os::fileExists(dbf + "NacIso.Dbf"), row.nacIso);
    EXPECT_EQ(hasField(dbf + "FacProT.dbf", "NIVADEDUC"), row.ivaDeduc);
    EXPECT_EQ(hasField(dbf + "TempDia.dbf", "L340"), row.l340);
    EXPECT_EQ(hasField(dbf + "Claves.dbf", "LASIVA2010"), row.l340);
    EXPECT_EQ(hasField(dbf + "FacCliT.dbf", "NTOTFAC"), row.totFac);
    EXPECT_EQ(hasField(dbf + "FacCliT.dbf", "LBIENESEXT"), row.goodsAbroad);
    EXPECT_EQ(os::fileExists(dbf + "mtrtraza.dbf"), row.traceability);
    EXPECT_EQ(os::fileExists(temp.path() + "/EXE/zarnPdf.dll"), row.pdf);
  }
}

}  // namespace
}  // namespace fixtures

namespace fixtures {
namespace {

// The origin's index files as the products' engine left them: named exactly as their table, without
// any mark of ours, so our engine reads only their tag lists; our own form on request.
TEST(InstallationBuilder, OriginIndexesCarryNoMarkOfOurs) {
  for (const IndexForm form : {IndexForm::Foreign, IndexForm::Ours}) {
    SCOPED_TRACE(form == IndexForm::Foreign ? "foreign" : "ours");
    TempFolder temp;
    OriginPlan plan;
    plan.indexForm = form;
    ASSERT_TRUE(buildOrigin(temp.path(), plan));
    for (const char* file : {"/DBF01/Clientes.cdx", "/DBF01/FacProL.cdx", "/DBF01/Recibos.cdx", "/DBF/Empresa.cdx"}) {
      const std::string bytes = readBytes(temp.path() + file);
      ASSERT_FALSE(bytes.empty()) << file;
      EXPECT_EQ(bytes.find("ZSX1") == std::string::npos, form == IndexForm::Foreign) << file;
    }
    dbf::OpenOptions options{false, true};
    options.foreignIndex = form == IndexForm::Foreign;
    std::unique_ptr<dbf::Table> lines = dbf::Table::open(temp.path() + "/DBF01/FacProL.dbf", options);
    ASSERT_TRUE(lines);
    ASSERT_EQ(lines->index().tagCount(), 2) << (lines->problems().empty() ? "" : lines->problems().front());
    EXPECT_EQ(lines->index().orderOf("NFACPRL2"), 2);
  }
}

// The names of a table's fields, in order (upper case, as stored).
std::vector<std::string> fieldNames(const std::string& table) {
  std::vector<std::string> names;
  std::unique_ptr<dbf::Table> open = dbf::Table::open(table, dbf::OpenOptions{false, true});
  if (!open) return names;
  for (const dbf::Field& f : open->fields()) names.push_back(f.name);
  return names;
}

// The tables the update copies by position (COPIAREG) are written with the same field order in the
// origins and in the destination's templates: every position the copy takes holds a field of the
// same name (the first letter, the type, may differ, as the copy's code rule allows), the origin's
// extra field of a point-of-sale table in second place stepped over. Where the conversion reads a
// field at a fixed place, the destination's template holds it there: the clients' lMayorista at
// 37, lSelect 38, nEtiquetas 40, cDireccion 41, EMAIL 42, PASSWORD 43, cNacCli 44, cNacBco 45,
// cCodGrup 46, cCodDiv 47 (the internet shop's clients too), the articles' lUnidades at 41; the
// point-of-sale closings begin with the fields of its own Cierre.
TEST(InstallationBuilder, TablesCopiedByPositionKeepOneFieldOrder) {
  const char* byPosition[] = {"Cta_Rem", "Avisos", "Clientes", "DirCli", "ICliente", "Proveedo", "Almacen", "Stocks",
                              "Articulo", "Cierre", "CierreCa", "TempDia", "AlbCliL", "AlbProL", "FacCliL", "FacProL",
                              "PedCliL", "PedProL", "PreCliL", "TicketL", "HTicketL", "IPedCliL", "BancosCl",
                              "PlantLin", "Promoc", "Naciones"};
  TempFolder temp;
  DestinationPlan destination;
  destination.companies = companiesWithCodes("DESTINO", 1);
  ASSERT_TRUE(buildDestination(temp.file("D"), destination));
  for (const OriginKind kind : {OriginKind::Windows9, OriginKind::PointOfSale}) {
    SCOPED_TRACE(kind == OriginKind::PointOfSale ? "point of sale" : "generation 9");
    OriginPlan plan = originOf(kind);
    plan.companies = companiesWithCodes("ORIGEN", 1);
    const std::string root = temp.file(kind == OriginKind::PointOfSale ? "T" : "O");
    ASSERT_TRUE(buildOrigin(root, plan));
    for (const char* table : byPosition) {
      SCOPED_TRACE(table);
      const std::vector<std::string> target = fieldNames(temp.file("D") + "/DBF/" + table + ".dbf");
      ASSERT_FALSE(target.empty());
      std::vector<std::string> source = fieldNames(root + "/DBF01/" + table + ".dbf");
      if (source.empty()) source = fieldNames(root + "/DBF/" + table + ".dbf");
      if (source.empty()) continue;  // the origin has no such table: nothing is copied
      // The closings per register of a point-of-sale origin come from its Cierre.
      if (kind == OriginKind::PointOfSale && std::string_view(table) == "CierreCa") source = fieldNames(root + "/DBF01/Cierre.dbf");
      const bool shifted = kind == OriginKind::PointOfSale && (std::string_view(table) == "Articulo" || std::string_view(table) == "Stocks");
      for (std::size_t i = 0; i < target.size(); ++i) {
        const std::size_t from = shifted && i > 0 ? i + 1 : i;
        if (from >= source.size()) break;
        EXPECT_EQ(source[from].substr(1), target[i].substr(1)) << "position " << i + 1;
      }
    }
  }
  const std::string dbf = temp.file("D") + "/DBF/";
  const std::pair<int, const char*> clients[] = {{37, "LMAYORISTA"}, {38, "LSELECT"}, {40, "NETIQUETAS"}, {41, "CDIRECCION"},
                                                 {42, "EMAIL"},      {43, "PASSWORD"}, {44, "CNACCLI"},  {45, "CNACBCO"},
                                                 {46, "CCODGRUP"},   {47, "CCODDIV"}};
  for (const char* table : {"Clientes", "ICliente"}) {
    const std::vector<std::string> names = fieldNames(dbf + table + ".dbf");
    for (const auto& [position, name] : clients) {
      ASSERT_GE(names.size(), static_cast<std::size_t>(position)) << table;
      EXPECT_EQ(names[static_cast<std::size_t>(position) - 1], name) << table << " " << position;
    }
  }
  const std::vector<std::string> articles = fieldNames(dbf + "Articulo.dbf");
  ASSERT_GE(articles.size(), 41u);
  EXPECT_EQ(articles[40], "LUNIDADES");
  const std::vector<dbf::FieldSpec> closing = fieldList(kPointOfSaleClosing);
  for (const char* table : {"Cierre", "CierreCa"}) {
    const std::vector<std::string> names = fieldNames(dbf + table + ".dbf");
    for (std::size_t i = 0; i < closing.size(); ++i) {
      ASSERT_LT(i, names.size());
      EXPECT_EQ(names[i], base::upper(closing[i].name)) << table << " " << i + 1;
    }
  }
}

}  // namespace
}  // namespace fixtures
