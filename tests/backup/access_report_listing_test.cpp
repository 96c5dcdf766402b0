// The access-log report printed by vaultcopy's listing engine: the heading, sub-title, column titles
// and one line per event of the report's table, written to a text file.
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>

#include "backup/program/access_report_listing.h"
#include "base/date.h"
#include "base/settings.h"
#include "fixtures/tables.h"
#include "frame/frame_test_support.h"
#include "listings/engine.h"
#include "listings/registration.h"
#include "users/access_log.h"

namespace backup {
namespace {

using base::Value;

// Prints a one-event access report to a text file and looks for the expected pieces in it. The
// test writes the event table, builds a layout from a request, points that layout at the table,
// lists it and reads the file back. Listing state is reset before and after each test.
class AccessReportListingTest : public frame::testing::FrameTest {
 protected:
  void SetUp() override {
    FrameTest::SetUp();
    listings::resetListingState();
    listings::registerListingsFunctions();
    // Day first with a two-digit year: 11 June 2011 is expected as 11-06-11.
    base::settings().dateFormat = "dd-mm-yy";
  }
  void TearDown() override {
    listings::resetListingState();
    FrameTest::TearDown();
  }
};

TEST_F(AccessReportListingTest, HeadingColumnsAndRowsGoToTheFile) {
  ASSERT_TRUE(fixtures::makeTable(
      path("TUsr01.dbf"), users::incAccStructure(),
      {{Value("02"), Value("Bea"), Value("pepe"), Value("PC1"), Value("10:00:00"), Value(base::makeDate(2011, 6, 11)),
        Value("Acc. incorrecto"), Value(2), Value("001")}}));
  // The event, user 02 on 11 June, lies inside both ranges: users 01 to 03, 10 to 13 June.
  users::AccessReportRequest r{users::AccessReportOrder::ByDate, users::AccessReportKind::All, "01", "03",
                               base::makeDate(2011, 6, 10), base::makeDate(2011, 6, 13)};
  users::AccessReportLayout layout = users::accessReportLayout(r);
  layout.table = path("TUsr01.dbf");
  // Relative file names resolve in the test's folder from here on.
  ASSERT_EQ(::chdir(folder.path().c_str()), 0);
  listings::LSETDIRECTOAFICHERO(true);
  ASSERT_TRUE(listAccessReport(layout));
  const std::string text = fixtures::readBytes(listings::CLISTADOFICHERO());
  EXPECT_NE(text.find("Informe de Incidencias"), std::string::npos);
  EXPECT_NE(text.find("De usuario 01 a usuario 03. De fecha 10-06-11 a fecha 13-06-11. Ordenado por Fecha"), std::string::npos);
  EXPECT_NE(text.find("Fecha    Hora     Usuario"), std::string::npos);
  // Date, time and name must be adjacent, in the order of the titles; a failure prints the whole
  // listing.
  EXPECT_NE(text.find("11-06-11 10:00:00 Bea"), std::string::npos) << text;
  EXPECT_NE(text.find("Acc. incorrecto"), std::string::npos);
  EXPECT_NE(text.find("  001  "), std::string::npos);
}

}  // namespace
}  // namespace backup
