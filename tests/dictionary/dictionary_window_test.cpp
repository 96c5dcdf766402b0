// The dictionary window: its buttons, the browse windows of tables and fields it opens, the
// visibility switch of a field and the expression builder's functions.
#include <gtest/gtest.h>

#include <algorithm>

#include "controls/bars/tbar.h"
#include "controls/bars/tbtnbmp.h"
#include "controls/kit/tmsgbar.h"
#include "controls/mdi/tmdi.h"
#include "controls/menus/menu_look.h"
#include "controls/menus/tmenu.h"
#include "controls/pictures/kit_pictures.h"
#include "dictionary/dictionary_window.h"
#include "dictionary/tbrwdataqz.h"
#include "dictionary/tdictqz.h"
#include "dictionary_test_support.h"

namespace {

using base::Value;
using dictionary::SetTable;
using dictionary::TDictQZ;
using dictionary::testing::DictionaryTest;

// Owns the dictionary a test opens, so that it is ended even when an assertion leaves the test
// early.
class DictionaryWindowTest : public DictionaryTest {
 protected:
  // The order runs from the outside in: the dictionary's windows are reset first, then the
  // dictionary is ended, and the base class clears the shared state last. The pointer can be null
  // here if a test stopped before opening one.
  void TearDown() override {
    dictionary::resetDictionaryWindows();
    if (dict_) dict_->End();
    DictionaryTest::TearDown();
  }
  // The tables and indexes must exist already, so tests call makeDictionary() first. The window
  // switch is set before Activate(), which is the call that opens the window or leaves it out.
  void open(bool lShowWindow) {
    auto answer = acceptAll();
    dict_ = TDictQZ::New(dir());
    dictionary::dictionaryClassData().lShowWindow = lShowWindow;
    // A failure here returns from this helper only; the test that called it goes on.
    ASSERT_TRUE(dict_->Activate());
  }
  std::shared_ptr<TDictQZ> dict_;
};

TEST(DictionaryWindowButtons, TheBarInItsOrder) {
  const auto& buttons = dictionary::dictionaryWindowButtons();
  ASSERT_EQ(buttons.size(), 18u);
  EXPECT_STREQ(buttons[0].cBitmap, "TD_TABLAS");
  EXPECT_STREQ(buttons[0].cToolTip, "Tablas Auxiliares");
  EXPECT_STREQ(buttons[6].cMessage, "Ca(B)eceras de informes");
  EXPECT_STREQ(buttons[14].cBitmap, "PBMPEND1");
  EXPECT_STREQ(buttons[17].cToolTip, "Arbol graficos");
  // Collects the positions of the buttons that start a group. There are eight, and the context
  // menu test counts one separator for each.
  std::vector<int> groups;
  for (std::size_t i = 0; i < buttons.size(); ++i)
    if (buttons[i].lGroup) groups.push_back(static_cast<int>(i));
  EXPECT_EQ(groups, (std::vector<int>{3, 4, 10, 12, 13, 15, 16, 17}));
}

// The kind is chosen by a letter. The counts are exact, so a function added to the list needs the
// total and the count of its kind changed here.
TEST(DictionaryWindowButtons, TheBuilderOffersEachKindOfFunction) {
  EXPECT_EQ(dictionary::TI_AFUNCIONES().size(), 23u);
  EXPECT_EQ(dictionary::builderFunctionsOf("C").size(), 17u);
  ASSERT_EQ(dictionary::builderFunctionsOf("F").size(), 1u);
  EXPECT_STREQ(dictionary::builderFunctionsOf("F")[0].cName, "ctod()");
  EXPECT_EQ(dictionary::builderFunctionsOf("N").size(), 4u);
}

// With a table name, the caption joins the two with "de" and lowers the name's capitals after the
// first letter: CLIENTES gives Clientes. With an empty name only the title and a trailing space
// remain.
TEST(DictionaryWindowButtons, Captions) {
  EXPECT_EQ(dictionary::browseCaption("Campos", "CLIENTES"), "Campos de Clientes");
  EXPECT_EQ(dictionary::browseCaption("Indices", ""), "Indices ");
}

// Opens the same set twice, ending the first dictionary before the second takes its place in the
// fixture. The closing check on the seen list covers both openings, as makeDictionary() empties
// it.
TEST_F(DictionaryWindowTest, OpeningTheSetShowsTheWindowOnlyWhenAsked) {
  makeDictionary();
  open(false);
  EXPECT_FALSE(dict_->oWnd);
  dict_->End();
  dict_.reset();
  open(true);
  auto frame = std::dynamic_pointer_cast<controls::TMdiFrame>(dict_->oWnd);
  ASSERT_TRUE(frame);
  EXPECT_EQ(frame->GetText(), "Diccionario");
  EXPECT_FALSE(frame->lDashBoard());
  EXPECT_TRUE(frame->oBar);
  ASSERT_TRUE(frame->oMsgBar());
  EXPECT_EQ(frame->oMsgBar()->shownText(), "Generador de informes");
  EXPECT_TRUE(seen.empty());
}

// The browse windows the dictionary window opens are its document windows: their buttons speak on
// its message bar, and a centred one stands 30 pixels inside its client area.
TEST_F(DictionaryWindowTest, TheBrowseWindowsAreDocumentWindowsOfTheFrame) {
  makeDictionary();
  // The row goes in before open(), because addRows() needs the table closed and uses it
  // exclusively. Values go by field position, and the fields after the fourth are left as append()
  // made them.
  addRows("Tablas", {{Value("CLIENTES"), Value(""), Value("CLIENTES"), Value("Clientes")}});
  open(true);
  auto frame = std::dynamic_pointer_cast<controls::TMdiFrame>(dict_->oWnd);
  ASSERT_TRUE(frame);
  const auto tablas = dictionary::Tablas(*dict_);
  ASSERT_TRUE(tablas);
  // A borrowed pointer: the browse object keeps the window alive while it is used below.
  auto* child = dynamic_cast<controls::TMdiChild*>(tablas->oWnd.get());
  ASSERT_NE(child, nullptr);
  EXPECT_EQ(child->frame(), frame.get());
  EXPECT_EQ(child->msgBar(), frame->oMsgBar().get());
  // The child has no bar of its own, so the bar msgBar() returned above is the frame's.
  EXPECT_FALSE(child->oMsgBar());
  const controls::Placement area = frame->clientArea();
  struct Row {
    const char* id;
    bool lCentered, lChild;
    int margin;  // -1: at the default place
  };
  // A margin of -1 means only the top left corner is checked, at 0,0. Otherwise the margin is
  // taken from both sides: 30 makes the window 60 narrower and 60 lower than the client area, and
  // a second-level child stands 10 further in, at 40.
  for (const Row& r : {Row{"not centred", false, false, -1}, Row{"centred", true, false, 30},
                       Row{"centred second-level child", true, true, 40}}) {
    SCOPED_TRACE(r.id);
    auto brw = dictionary::TBrwDataQZ::New("Indices", TDictQZ::alias(SetTable::Indices), "Indices", r.lCentered, 0,
                                           r.lChild);
    // The window is checked only after this call, and the lines below dereference it.
    brw->Activate();
    ASSERT_TRUE(brw->oWnd);
    if (r.margin >= 0) {
      EXPECT_EQ(brw->oWnd->nTop(), r.margin);
      EXPECT_EQ(brw->oWnd->nLeft(), r.margin);
      EXPECT_EQ(brw->oWnd->nWidth(), area.width - 2 * r.margin);
      EXPECT_EQ(brw->oWnd->nHeight(), area.height - 2 * r.margin);
    } else {
      EXPECT_EQ(brw->oWnd->nTop(), 0);
      EXPECT_EQ(brw->oWnd->nLeft(), 0);
    }
    // Closes this window before the next row opens its own, so that each case is measured alone.
    brw->oWnd->End();
  }
  tablas->oWnd->End();
}

TEST_F(DictionaryWindowTest, ARightClickOpensTheButtonsAsAContextMenuWhereTheMouseIs) {
  makeDictionary();
  open(true);
  ASSERT_TRUE(dict_->oWnd);
  std::vector<std::string> prompts;
  controls::TWindow* shownIn = nullptr;
  int row = -1, col = -1;
  // Stands in for showing the menu: it notes the prompts, the window and the position, and returns
  // at once, so the test needs no user to close a menu.
  controls::setContextMenuRunner([&](controls::TMenu& menu, controls::TWindow* oWnd, int nRow, int nCol) {
    for (const auto& item : menu.aItems) prompts.push_back(item->cPrompt);
    shownIn = oWnd;
    row = nRow;
    col = nCol;
  });
  ASSERT_TRUE(dict_->oWnd->bRClicked);
  // Calls the window's handler directly with row 120, column 200 and no flags. The two numbers
  // differ so that a swap of row and column would show.
  dict_->oWnd->bRClicked(120, 200, 0);
  // The runner holds references to this test's local variables, so it is removed before they go
  // out of scope.
  controls::setContextMenuRunner(nullptr);
  EXPECT_EQ(shownIn, dict_->oWnd.get());
  EXPECT_EQ(row, 120);
  EXPECT_EQ(col, 200);
  // The 18 buttons, a separator before each of the 8 that start a group; the window keeps its
  // own menu bar.
  ASSERT_EQ(prompts.size(), 26u);
  // The first group starts at button 3, so no separator precedes the first button: 18 buttons and
  // 8 separators make the 26 entries.
  EXPECT_EQ(prompts[0], "Tablas Auxiliares");
}

// Runs without the dictionary window, which shows that the browse windows do not need it. The
// tables window takes slot 0 of alOpen and the fields window slot 1.
TEST_F(DictionaryWindowTest, TheTablesAndFieldsWindowsOpenOnceInTheirSlots) {
  makeDictionary();
  addRows("Tablas", {{Value("CLIENTES"), Value(""), Value("CLIENTES"), Value("Clientes")}});
  open(false);
  auto tablas = dictionary::Tablas(*dict_);
  ASSERT_TRUE(tablas);
  EXPECT_EQ(tablas->cCaption, "Tablas auxiliares");
  EXPECT_TRUE(dictionary::dictionaryClassData().alOpen[0]);
  EXPECT_EQ(tablas->aExtraButtons.size(), 4u);
  // A second call while the window is open hands back the same object instead of building another.
  EXPECT_EQ(dictionary::Tablas(*dict_), tablas);

  ASSERT_TRUE(dictionary::runWindowAction("campos", *dict_));
  EXPECT_TRUE(dictionary::dictionaryClassData().alOpen[1]);
  // An unknown action name is reported by false.
  EXPECT_FALSE(dictionary::runWindowAction("NoSuchAction", *dict_));
}

// The extra buttons of the tables, fields and indexes windows: each a picture button with its own
// picture, its tooltip and its sentence for the message bar, in the buttons' order of the window's row.
TEST_F(DictionaryWindowTest, TheExtraButtonsSayWhatTheyDo) {
  makeDictionary();
  addRows("Tablas", {{Value("CLIENTES"), Value(""), Value("CLIENTES"), Value("Clientes")}});
  open(false);
  struct Row {
    std::string picture, toolTip, message;
    // Lets whole lists of rows be compared with one expectation, member by member.
    bool operator==(const Row&) const = default;
  };
  // Keeps a button only if it is a picture button and its picture is not one of the kit's record
  // pictures. Without the second condition the row's own buttons would head each list.
  auto extras = [](const std::shared_ptr<dictionary::TBrwDataQZ>& brw) {
    std::vector<Row> rows;
    // The row's own buttons before them show the kit's record pictures.
    const auto records = controls::recordPictureNames();
    for (const auto& b : brw->aPopupButtons)
      if (auto picture = std::dynamic_pointer_cast<controls::TBtnBmp>(b);
          picture && std::find(records.begin(), records.end(), picture->cResName1) == records.end())
        rows.push_back({picture->cResName1, picture->cToolTip(), picture->cMsg()});
    return rows;
  };
  const auto tablas = dictionary::Tablas(*dict_);
  ASSERT_TRUE(tablas);
  // Two buttons share the picture TD_INDICES and the tooltip Indices; only their messages tell
  // them apart, so all three texts are compared.
  EXPECT_EQ(extras(tablas), (std::vector<Row>{{"TD_CAMPOS", "Campos", "Campos de esta tabla"},
                                              {"TD_INDICES", "Indices", "Indices de esta tabla"},
                                              {"TD_INDICES", "Indices", "Actualizar tabla"},
                                              {"TD_TABLAS", "Importar", "Importar múltiples tablas"}}));
  const auto campos = dictionary::Campos(*dict_, "CLIENTES");
  ASSERT_TRUE(campos);
  EXPECT_EQ(extras(campos), (std::vector<Row>{{"PBMPSEL1", "Seleccionar", "Campo seleccionable para informes"}}));
  const auto indices = dictionary::Indices(*dict_, "CLIENTES");
  ASSERT_TRUE(indices);
  EXPECT_EQ(extras(indices), (std::vector<Row>{{"TD_INDICES", "Indices", "Actualizar Indices"}}));
  // Closes the windows that exist while the dictionary is still open; TearDown() ends it
  // afterwards.
  for (const auto& w : {tablas, campos, indices})
    if (w->oWnd) w->oWnd->End();
}

TEST_F(DictionaryWindowTest, SelCampoSwitchesTheFieldsVisibility) {
  makeDictionary();
  addRows("Campos", {{Value("CLIENTES"), Value(1), Value("CODIGO"), Value("C"), Value(6), Value(0), Value("Código"),
                      Value("S")}});
  open(false);
  dbf::WorkArea* campos = dbf::areaOf(TDictQZ::alias(SetTable::Campos));
  // SelCampo() takes no argument and works on the current record of the Campos area, so the area
  // must stand on the row added above.
  ASSERT_TRUE(campos->goTop());
  EXPECT_TRUE(dictionary::SelCampo());
  EXPECT_EQ(campos->fieldGet(campos->fieldPos("VISIBLE")).text(), "N");
  // The second call must undo the first: the field goes from N back to S.
  EXPECT_TRUE(dictionary::SelCampo());
  EXPECT_EQ(campos->fieldGet(campos->fieldPos("VISIBLE")).text(), "S");
}

}  // namespace
