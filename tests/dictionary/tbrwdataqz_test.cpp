// The data browse: its layouts, the access to its menu option, the rules of its record actions and
// keys, its search over a generated table, and its bar of picture buttons in each look, with and
// without the program's frame.
#include <gtest/gtest.h>

#include <QImage>
#include <QWidget>

#include "base/registry.h"
#include "base/settings.h"
#include "controls/bars/tbar.h"
#include "controls/bars/tbtnbmp.h"
#include "controls/browse/browse_bitmaps.h"
#include "controls/browse/table_source.h"
#include "controls/browse/twbrowse.h"
#include "controls/kit/appearance.h"
#include "controls/kit/tdialog.h"
#include "controls/kit/tmsgbar.h"
#include "controls/mdi/tmdi.h"
#include "controls/menus/menu_look.h"
#include "controls/pictures/kit_pictures.h"
#include "controls/menus/tmenu.h"
#include "controls/tabs/ttabs.h"
#include "dbf/workarea.h"
#include "dictionary/tbrwdataqz.h"
#include "dictionary_test_support.h"
#include "gui/bitmap.h"
#include "gui/control_widgets.h"
#include "gui/dialog_template.h"
#include "gui/modal.h"
#include "popup_probe.h"

namespace {

using base::Value;
using dictionary::TBrwDataQZ;
using dictionary::testing::DictionaryTest;

TEST(DataLayouts, EveryLayoutHasOneTitleWidthAndContentPerColumn) {
  const auto& layouts = dictionary::dataLayouts();
  ASSERT_EQ(layouts.size(), 15u);
  for (const auto& l : layouts) {
    EXPECT_EQ(l.aHeaders.size(), l.aFields.size()) << l.cName;
    EXPECT_EQ(l.aHeaders.size(), l.aColSizes.size()) << l.cName;
    EXPECT_TRUE(l.alRight.empty() || l.alRight.size() == l.aHeaders.size()) << l.cName;
  }
}

TEST(DataLayouts, ALayoutIsFoundByItsNameTrimmedInAnyCase) {
  struct Case {
    const char* name;
    int position;
  } cases[] = {{"Tablas", 1}, {"  informes ", 7}, {"CABECERAS", 12}, {"Subcategorias", 15}, {"Nada", 0}, {"", 0}};
  for (const Case& c : cases) EXPECT_EQ(dictionary::TB_BrowseStructure(c.name), c.position) << c.name;
}

// Whether a button of the browse is one of the caller's extra buttons: in a window, a picture that is
// not one of the record buttons' nor the information button's; in a dialog, a button with a message.
bool isExtra(const controls::TControl& button) {
  if (auto* picture = dynamic_cast<const controls::TBtnBmp*>(&button)) {
    const auto records = controls::recordPictureNames();
    return picture->cResName1 != "TD_Info" &&
           std::find(records.begin(), records.end(), picture->cResName1) == records.end();
  }
  return !button.cMsg().empty();
}

class DataBrowseTest : public DictionaryTest {
 protected:
  void SetUp() override {
    DictionaryTest::SetUp();
    const Value structure = Value::makeArray(
        {Value::makeArray({Value("INFORME"), Value("C"), Value(10.0), Value(0.0)}),
         Value::makeArray({Value("CATEGORIA"), Value("C"), Value(10.0), Value(0.0)}),
         Value::makeArray({Value("TABLAMAST"), Value("C"), Value(10.0), Value(0.0)}),
         Value::makeArray({Value("DESCRIPC"), Value("C"), Value(40.0), Value(0.0)})});
    ASSERT_TRUE(dbf::createTable(dir() + "Listas.dbf", structure));
    dbf::UseOptions options;
    options.exclusive = true;
    ASSERT_TRUE(dbf::useTable(dir() + "Listas.dbf", options));
    dbf::WorkArea* area = dbf::currentArea();
    const char* rows[][3] = {{"VENTAS", "CLI", "Ventas por cliente"},
                             {"ALBARAN", "CLI", "Albaranes pendientes"},
                             {"STOCK", "ART", "Existencias"},
                             {"COMPRAS", "PRO", "Compras del mes"}};
    for (const auto& r : rows) {
      ASSERT_TRUE(area->append());
      ASSERT_TRUE(area->fieldPut("INFORME", Value(r[0])));
      ASSERT_TRUE(area->fieldPut("CATEGORIA", Value(r[1])));
      ASSERT_TRUE(area->fieldPut("DESCRIPC", Value(r[2])));
    }
    ASSERT_TRUE(area->createTag("INFORME", "INFORME"));
    ASSERT_TRUE(area->createTag("CATEGORIA", "CATEGORIA"));
    (void)area->setOrderNumber(1);
    (void)area->goTop();
  }
  // A browse whose actions count their runs.
  std::shared_ptr<TBrwDataQZ> counted(std::string_view option = {}) {
    auto b = TBrwDataQZ::New("Informes", "LISTAS", "Informes", false, 0, false, option);
    b->bAdd = [this] { ++adds; };
    b->bEdit = [this] { ++edits; };
    b->bDel = [this] { ++dels; };
    b->bSearch = [this] { ++searches; };
    b->SettleAccess();
    return b;
  }
  std::string current() {
    Value v;
    (void)dbf::areaOf("LISTAS")->fieldGet("INFORME", v);
    return base::allTrim(v.text());
  }
  int adds = 0, edits = 0, dels = 0, searches = 0;
};

TEST_F(DataBrowseTest, ABrowseWhoseOptionTheMenuBarDoesNotHoldOnlyReads) {
  EXPECT_EQ(dictionary::menuOptionLevel("Informes"), "2");  // no menu manager: nothing restricted
  base::registerFunction("NACCESOMENU", base::Effects::None, [](base::Args a) {
    return Value(a.size() > 0 && a[0].isText() && a[0].text() == "Informes" ? 4.0 : 0.0);
  });
  // The menu bar answers "2" for an option it does not hold; the browse reads only.
  base::registerFunction("CACCESOMENU", base::Effects::None, [](base::Args a) {
    return Value(a.size() > 0 && a[0].isText() && a[0].text() == "Informes" ? "0" : "2");
  });
  EXPECT_EQ(dictionary::menuOptionLevel("Informes"), "0");
  EXPECT_EQ(counted("Informes")->cAcceso, "0");
  EXPECT_EQ(dictionary::menuOptionLevel("Desconocida"), "2");
  EXPECT_EQ(counted("Desconocida")->cAcceso, "1");
}

TEST_F(DataBrowseTest, ReadOnlyAccessRefusesAddModifyAndDelete) {
  base::registerFunction("CACCESOMENU", base::Effects::None, [](base::Args) { return Value("1"); });
  auto b = counted("Informes");
  EXPECT_EQ(b->cAcceso, "1");
  for (int key : {int('A'), int('a'), int('+'), int('M'), int(gui::VK_RETURN), int('E'), int('-')}) EXPECT_TRUE(b->BrowseKeys(key));
  EXPECT_EQ(adds + edits + dels, 0);
  EXPECT_TRUE(b->BrowseKeys('L'));  // the search needs no more than read access
  EXPECT_EQ(searches, 1);
}

TEST_F(DataBrowseTest, FullAccessRunsTheActionsOfTheKeys) {
  auto b = counted();
  EXPECT_EQ(b->cAcceso, "2");
  for (int key : {'a', 'm', 'e', 'l'}) EXPECT_TRUE(b->BrowseKeys(key));
  EXPECT_EQ(adds, 1);
  EXPECT_EQ(edits, 1);
  EXPECT_EQ(dels, 1);
  EXPECT_EQ(searches, 1);
  EXPECT_FALSE(b->BrowseKeys('Z'));
  b->lAdd = false;
  b->BrowseKeys('A');
  EXPECT_EQ(adds, 1);
}

TEST_F(DataBrowseTest, ARowOfAnotherFilterValueIsNotModifiedDeletedOrSearched) {
  auto b = counted();
  b->cField = "CATEGORIA";
  b->uValue1 = Value("cli");
  dbf::WorkArea* area = dbf::areaOf("LISTAS");
  ASSERT_TRUE(area->seek(Value("STOCK"), false));  // category ART
  EXPECT_FALSE(b->EditRecord());
  EXPECT_FALSE(b->DelRecord());
  EXPECT_FALSE(b->SearchRecord());
  EXPECT_EQ(edits + dels + searches, 0);
  ASSERT_TRUE(area->seek(Value("VENTAS"), false));  // category CLI
  EXPECT_TRUE(b->EditRecord());
  EXPECT_EQ(edits, 1);
}

TEST_F(DataBrowseTest, AnUndefinedActionSaysSo) {
  auto b = TBrwDataQZ::New("Informes", "LISTAS");
  auto h = acceptAll();
  EXPECT_TRUE(b->AddRecord());
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].text, "Acción no definida");
}

TEST_F(DataBrowseTest, TheWindowShowsTheTableInItsOrderAndTheSearchRestoresSoftSeek) {
  auto b = TBrwDataQZ::New("Informes", "LISTAS", "Informes");
  b->Activate();
  ASSERT_NE(b->oBrw, nullptr);
  EXPECT_TRUE(dictionary::dictionaryClassData().alOpen[6]);
  ASSERT_EQ(b->oBrw->nLen(), 4);
  EXPECT_EQ(b->oSource->cellText(1), "ALBARAN   ");  // the tag's order
  EXPECT_EQ(b->aHeaders[3], "Descripción");

  for (bool callerSoftSeek : {false, true}) {
    base::settings().softseek = callerSoftSeek;
    ASSERT_TRUE(dbf::areaOf("LISTAS")->goTop());
    gui::ScopedModalHandler handler([&](gui::ModalRun& run) {
      EXPECT_EQ(run.title(), " Localizar");
      EXPECT_EQ(run.controlText(100), "Buscar por : INFORME");
      EXPECT_TRUE(run.typeText(300, "S"));  // follows the typing
      EXPECT_EQ(current(), "STOCK");
      EXPECT_TRUE(run.typeText(300, "T"));  // no such key: the next one (soft seek)
      EXPECT_EQ(current(), "VENTAS");
      EXPECT_TRUE(run.check(200, false));
      EXPECT_TRUE(run.typeText(300, "C"));  // no longer follows
      EXPECT_EQ(current(), "VENTAS");
      EXPECT_TRUE(run.press(400));           // seeks the whole text and closes
    });
    EXPECT_TRUE(b->SearchRecord());
    EXPECT_EQ(current(), "COMPRAS");
    EXPECT_EQ(b->oBrw->nAt(), 2);
    EXPECT_EQ(base::settings().softseek, callerSoftSeek);
  }
  // The tabs of the tags: the second orders the rows by category and the browse keeps its record.
  ASSERT_NE(b->oTabs, nullptr);
  auto* tabs = dynamic_cast<gui::ControlWidget*>(b->oTabs->widget());
  ASSERT_NE(tabs, nullptr);
  EXPECT_EQ(tabs->items(), (std::vector<std::string>{"INFORME", "CATEGORIA"}));
  EXPECT_TRUE(tabs->select(2));
  EXPECT_EQ(dbf::areaOf("LISTAS")->orderNumber(), 2);
  EXPECT_EQ(current(), "COMPRAS");
  EXPECT_EQ(b->oBrw->nAt(), 4);  // ART, CLI, CLI, PRO
  EXPECT_TRUE(tabs->select(1));
  EXPECT_EQ(b->DebugInfo(), "Alias : LISTAS\r\nIndice : INFORME\r\nRegistros : 4");
  EXPECT_TRUE(b->BrowseKeys('s'));  // closes the window
  EXPECT_TRUE(b->oWnd->isEnded());
  EXPECT_FALSE(dictionary::dictionaryClassData().alOpen[6]);
}

// A right click on the browse shows the window's buttons as a context menu, a separator where the
// bar starts a group: greyed where the user's access leaves the button disabled, and an item runs
// what its button runs.
TEST_F(DataBrowseTest, TheContextMenuMirrorsTheButtonsAndTheirAccess) {
  base::registerFunction("NACCESOMENU", base::Effects::None, [](base::Args) { return Value(4.0); });
  base::registerFunction("CACCESOMENU", base::Effects::None, [](base::Args) { return Value("1"); });
  auto b = counted("Informes");
  b->lPrint = false;
  b->lFont = false;
  b->Activate();
  ASSERT_NE(b->oBrw, nullptr);
  std::vector<std::string> prompts;
  std::vector<bool> active;
  controls::setContextMenuRunner([&](controls::TMenu& menu, controls::TWindow*, int, int) {
    for (auto& item : menu.aItems) {
      prompts.push_back(item->lSeparator ? "-" : item->cPrompt);
      active.push_back(item->lActive);
    }
    ASSERT_GE(menu.aItems.size(), 5u);
    menu.aItems[4]->Click();  // Localizar
  });
  ASSERT_TRUE(b->oBrw->bRClicked);
  b->oBrw->bRClicked(10, 10, 0);
  controls::setContextMenuRunner(nullptr);
  EXPECT_EQ(prompts, (std::vector<std::string>{"&Añadir", "&Modificar", "&Eliminar", "-", "&Localizar", "-", "&Salir"}));
  EXPECT_EQ(active, (std::vector<bool>{false, false, false, true, true, true, true}));
  EXPECT_EQ(searches, 1);
  b->oWnd->End();
}

// The menu of a real right click stays open after the click is handled, and its item runs.
TEST_F(DataBrowseTest, TheRightClickMenuStaysOpenUntilAnItemIsChosen) {
  base::registerFunction("NACCESOMENU", base::Effects::None, [](base::Args) { return Value(4.0); });
  base::registerFunction("CACCESOMENU", base::Effects::None, [](base::Args) { return Value("1"); });
  auto b = counted("Informes");
  b->lPrint = false;
  b->lFont = false;
  b->Activate();
  ASSERT_NE(b->oBrw, nullptr);
  popup_probe::clickThroughWindow(b->oBrw->widget(), QPoint(40, 30), Qt::RightButton);
  ASSERT_NE(popup_probe::shownPopup(), nullptr);
  EXPECT_NE(popup_probe::popupItem(popup_probe::shownPopup(), "Salir"), nullptr);
  EXPECT_TRUE(popup_probe::chooseFromPopup("Localizar"));
  EXPECT_EQ(searches, 1);
  EXPECT_EQ(popup_probe::shownPopup(), nullptr);
  b->oWnd->End();
}

// Each layout's browse takes its right-aligned columns (the numbers it shows).
TEST_F(DataBrowseTest, NumericColumnsAreRightAligned) {
  const struct {
    const char* layout;
    std::vector<bool> right;
  } cases[] = {
      {"Tablas", {}},
      {"Campos", {false, false, true, false, false, true, true, false, false}},
      {"Indices", {false, true, false, false, false}},
      {"Iniciales", {true, false, false}},
      {"Cabeceras", {false, false, false, true}},
  };
  for (const auto& c : cases) {
    auto b = TBrwDataQZ::New(c.layout, "LISTAS");
    b->Activate();
    ASSERT_NE(b->oBrw, nullptr) << c.layout;
    EXPECT_EQ(b->oBrw->aJustify, c.right) << c.layout;
    b->oWnd->End();
  }
}

// An extra button carries its tooltip ("Tooltip" when it has none) and its message, in a
// window of its own and in a dialog.
TEST_F(DataBrowseTest, ExtraButtonsHaveTooltips) {
  ASSERT_TRUE(gui::registerDialogTemplates("DIALOG BRWTIPS 300 200\n"
                                           "  BROWSE    110   5   5 290 150\n"
                                           "  BUTTON    506 185 170  40 14 \"Uno\"\n"
                                           "  BUTTON    507 230 170  40 14 \"Dos\"\n"
                                           "END\n",
                                           "test")
                  .empty());
  for (const bool inDialog : {false, true}) {
    SCOPED_TRACE(inDialog);
    auto b = counted();
    if (inDialog) {
      b->nId = 110;
      b->lDialog = true;
    }
    b->aExtraButtons = {{"BMP", "Primero", "El primero", [] {}}, {"BMP", "", "El segundo", [] {}}};
    std::shared_ptr<controls::TDialog> dlg;
    if (inDialog) dlg = controls::TDialog::Resource("BRWTIPS");
    b->Activate(dlg.get());
    std::vector<std::pair<std::string, std::string>> tips;
    for (const auto& button : b->aPopupButtons)
      if (isExtra(*button)) tips.emplace_back(button->cToolTip(), button->cMsg());
    EXPECT_EQ(tips, (std::vector<std::pair<std::string, std::string>>{{"Primero", "El primero"},
                                                                      {"Tooltip", "El segundo"}}));
    if (!inDialog) b->oWnd->End();
  }
}

// Where a data browse window stands: the look the kit gives its bar, and whether the program's frame
// holds it (the frame's message bar then speaks for its buttons) or it is a window of its own (with
// a message bar of its own).
struct Place {
  const char* id;
  bool classic;  // the user's classic look: a 3-D bar along the top, buttons 25 less 6
  bool look07;   // the 2007 look: the document window's top bar, 25 x 25 on a screen up to 1024 wide
  bool inFrame;
  QSize button;  // the size of the buttons the kit makes of the 25 x 25 bar
};
// The side style (neither look) stacks captioned buttons the bar's width less 5, and 2, wide and 29 less
// 2 high; the 2007 look's top bar makes them 25 wide and 45 high under the bar's title.
const Place kPlaces[] = {
    {"side style, a window of its own", false, false, false, QSize(123, 27)},
    {"classic look, in the frame", true, false, true, QSize(19, 19)},
    {"2007 look, in the frame", false, true, true, QSize(25, 45)},
};

class ClassicUser : public controls::Appearance {
 public:
  bool classicLook() const override { return true; }
};

// The browse's bar in each place: the kit's bar buttons, each with its picture, its hand cursor and
// its message on the message bar while the mouse is over it; a real click of the mouse runs it.
class DataBrowseBarTest : public DataBrowseTest {
 protected:
  void TearDown() override {
    controls::setAppearance(nullptr);
    if (frame) frame->End();
    frame.reset();
    controls::resetMdi();
    DataBrowseTest::TearDown();
  }
  void enter(const Place& place) {
    controls::setAppearance(place.classic ? std::make_unique<ClassicUser>() : nullptr);
    const bool look07 = place.look07;
    base::registerFunction("LLOOK07", base::Effects::None, [look07](base::Args) { return Value(look07); });
    if (place.inFrame) {
      frame = controls::TMdiFrame::New(1000, 700, "Diccionario");
      frame->Activate();
      frameBar = controls::TMsgBar::New(*frame, "Generador de informes");
    }
  }
  void leave() {
    controls::setAppearance(nullptr);
    if (frame) frame->End();
    frame.reset();
    frameBar.reset();
    controls::resetMdi();
  }
  static std::vector<std::shared_ptr<controls::TBtnBmp>> barButtons(TBrwDataQZ& b) {
    std::vector<std::shared_ptr<controls::TBtnBmp>> buttons;
    for (const auto& control : b.aPopupButtons)
      if (auto picture = std::dynamic_pointer_cast<controls::TBtnBmp>(control)) buttons.push_back(picture);
    return buttons;
  }
  // Whether the button as the screen shows it has a pixel of that colour (0xRRGGBB), and how many
  // pixels inside its edge differ from its face.
  static bool shows(QWidget* button, long colour) {
    const QImage image = button->grab().toImage();
    for (int y = 0; y < image.height(); ++y)
      for (int x = 0; x < image.width(); ++x)
        if (static_cast<long>(image.pixel(x, y) & 0xFFFFFF) == colour) return true;
    return false;
  }
  static int drawn(QWidget* button) {
    const QImage image = button->grab().toImage();
    const QRgb face = image.pixel(3, 3);
    int n = 0;
    for (int y = 3; y < image.height() - 3; ++y)
      for (int x = 3; x < image.width() - 3; ++x) n += image.pixel(x, y) != face ? 1 : 0;
    return n;
  }
  // The mouse moved over the button, as the user's mouse does; and a click there.
  static void mouseOver(QWidget* button) {
    QWidget* top = button->window();
    QTest::mouseMove(top->windowHandle(), button->mapTo(top, QPoint(button->width() / 2, button->height() / 2)));
    popup_probe::settle();
  }
  static void click(QWidget* button) {
    QWidget* top = button->window();
    QTest::mouseClick(top->windowHandle(), Qt::LeftButton, Qt::NoModifier,
                      button->mapTo(top, QPoint(button->width() / 2, button->height() / 2)));
    popup_probe::settle();
  }
  std::shared_ptr<controls::TMdiFrame> frame;
  std::shared_ptr<controls::TMsgBar> frameBar;
};

TEST_F(DataBrowseBarTest, EveryButtonIsAPictureOfTheBarThatAClickRunsAndTheMessageBarExplains) {
  gui::clearResourceBitmaps();  // none of the products' bitmaps
  struct Row {
    const char* picture;
    const char* toolTip;
    const char* message;
    long colour;       // a colour of its picture (0xRRGGBB), -1 where the picture is text
    const char* runs;  // what a click ran ("" not clicked here: the print and the font chooser open
                       // windows of their own, see browse_print_test.cpp)
  };
  const Row rows[] = {
      {"PBmpAdd1", "&Añadir", "Añadir", 0x339933, "add"},
      {"PBmpMod1", "&Modificar", "Modificar", 0xF0C828, "edit"},
      {"PBmpDel1", "&Eliminar", "Eliminar", 0xCC3333, "delete"},
      {"PBmpFin1", "&Localizar", "Localizar", 0xC8E1FA, "search"},
      {"PBmpImp1", "&Imprimir", "Imprimir", 0x808080, ""},
      {"PBmpFon1", "&Fuentes", "Fuentes", -1, ""},
      {"TD_Info", "Alias", "Alias", 0x3366CC, "Alias : LISTAS\r\nIndice : INFORME\r\nRegistros : 4"},
      {"TD_TABLAS", "Relaciones indirectas", "Chequear relaciones indirectas generadas", 0x3366CC, "TD_TABLAS"},
      {"PBMPDUP1", "Duplicar", "Asignar esta expresión a otro entorno", 0x3366CC, "PBMPDUP1"},
      {"PBmpEnd1", "&Salir", "Salir", 0xAA783C, "closed"},
  };
  for (const Place& place : kPlaces) {
    SCOPED_TRACE(place.id);
    enter(place);
    dictionary::dictionaryClassData().lDebug = true;  // the information button
    std::vector<std::string> ran;
    auto b = TBrwDataQZ::New("Informes", "LISTAS", "Informes");
    b->bAdd = [&] { ran.push_back("add"); };
    b->bEdit = [&] { ran.push_back("edit"); };
    b->bDel = [&] { ran.push_back("delete"); };
    b->bSearch = [&] { ran.push_back("search"); };
    for (const Row& r : {rows[7], rows[8]})
      b->aExtraButtons.push_back({r.picture, r.toolTip, r.message, [&ran, r] { ran.push_back(r.picture); }});
    b->Activate();
    auto* child = dynamic_cast<controls::TMdiChild*>(b->oWnd.get());
    ASSERT_NE(child, nullptr);
    EXPECT_EQ(child->frame(), frame.get());
    auto* bar = dynamic_cast<controls::TBar*>(child->oBar.get());
    ASSERT_NE(bar, nullptr);
    controls::TMsgBar* messages = child->msgBar();
    ASSERT_NE(messages, nullptr);
    EXPECT_EQ(messages == frameBar.get(), place.inFrame);
    const std::string prompt = messages->shownText();
    auto seenInfo = acceptAll();
    const auto buttons = barButtons(*b);
    ASSERT_EQ(buttons.size(), std::size(rows));
    for (std::size_t i = 0; i < buttons.size(); ++i) {
      const Row& r = rows[i];
      SCOPED_TRACE(r.picture);
      controls::TBtnBmp& button = *buttons[i];
      EXPECT_EQ(button.oBar, bar);
      EXPECT_EQ(button.cResName1, r.picture);
      EXPECT_EQ(button.cToolTip(), r.toolTip);
      QWidget* shown = button.widget();
      ASSERT_NE(shown, nullptr);
      EXPECT_TRUE(shown->isVisible());
      EXPECT_EQ(shown->size(), place.button);
      EXPECT_EQ(shown->cursor().shape(), Qt::PointingHandCursor);
      // Drawn as the screen shows it: a colour of the picture, and more than a dot that is not the face.
      if (r.colour >= 0) {
        EXPECT_TRUE(shows(shown, r.colour));
      }
      EXPECT_GE(drawn(shown), 40);
      // The mouse over the button: its message on the bar; away from it, the bar's prompt again.
      mouseOver(shown);
      EXPECT_EQ(messages->shownText(), r.message);
      mouseOver(b->oBrw->widget());
      EXPECT_EQ(messages->shownText(), prompt);
    }
    // A click on each runs what the button does.
    for (std::size_t i = 0; i < buttons.size(); ++i) {
      const Row& r = rows[i];
      SCOPED_TRACE(r.picture);
      if (std::string_view(r.runs).empty()) continue;
      seen.clear();
      click(buttons[i]->widget());
      if (std::string_view(r.runs) == "closed") {
        EXPECT_TRUE(b->oWnd->isEnded());
      } else if (r.picture == std::string_view("TD_Info")) {
        ASSERT_EQ(seen.size(), 1u);
        EXPECT_EQ(seen[0].text, r.runs);
      } else {
        ASSERT_FALSE(ran.empty());
        EXPECT_EQ(ran.back(), r.runs);
        ran.clear();
      }
    }
    dictionary::dictionaryClassData().lDebug = false;
    leave();
  }
}

// With read access Añadir, Modificar, Eliminar and the extra buttons are greyed pictures a click does
// not run; the others still run.
TEST_F(DataBrowseBarTest, ReadAccessGreysTheButtonsThatChangeAndRefusesTheirClick) {
  base::registerFunction("NACCESOMENU", base::Effects::None, [](base::Args) { return Value(4.0); });
  base::registerFunction("CACCESOMENU", base::Effects::None, [](base::Args) { return Value("1"); });
  gui::clearResourceBitmaps();
  struct Row {
    const char* picture;
    long colour;  // the picture's colour, gone where the button is greyed
    bool enabled;
  };
  const Row rows[] = {{"PBmpAdd1", 0x339933, false}, {"PBmpMod1", 0xF0C828, false}, {"PBmpDel1", 0xCC3333, false},
                      {"PBmpFin1", 0xC8E1FA, true},  {"PBMPDUP1", 0x3366CC, false}};
  for (const Place& place : kPlaces) {
    SCOPED_TRACE(place.id);
    enter(place);
    auto b = counted("Informes");
    b->lPrint = false;
    b->lFont = false;
    b->lExit = false;
    int extras = 0;
    b->aExtraButtons = {{"PBMPDUP1", "Duplicar", "Asignar esta expresión a otro entorno", [&] { ++extras; }}};
    b->Activate();
    const auto buttons = barButtons(*b);
    ASSERT_EQ(buttons.size(), std::size(rows));
    for (std::size_t i = 0; i < buttons.size(); ++i) {
      const Row& r = rows[i];
      SCOPED_TRACE(r.picture);
      QWidget* shown = buttons[i]->widget();
      EXPECT_EQ(buttons[i]->cResName1, r.picture);
      EXPECT_EQ(shown->isEnabled(), r.enabled);
      EXPECT_EQ(shows(shown, r.colour), r.enabled);
      EXPECT_GE(drawn(shown), 20);  // still there, greyed
      click(shown);
    }
    EXPECT_EQ(adds + edits + dels + extras, 0);
    EXPECT_EQ(searches, 1);
    searches = 0;
    b->oWnd->End();
    leave();
  }
}

// The headers' layout shows the active mark as a picture and prints it as its text.
TEST_F(DataBrowseTest, TheActiveMarkIsAPicture) {
  const Value structure = Value::makeArray({Value::makeArray({Value("COD"), Value("C"), Value(3.0), Value(0.0)}),
                                            Value::makeArray({Value("DESCRIP"), Value("C"), Value(20.0), Value(0.0)}),
                                            Value::makeArray({Value("POSICION"), Value("N"), Value(5.0), Value(1.0)}),
                                            Value::makeArray({Value("ACTIVO"), Value("L"), Value(1.0), Value(0.0)})});
  ASSERT_TRUE(dbf::createTable(dir() + "Cabe.dbf", structure));
  dbf::UseOptions options;
  options.exclusive = true;
  ASSERT_TRUE(dbf::useTable(dir() + "Cabe.dbf", options));
  dbf::WorkArea* area = dbf::currentArea();
  for (const bool active : {true, false}) {
    ASSERT_TRUE(area->append());
    ASSERT_TRUE(area->fieldPut("ACTIVO", Value(active)));
  }
  auto b = TBrwDataQZ::New("Cabeceras", "CABE");
  b->Activate();
  ASSERT_NE(b->oBrw, nullptr);
  std::vector<std::string> shown, printed;
  for (long r = 1; r <= 2; ++r) {
    ASSERT_TRUE(b->oBrw->oSource->goToRow(r));
    const auto picture = controls::descriptorOf(b->oBrw->oSource->cellValue(1));
    shown.push_back(picture ? picture->cName : std::string());
    printed.push_back(dictionary::brwReportCell(b->oSource->cellValue(1)));
  }
  EXPECT_EQ(shown, (std::vector<std::string>{"Activo", "NoActivo"}));
  EXPECT_EQ(printed, (std::vector<std::string>{"Sí", "No"}));
  b->oWnd->End();
}

TEST_F(DataBrowseTest, InADialogTheButtonsAreTheDialogsOwnAndFollowTheAccess) {
  ASSERT_TRUE(gui::registerDialogTemplates("DIALOG BRWDLG 300 200\n"
                                           "  BROWSE    110   5   5 290 150\n"
                                           "  BUTTON    500   5 170  40 14 \"Añadir\"\n"
                                           "  BUTTON    501  50 170  40 14 \"Modificar\"\n"
                                           "  BUTTON    502  95 170  40 14 \"Eliminar\"\n"
                                           "  BUTTON    503 140 170  40 14 \"Localizar\"\n"
                                           "  BUTTON    506 185 170  40 14 \"Extra\"\n"
                                           "  BUTTON    510 250 170  40 14 \"Salir\"\n"
                                           "END\n",
                                           "test")
                  .empty());
  base::registerFunction("CACCESOMENU", base::Effects::None, [](base::Args) { return Value("1"); });
  auto b = counted("Informes");
  b->nId = 110;
  b->lDialog = true;
  int extras = 0;
  b->aExtraButtons = {{"BMP", "", "Extra", [&] { ++extras; }}};
  auto dlg = controls::TDialog::Resource("BRWDLG");
  b->Activate(dlg.get());
  gui::ScopedModalHandler handler([&](gui::ModalRun& run) {
    for (int id : {500, 501, 502, 506}) EXPECT_FALSE(run.control(id)->isControlEnabled()) << id;
    EXPECT_TRUE(run.control(503)->isControlEnabled());
    EXPECT_EQ(run.control(110)->items().size(), 4u);
    EXPECT_TRUE(run.press(510));
  });
  dlg->Activate();
  EXPECT_EQ(adds + edits + dels + extras, 0);
}

}  // namespace
