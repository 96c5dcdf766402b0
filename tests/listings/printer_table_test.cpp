// The user's printer table: roles and numbers of added printers, promotion on deletion, role
// changes, and the table written and read back.
#include <gtest/gtest.h>

#include "base/registry.h"

#include <filesystem>

#include "frame/users_state.h"
#include "listings/font_units.h"
#include "listings/printer_table.h"
#include "listings_test_support.h"

namespace listings {
namespace {

using testing::ListingsTest;

// The fixed port makes the full name predictable: "Almacén" reads as "Almacén en LPT1:".
PrinterRecord named(const std::string& name) {
  PrinterRecord p;
  p.cNombre = name;
  p.cPuerto = "LPT1:";
  return p;
}

// Puts the list on one line as name=role#number, in list order. Each entry ends in a space, which
// the expected texts carry too.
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
  // Erasing B directly frees both its role 2 and its number 2 without promoting anyone, as
  // deletePrinter would. D then takes both but stands last, because new printers are appended.
  printers.erase(printers.begin() + 1);
  addPrinter(printers, named("D"));
  EXPECT_EQ(roles(printers), "A=1#1 C=3#3 D=2#2 ") << "the smallest free number, and the free secondary role";
}

TEST(PrinterRoles, DeletingTheMainPromotesTheNextTwo) {
  std::vector<PrinterRecord> printers;
  for (const char* n : {"A", "B", "C", "D"}) addPrinter(printers, named(n));
  // Roles move up while numbers stay with their printers: B goes from role 2 to 1 and C from 3 to
  // 2, still as #2 and #3. D keeps role 3 until C, the secondary, is deleted as well.
  deletePrinter(printers, 0);
  EXPECT_EQ(roles(printers), "B=1#2 C=2#3 D=3#4 ");
  deletePrinter(printers, 1);
  EXPECT_EQ(roles(printers), "B=1#2 D=2#4 ");
}

TEST(PrinterRoles, MakeMainSwapsWithTheSecondary) {
  std::vector<PrinterRecord> printers;
  for (const char* n : {"A", "B", "C"}) addPrinter(printers, named(n));
  // The second argument is a position from 0 and the third a role, so this makes B the main
  // printer. A takes the role B had, and C is untouched.
  setPrinterRole(printers, 1, 1);
  EXPECT_EQ(roles(printers), "A=2#1 B=1#2 C=3#3 ");
  // The same exchange between roles 2 and 3: C becomes secondary and A, which held that role,
  // drops to 3.
  setPrinterRole(printers, 2, 2);
  EXPECT_EQ(roles(printers), "A=3#1 B=1#2 C=2#3 ");
  std::vector<PrinterRecord> one;
  addPrinter(one, named("A"));
  setPrinterRole(one, 0, 2);
  EXPECT_EQ(roles(one), "A=1#1 ") << "one printer keeps its role";
}

class PrinterTableTest : public ListingsTest {};

TEST_F(PrinterTableTest, WrittenAndReadBackPerUser) {
  // The user's code is part of the table's name, so it is set before any table is touched.
  frame::CCODUSUARIO("07");
  EXPECT_EQ(printerTableName(), dir() + "GesPrn07");
  // Two different answers for no printers: this one while the table does not exist, the other once
  // readPrinters has created it empty.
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
  // The argument is a role, not a position in the list or a printer's number.
  EXPECT_EQ(NOMBRESIMPRESORA(2), "Almacén en LPT1:");
  // The same function reached by its name through the registry, with its argument as a
  // base::Value, must give the same text.
  std::vector<base::Value> role = {base::Value(2)};
  EXPECT_EQ(base::callFunction("NOMBRESIMPRESORA", role).text(), "Almacén en LPT1:");
  ASSERT_TRUE(printerByRole(1).has_value());
  EXPECT_EQ(printerByRole(1)->cNombre, "Oficina");
  EXPECT_TRUE(std::filesystem::exists(dir() + "GesPrn07.cdx"));
  // By name the table is made anew, empty.
  EXPECT_TRUE(base::callFunction("CREAIMPRDBF").logical());
  EXPECT_TRUE(readPrinters().empty());
  EXPECT_TRUE(base::callFunction("CREAVENDBF").logical());
}

TEST_F(PrinterTableTest, NamesFontDescriptionsAndTheIndexRebuilt) {
  // With no printer in the table both readers answer empty: no value for the names, an empty list
  // for the font.
  EXPECT_FALSE(ANOMIMPRE(1).has_value());
  EXPECT_TRUE(LEEFONTDATOS(1, 1).empty());
  std::vector<PrinterRecord> printers;
  PrinterRecord a = named("Oficina");
  a.cDriver = "PCL";
  a.fonts[1].cFaceName = "Courier New";
  a.fonts[1].nHeight = -170;
  a.fonts[1].nWeight = 700;
  a.fonts[1].nPitchFtm = 49;
  addPrinter(printers, a);
  ASSERT_TRUE(writePrinters(printers));
  ASSERT_TRUE(ANOMIMPRE(1).has_value());
  EXPECT_EQ(*ANOMIMPRE(1), (std::vector<std::string>{"Oficina", "LPT1:", "PCL"}));
  EXPECT_FALSE(ANOMIMPRE(2).has_value());
  // The font comes first, counted from 1, and then the printer's role, so 2 reads fonts[1]. Of the
  // 14 values, 0 is the height, 4 the weight, 12 the pitch and 13 the face.
  const std::vector<base::Value> font = LEEFONTDATOS(2, 1);
  ASSERT_EQ(font.size(), 14u);
  EXPECT_EQ(font[0].number(), -170) << "the height in twips";
  EXPECT_EQ(font[1].number(), 0);
  EXPECT_EQ(font[4].number(), 700);
  EXPECT_EQ(font[12].number(), 49);
  EXPECT_EQ(font[13].text(), "Courier New");
  // A font number past the printer's fonts gives an empty list.
  EXPECT_TRUE(LEEFONTDATOS(4, 1).empty());
  // The index is erased and made again; the table reads as before.
  const std::string cdx = printerTableName() + ".cdx";
  ASSERT_TRUE(std::filesystem::exists(cdx));
  ASSERT_TRUE(NTXIMPRDBF());
  EXPECT_TRUE(std::filesystem::exists(cdx));
  EXPECT_EQ(NOMBRESIMPRESORA(1), "Oficina en LPT1:");
  // A table whose index went missing still has the mark in its header: it is taken off.
  std::filesystem::remove(cdx);
  ASSERT_TRUE(NTXIMPRDBF());
  EXPECT_TRUE(std::filesystem::exists(cdx));
  EXPECT_EQ(readPrinters().size(), 1u);
}

TEST(FontUnits, TwipsPixelsAndPitchFlags) {
  // A twip is 1/1440 of an inch, so pixels are twips * resolution / 1440: -240 * 96 / 1440 = -16,
  // with the sign kept.
  EXPECT_EQ(TWPIX(1440, 600), 600);
  EXPECT_EQ(TWPIX(-240, 96), -16);
  EXPECT_EQ(PIXTW(600, 600), 1440);
  // A resolution of 0 gives 0 instead of a division by zero.
  EXPECT_EQ(PIXTW(10, 0), 0);
  EXPECT_EQ(TWLPIX(720, 300), 150);
  EXPECT_EQ(PIXTWL(150, 300), 720);
  struct Case {
    int flags;
    const char* pitch;
    bool vector, trueType, device;
  } cases[] = {{0, "Fijo", false, false, false}, {1, "Variable", false, false, false},
               {49, "Variable", false, false, false}, {6, "Fijo", true, true, false}, {12, "Fijo", false, true, true}};
  // Each answer follows one bit: 1 for a variable pitch, 2 for vector, 4 for TrueType and 8 for
  // device. So 49, which is 32 + 16 + 1, is only variable, and 12, which is 8 + 4, is TrueType and
  // device.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.flags);
    EXPECT_EQ(CPASO(c.flags), c.pitch);
    EXPECT_EQ(LVECTORTT(c.flags), c.vector);
    EXPECT_EQ(LISTT(c.flags), c.trueType);
    EXPECT_EQ(LISDEVICE(c.flags), c.device);
  }
  // True when the numbers share a bit: 6 and 2 share the 2, while 4 and 3 share none.
  EXPECT_TRUE(BITAND(6, 2));
  EXPECT_FALSE(BITAND(4, 3));
}

}  // namespace
}  // namespace listings
