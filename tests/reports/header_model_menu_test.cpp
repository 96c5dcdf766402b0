// The model dialog's list of items: a right click shows its buttons as a context menu where the
// mouse is, with the letters "AMEZP" marked, and each entry does what its button does.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QMouseEvent>

#include <string>
#include <vector>

#include "controls/kit/twindow.h"
#include "controls/menus/menu_look.h"
#include "controls/menus/tmenu.h"
#include "dictionary/header_models.h"
#include "gui/control_widgets.h"
#include "reports/print/header_model_dialogs.h"
#include "reports_test_support.h"

namespace {

using base::Value;
using dictionary::SetTable;

// A right click on the item list of a model is followed from the mouse event to the stored item.
// The runner set by the test receives the context menu in place of a popup, records its prompts
// and position, and clicks the first entry. The dialog callback plays the user: it sends the click
// in the model dialog, then fills and accepts the item dialog that the entry opens.
class HeaderModelMenuTest : public reports::testing::ReportsTest {
 protected:
  void SetUp() override {
    ReportsTest::SetUp();
    makeDictionary();
    addRows("CabeH", {{{"COD", Value("001")}, {"DESCRIP", Value("Modelo")}, {"POSICION", Value(20.0)},
                       {"PFINAL", Value(10.0)}}});
    addRows("CabeD", {{{"COD", Value("001")}, {"DATO", Value(1.0)}, {"TEXTO", Value("Cabecera")},
                       {"LINEA", Value(5.0)}, {"COLUMNA", Value(10.0)}, {"ACTIVO", Value(true)}}});
  }
  void TearDown() override {
    // The runner captures locals of the test by reference, so it must not outlive the test.
    controls::setContextMenuRunner(nullptr);
    ReportsTest::TearDown();
  }
  // MngCabLis takes no model code, so the CabeH area has to stand on the model first; this needs
  // the set open.
  void seekModel() {
    dbf::WorkArea* area = dbf::areaOf(alias(SetTable::CabeH));
    ASSERT_NE(area, nullptr);
    ASSERT_TRUE(area->setOrderNumber(1));
    ASSERT_TRUE(area->seek(Value("001"), false));
  }
};

void rightClick(QWidget* widget, QPoint at) {
  ASSERT_TRUE(widget);
  QMouseEvent press(QEvent::MouseButtonPress, QPointF(at), widget->mapToGlobal(QPointF(at)), Qt::RightButton,
                    Qt::RightButton, Qt::NoModifier);
  (void)QCoreApplication::sendEvent(widget, &press);
}

TEST_F(HeaderModelMenuTest, ARightClickOnTheItemsShowsTheButtonsWhereTheMouseIs) {
  auto dict = openSet();
  seekModel();
  std::vector<std::string> prompts;
  int shownRow = -1, shownCol = -1;
  std::string shownIn;
  controls::setContextMenuRunner([&](controls::TMenu& menu, controls::TWindow* oWnd, int nRow, int nCol) {
    for (const auto& item : menu.aItems) prompts.push_back(item->cPrompt);
    // Rows are the vertical axis: the click at x 40, y 30 arrives as row 30, column 40.
    shownRow = nRow;
    shownCol = nCol;
    shownIn = oWnd ? oWnd->className() : std::string();
    menu.aItems[0]->Click();  // "&Añadir"
  });
  int itemDialogs = 0;
  auto answer = answerWith([&](gui::ModalRun& run) {
    if (run.resourceName() == "20162") {
      // The click has to come before the press of 400, which accepts and ends the dialog holding
      // the list.
      rightClick(run.control(reports::kModelItems)->widget(), QPoint(40, 30));
      run.press(400);
    } else if (run.resourceName() == "20166") {
      ++itemDialogs;
      EXPECT_EQ(run.title(), " Añadir elemento de cabecera");
      EXPECT_TRUE(run.typeText(reports::kItemText, "Desde el menú"));
      run.press(400);
    } else {
      run.pressButton(1);
    }
  });
  EXPECT_TRUE(reports::MngCabLis(dictionary::ModelActionKind::Modify));
  EXPECT_EQ(prompts, (std::vector<std::string>{"&Añadir", "&Modificar", "&Eliminar", "&Zoom", "&Probar cabecera"}));
  EXPECT_EQ(shownRow, 30);
  EXPECT_EQ(shownCol, 40);
  EXPECT_EQ(shownIn, "TWBROWSE");
  EXPECT_EQ(itemDialogs, 1);
  const auto items = dictionary::readHeaderItems("001");
  ASSERT_EQ(items.size(), 2u);
  // The order of the items is left open, so the new text may be in either one.
  EXPECT_TRUE(items[0].cTexto == "Desde el menú" || items[1].cTexto == "Desde el menú");
  dict->End();
}

}  // namespace
