// The progress dialog's companies as the run shows them, read from the browse's pixels: the "#"
// column carries the converted mark up to the current company and the pending mark after it, and
// the names stay black while the run has the list disabled, in the gradient look and in the classic.
#include <gtest/gtest.h>

#include <QImage>
#include <QWidget>

#include "base/registry.h"
#include "dbf/workarea.h"
#include "fixtures/tables.h"
#include "gui/dialog_window.h"
#include "update/conversion/progress.h"
#include "update/conversion/run_state.h"
#include "update/run/company_workers.h"
#include "update/run/pictures.h"
#include "update/run/progress_dialog.h"
#include "update_layer_test_support.h"

namespace {

using base::Value;

struct Pixels {
  int green = 0;  // clearly green pixels (the converted mark)
  int grey = 0;   // mid grey pixels (the pending mark's ring)
  int dark = 0;   // nearly black pixels (text)
};

Pixels countPixels(const QImage& image, const QRect& area) {
  Pixels p;
  for (int y = area.top(); y <= area.bottom(); ++y)
    for (int x = area.left(); x <= area.right(); ++x) {
      const QColor c = image.pixelColor(x, y);
      if (c.green() > 120 && c.red() < 60 && c.blue() < 60) ++p.green;
      if (c.red() == c.green() && c.green() == c.blue() && c.red() >= 100 && c.red() <= 150) ++p.grey;
      if (c.red() < 50 && c.green() < 50 && c.blue() < 50) ++p.dark;
    }
  return p;
}

class ProgressDialogPixels : public update::testing::UpdateTest, public ::testing::WithParamInterface<bool> {};
class ProgressDialogEnd : public update::testing::UpdateTest {};

TEST_P(ProgressDialogPixels, MarksShowAndNamesStayBlackWhileTheListIsDisabled) {
  const bool gradientLook = GetParam();
  base::registerFunction("LLOOK07", base::Effects::None, [gradientLook](base::Args) { return Value(gradientLook); });
  ASSERT_TRUE(fixtures::makeTable(path("Empresa.dbf"), {{"CODEMP", 'C', 2, 0}, {"CNOMBRE", 'C', 40, 0}},
                                  {{Value("01"), Value("EMPRESA DE DEMOSTRACION")},
                                   {Value("02"), Value("COMERCIAL ANDALUZA")},
                                   {Value("03"), Value("TALLERES PEREZ")}}));
  dbf::UseOptions options;
  options.alias = "Empresa";
  ASSERT_TRUE(dbf::useTable(path("Empresa.dbf"), options));
  std::string title;
  gui::ScopedModalHandler handler([](gui::ModalRun&) {});
  QImage picture;
  int rowHeight = 0;
  std::vector<int> widths;
  (void)update::runProgressDialog(update::ProgressTexts{"Proceso de actualización 2011", "C:\\A", true, "C:\\B"},
                                  [&](update::ProgressDialog& dialog) {
                                    dialog.oBrw->Disable();  // as the run does before converting
                                    update::setCurrentCompany("02");
                                    picture = dialog.oBrw->widget()->grab().toImage();
                                    rowHeight = dialog.oBrw->nHRow();
                                    title = dialog.oDlg->dialogWindow()->title();
                                    dialog.oDlg->End();
                                  });
  ASSERT_FALSE(picture.isNull());
  EXPECT_EQ(title, "Proceso de actualización 2011");
  ASSERT_GT(rowHeight, 0);
  // Row n (1 = the first company) lies under the header row, each row the same height.
  auto markCell = [&](int row) { return QRect(0, row * rowHeight, 16, rowHeight); };
  auto nameCell = [&](int row) { return QRect(50, row * rowHeight + 1, 150, rowHeight - 2); };
  for (int row : {1, 2}) {
    const Pixels mark = countPixels(picture, markCell(row));
    EXPECT_GT(mark.green, 20) << "row " << row;
  }
  const Pixels pending = countPixels(picture, markCell(3));
  EXPECT_EQ(pending.green, 0);
  EXPECT_GT(pending.grey, 10);
  // Row 1 is the selected one, in the selection's colours.
  for (int row : {2, 3}) EXPECT_GT(countPixels(picture, nameCell(row)).dark, 20) << "row " << row;
  dbf::resetWorkAreas();
}

INSTANTIATE_TEST_SUITE_P(Looks, ProgressDialogPixels, ::testing::Values(true, false),
                         [](const ::testing::TestParamInfo<bool>& info) {
                           return std::string(info.param ? "Gradient" : "Classic");
                         });

TEST(ProgressMarks, AreDrawnOnTheMaskColourWithTheirOwnColours) {
  const gui::Bitmap done = update::convertedMark();
  const gui::Bitmap pending = update::pendingMark();
  EXPECT_EQ(done.pixel(0, 0), gui::kMagenta);
  EXPECT_EQ(pending.pixel(0, 0), gui::kMagenta);
  EXPECT_EQ(done.pixel(3, 3), gui::rgb(0, 160, 0));        // the disc
  EXPECT_EQ(done.pixel(9, 5), gui::kWhite);                // the tick's long stroke
  EXPECT_EQ(pending.pixel(7, 7), gui::rgb(224, 224, 224));  // the ring's fill
  EXPECT_EQ(pending.pixel(7, 2), gui::rgb(128, 128, 128));  // the ring
}

// When the work ends the dialog's meters stand at their end, however far the steps counted reached:
// the companies meter at the last company, the steps meter full (not at the share of the reckoned
// steps the last company took).
TEST_F(ProgressDialogEnd, TheMetersEndAtTheirEndWhenTheWorkEnds) {
  ASSERT_TRUE(fixtures::makeTable(path("Empresa.dbf"), {{"CODEMP", 'C', 2, 0}, {"CNOMBRE", 'C', 40, 0}},
                                  {{Value("01"), Value("EMPRESA DE DEMOSTRACION")},
                                   {Value("02"), Value("COMERCIAL ANDALUZA")},
                                   {Value("03"), Value("TALLERES PEREZ")}}));
  dbf::UseOptions options;
  options.alias = "Empresa";
  ASSERT_TRUE(dbf::useTable(path("Empresa.dbf"), options));
  gui::ScopedModalHandler handler([](gui::ModalRun&) {});
  double companies = -1, companiesTotal = -1, steps = -1, stepsTotal = -1;
  std::string stepsText;
  update::setCompanyWorkers(update::kNoCompanyWorkers);
  (void)update::runProgressDialog(update::ProgressTexts{"Proceso de actualización 2011", "C:\\A", true, "C:\\B"},
                                  [&](update::ProgressDialog& dialog) {
                                    update::forEachCompanyAside(
                                        [](update::CompanyTurn&) {
                                          update::stepsProgress().setTotal(100);
                                          update::stepsProgress().setValue(81);
                                          return true;
                                        },
                                        update::companyWorkers());
                                    companies = dialog.oMeterCompanies->nActual;
                                    companiesTotal = dialog.oMeterCompanies->nTotal;
                                    steps = dialog.oMeterSteps->nActual;
                                    stepsTotal = dialog.oMeterSteps->nTotal;
                                    stepsText = dialog.oMeterSteps->shownText();
                                    dialog.oDlg->End();
                                  });
  update::setCompanyWorkers(0);
  EXPECT_EQ(companies, 3);
  EXPECT_EQ(companiesTotal, 3);
  EXPECT_EQ(steps, 100);
  EXPECT_EQ(stepsTotal, 100);
  EXPECT_EQ(stepsText, "03 - TALLERES PEREZ 100%");
  dbf::resetWorkAreas();
}

}  // namespace
