// The user's printer table: roles and numbers of added printers, promotion on deletion, role
// changes, and the table written and read back.
#include <gtest/gtest.h>

#include <filesystem>

#include "frame/users_state.h"
#include "listings/printer_table.h"
#include "listings_test_support.h"

namespace listings {
namespace {

using testing::ListingsTest;

PrinterRecord named(const std::string& name) {
  PrinterRecord p;
  p.cNombre = name;
  p.cPuerto = "LPT1:";
  return p;
}

std::string roles(const std::vector<PrinterRecord>& printers) {
  std::string out;
  for (const auto& p : printers) out += p.cNombre + "=" + p.nActiva + "#" + std::to_string(p.nCodImpres) + " ";
  return out;
}

TEST(PrinterRoles, AddedPrintersTakeMainSecondaryThenOther) {
  std::vector<PrinterRecord> printers;
  addPrinter(printers, named("A"));
  addPrinter(printers, named("B"));
  addPrinter(printers, named("C"));
  EXPECT_EQ(roles(printers), "A=1#1 B=2#2 C=3#3 ");
  printers.erase(printers.begin() + 1);
  addPrinter(printers, named("D"));
  EXPECT_EQ(roles(printers), "A=1#1 C=3#3 D=2#2 ") << "the smallest free number, and the free secondary role";
}

TEST(PrinterRoles, DeletingTheMainPromotesTheNextTwo) {
  std::vector<PrinterRecord> printers;
  for (const char* n : {"A", "B", "C", "D"}) addPrinter(printers, named(n));
  deletePrinter(printers, 0);
  EXPECT_EQ(roles(printers), "B=1#2 C=2#3 D=3#4 ");
  deletePrinter(printers, 1);
  EXPECT_EQ(roles(printers), "B=1#2 D=2#4 ");
}

TEST(PrinterRoles, MakeMainSwapsWithTheSecondary) {
  std::vector<PrinterRecord> printers;
  for (const char* n : {"A", "B", "C"}) addPrinter(printers, named(n));
  setPrinterRole(printers, 1, 1);
  EXPECT_EQ(roles(printers), "A=2#1 B=1#2 C=3#3 ");
  setPrinterRole(printers, 2, 2);
  EXPECT_EQ(roles(printers), "A=3#1 B=1#2 C=2#3 ");
  std::vector<PrinterRecord> one;
  addPrinter(one, named("A"));
  setPrinterRole(one, 0, 2);
  EXPECT_EQ(roles(one), "A=1#1 ") << "one printer keeps its role";
}

class PrinterTableTest : public ListingsTest {};

TEST_F(PrinterTableTest, WrittenAndReadBackPerUser) {
  frame::CCODUSUARIO("07");
  EXPECT_EQ(printerTableName(), dir() + "GesPrn07");
  EXPECT_EQ(NOMBRESIMPRESORA(1), "No hay ninguna impresora instalada en la aplicacion");
  EXPECT_TRUE(readPrinters().empty()) << "a reader creates the missing table";
  EXPECT_EQ(NOMBRESIMPRESORA(1), "No hay impresoras instaladas en la aplicacion");
  std::vector<PrinterRecord> printers;
  PrinterRecord a = named("Oficina");
  a.fonts[0].cFaceName = "Courier New";
  a.fonts[0].nHeight = -240;
  a.nSaltoLmm = 4.5;
  addPrinter(printers, a);
  addPrinter(printers, named("Almacén"));
  ASSERT_TRUE(writePrinters(printers));
  const std::vector<PrinterRecord> back = readPrinters();
  ASSERT_EQ(back.size(), 2u);
  EXPECT_EQ(back[0].fonts[0].cFaceName, "Courier New");
  EXPECT_EQ(back[0].fonts[0].nHeight, -240);
  EXPECT_DOUBLE_EQ(back[0].nSaltoLmm, 4.5);
  EXPECT_EQ(NOMBRESIMPRESORA(2), "Almacén en LPT1:");
  ASSERT_TRUE(printerByRole(1).has_value());
  EXPECT_EQ(printerByRole(1)->cNombre, "Oficina");
  EXPECT_TRUE(std::filesystem::exists(dir() + "GesPrn07.cdx"));
}

}  // namespace
}  // namespace listings
