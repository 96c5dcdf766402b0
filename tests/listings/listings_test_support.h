// The listing engine's tests start from the frame's clean state with the engine's own state reset,
// the start folder in the test's private folder and a small table of the fixture builder open.
#pragma once

#include <cstdlib>
#include <string>
#include <vector>

#include "dbf/workarea.h"
#include "fixtures/tables.h"
#include "frame/frame_test_support.h"
#include "frame/startup_settings.h"
#include "listings/engine.h"
#include "listings/listing_printer.h"
#include "listings/listing_viewer.h"
#include "listings/office.h"
#include "listings/registration.h"
#include "output/printer.h"
#include "output/registration.h"

namespace listings::testing {

class ListingsTest : public frame::testing::FrameTest {
 protected:
  void SetUp() override {
    FrameTest::SetUp();
    listings::resetListingState();
    listings::resetListingPrinterFactories();
    listings::resetOfficeState();
    listings::registerListingsFunctions();
    frame::CPATHSTART(dir());
  }
  void TearDown() override {
    listings::closeAllViewers();
    listings::resetListingState();
    listings::resetListingPrinterFactories();
    listings::resetOfficeState();
    FrameTest::TearDown();
  }

  // Clientes: CODIGO C4, NOMBRE C20, GRUPO C2, IMPORTE N10,2; five rows in two groups, one of which
  // (code "0003") the listings' accept conditions leave out.
  void openClients() {
    ASSERT_TRUE(fixtures::makeTable(path("Clientes.dbf"),
                                    {{"CODIGO", 'C', 4, 0}, {"NOMBRE", 'C', 20, 0}, {"GRUPO", 'C', 2, 0},
                                     {"IMPORTE", 'N', 10, 2}},
                                    {{"0001", "Ana López", "A", 12.5},
                                     {"0002", "Bernardo", "A", -3},
                                     {"0003", "Carmen", "B", 0},
                                     {"0004", "Dolores; Díaz", "B", 1234.56},
                                     {"0005", "Eugenio \"Queno\"", "C", 70000}}));
    dbf::UseOptions o;
    o.alias = "CLIENTES";
    ASSERT_TRUE(dbf::useTable(path("Clientes.dbf"), o));
  }

  static base::Value field(const char* name) {
    base::Value v;
    (void)dbf::currentArea()->fieldGet(name, v);
    return v;
  }
};

// Listings whose files go to the temporary folder (TEMP), pointed at the test's private folder and
// put back afterwards.
class TempListingsTest : public ListingsTest {
 protected:
  void SetUp() override {
    ListingsTest::SetUp();
    const char* temp = std::getenv("TEMP");
    hadTemp_ = temp != nullptr;
    if (temp) savedTemp_ = temp;
    ::setenv("TEMP", folder.path().c_str(), 1);
  }
  void TearDown() override {
    if (hadTemp_) ::setenv("TEMP", savedTemp_.c_str(), 1);
    else ::unsetenv("TEMP");
    ListingsTest::TearDown();
  }

 private:
  bool hadTemp_ = false;
  std::string savedTemp_;
};

// Listings printed through the output layer's printer, on the virtual device (no system printers).
class PrinterListingsTest : public TempListingsTest {
 protected:
  void SetUp() override {
    TempListingsTest::SetUp();
    output::resetPrinterState();
    output::setNoSystemPrinters(true);
    output::registerOutputFunctions();
  }
  void TearDown() override {
    output::resetPrinterState();
    TempListingsTest::TearDown();
  }
};

}  // namespace listings::testing
