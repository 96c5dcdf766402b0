// The quick report written to a text file: the output layer's column report on this layer's text
// device, compared line by line.
#include <gtest/gtest.h>

#include "base/text.h"
#include "controls/browse/browse_source.h"
#include "fixtures/tables.h"
#include "os/file.h"
#include "output/tdtreport.h"
#include "reports_test_support.h"

namespace {

using reports::testing::ReportsTest;

// The reports are checked by their bytes on disk, split into lines, so the layout is compared as a
// reader of the file would see it.
class QuickReportFileTest : public ReportsTest {
 protected:
  // The file's lines without their CR LF and trailing blanks.
  std::vector<std::string> lines(const std::string& name) const {
    const std::string bytes = fixtures::readBytes(path(name));
    std::vector<std::string> out;
    size_t start = 0;
    // Only text closed by CR LF counts as a line: "a\r\nb" gives just "a". Trailing blanks are cut
    // but leading ones stay, since they carry the alignment.
    while (start < bytes.size()) {
      const size_t end = bytes.find("\r\n", start);
      if (end == std::string::npos) break;
      out.push_back(base::rTrim(bytes.substr(start, end - start)));
      start = end + 2;
    }
    return out;
  }
};

TEST_F(QuickReportFileTest, AReportWithAFileNameIsWrittenAsLinesOfCharacters) {
  controls::ArraySource rows(std::vector<std::vector<std::string>>{{"1", "10.50"}, {"2", "2.25"}});
  std::unique_ptr<output::TDTReport> report =
      output::TDTReport::New({"Clientes"}, {}, {}, {}, false, false, path("Listado.txt"));
  ASSERT_TRUE(report->isCreated());
  EXPECT_FALSE(report->device());  // no printer object behind it
  report->AddColumn({{"Código"}, 1, output::ReportAlign::Left});
  // The last true asks for a total, 10.50 + 2.25 = 12.75 on the final line. The code column has
  // none and stays blank there.
  report->AddColumn({{"Importe"}, 2, output::ReportAlign::Right, true});
  ASSERT_TRUE(report->Activate(rows));
  report->End();
  // The title has 8 letters, and (80 - 8) / 2 gives its 36 blanks. The columns take 6 and 7
  // characters with one blank between them, 14 in all.
  std::vector<std::string> expected = {std::string(36, ' ') + "Clientes",
                                       "",
                                       "Código Importe",
                                       "1        10.50",
                                       "2         2.25",
                                       "         12.75"};
  // The six lines written are followed by 58 empty ones, as the page is filled to its full length
  // even for a short report.
  expected.resize(64);  // one page of 64 lines
  EXPECT_EQ(lines("Listado.txt"), expected);
}

// New still returns an object when the file cannot be made, so isCreated has to be asked. Adding a
// column is still possible, but Activate answers false and no file appears.
TEST_F(QuickReportFileTest, AFileThatCannotBeMadeLeavesTheReportUncreated) {
  controls::ArraySource rows(std::vector<std::vector<std::string>>{{"1", "10.50"}});
  std::unique_ptr<output::TDTReport> report =
      output::TDTReport::New({"Clientes"}, {}, {}, {}, false, false, path("no/such/folder/Listado.txt"));
  EXPECT_FALSE(report->isCreated());
  report->AddColumn({{"Código"}, 1, output::ReportAlign::Left});
  EXPECT_FALSE(report->Activate(rows));
  EXPECT_FALSE(os::fileExists(path("no/such/folder/Listado.txt")));
}

}  // namespace
