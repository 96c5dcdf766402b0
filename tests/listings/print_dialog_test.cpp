// The print dialog of destination 16: its page range checked and asked again, and the printer object
// it makes keeping the pages asked.
#include <gtest/gtest.h>

#include "gui/control_widgets.h"
#include "listings/grid_printer.h"
#include "listings/print_dialog.h"
#include "listings/printer_table.h"
#include "listings_test_support.h"
#include "output/printer.h"

namespace listings {
namespace {

using testing::ListingsTest;

// Both bounds matter: 1-1 passes because a single page is a valid range, 0-4 fails on its first
// page alone, 5-3 fails on order alone, and -1 to -1 is in order but still starts below 1.
TEST(PrintDialogRules, PageRanges) {
  struct Case {
    int first, last;
    bool ok;
  } cases[] = {{1, 1, true}, {3, 5, true}, {0, 4, false}, {5, 3, false}, {-1, -1, false}};
  for (const Case& c : cases) EXPECT_EQ(acceptPageRange(c.first, c.last), c.ok) << c.first << "-" << c.last;
}

class PrintDialogTest : public ListingsTest {
 protected:
  // Both output settings are shared by the whole test program, so TearDown puts them back; left
  // set, they would reach the tests that run after this fixture.
  void SetUp() override {
    ListingsTest::SetUp();
    output::setNoSystemPrinters(true);
    // The jobs print on the virtual device's paper (without it they would say there is no printer).
    output::setVirtualPaper([](const QImage&) {});
  }
  void TearDown() override {
    output::setNoSystemPrinters(false);
    output::setVirtualPaper({});
    ListingsTest::TearDown();
  }
};

TEST_F(PrintDialogTest, ABadRangeIsSaidAndAskedAgain) {
  int shown = 0;
  auto answer = answerWith([&](gui::ModalRun& run) {
    // The message about the bad range comes to this same handler. It returns before the count, so
    // shown counts print dialogs only.
    if (run.kind() == gui::ModalKind::MessageBox) {
      run.pressButton(1);
      return;
    }
    ++shown;
    EXPECT_EQ(run.title(), "Imprimir");
    EXPECT_EQ(run.controlText(101), "Almacén");
    EXPECT_FALSE(run.control(203)->isControlEnabled()) << "every page until a range is chosen";
    // Choosing option 202 is what enables field 203, so it comes before the typing.
    ASSERT_TRUE(run.press(202));
    EXPECT_TRUE(run.control(203)->isControlEnabled());
    ASSERT_TRUE(run.typeText(203, "5"));
    ASSERT_TRUE(run.typeText(204, "3"));
    run.press(1);
    ASSERT_TRUE(run.isOpen()) << "a range that ends before it starts is refused";
    // Only the last page is typed again; the 5 stays in field 203, which gives the 5 to 7 checked
    // below.
    ASSERT_TRUE(run.typeText(204, "7"));
    run.press(1);
  });
  const std::optional<PrintChoice> choice = askPrintDialog({"Oficina", "Almacén"}, "Almacén");
  ASSERT_TRUE(choice.has_value());
  EXPECT_EQ(choice->printer, "Almacén");
  ASSERT_TRUE(choice->range.has_value());
  EXPECT_EQ(*choice->range, std::make_pair(5, 7));
  // Two modals, the dialog and then the message, together with shown at 1 prove that the refusal
  // kept the same dialog open and did not start a second one.
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_EQ(seen[1].text,
            "Las páginas a imprimir no son válidas: la primera debe ser 1 o mayor y no pasar de la última.");
  EXPECT_EQ(shown, 1);
}

TEST_F(PrintDialogTest, ThePrinterObjectKeepsThePagesAskedAndACancelMakesNone) {
  std::vector<PrinterRecord> printers;
  PrinterRecord main = defaultGridPrinter();
  main.cNombre = "Oficina";
  addPrinter(printers, main);
  ASSERT_TRUE(writePrinters(printers));
  // Registers the maker for the print dialog destination, which the next line checks and each
  // makeListingPrinter below relies on.
  installPrinterDestinations();
  ASSERT_TRUE(hasListingPrinterFactory(kDestPrintDialog));
  {
    auto answer = answerWith([](gui::ModalRun& run) {
      ASSERT_TRUE(run.press(202));
      ASSERT_TRUE(run.typeText(203, "2"));
      ASSERT_TRUE(run.typeText(204, "4"));
      run.press(1);
    });
    // Making the printer object opens the dialog, so the handler must already be in place.
    std::unique_ptr<ListingPrinter> p = makeListingPrinter(kDestPrintDialog, "Clientes", false);
    ASSERT_NE(p, nullptr);
    EXPECT_TRUE(p->Ok());
    ASSERT_TRUE(p->pageRange().has_value());
    EXPECT_EQ(*p->pageRange(), std::make_pair(2, 4));
    p->End();
  }
  {
    // Button 2 cancels, and the caller gets a null pointer instead of a printer object.
    auto answer = answerWith([](gui::ModalRun& run) { run.press(2); });
    EXPECT_EQ(makeListingPrinter(kDestPrintDialog, "Clientes", false), nullptr);
  }
  {
    // Every page: no range.
    auto answer = answerWith([](gui::ModalRun& run) { run.press(1); });
    std::unique_ptr<ListingPrinter> p = makeListingPrinter(kDestPrintDialog, "Clientes", false);
    ASSERT_NE(p, nullptr);
    EXPECT_FALSE(p->pageRange().has_value());
    p->End();
  }
}

}  // namespace
}  // namespace listings
