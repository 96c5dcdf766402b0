// The tab strip in both looks: widths, fonts, painting, clicks, scrolling with its scroller, hot
// letters, adding and removing tabs, the combo box of the 2007 look, and the group box.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QLineEdit>
#include <QTest>

#include "base/registry.h"
#include "base/settings.h"
#include "controls/bars/tbar.h"
#include "controls/choices/tcombobox.h"
#include "controls/edits/tget.h"
#include "controls/kit/appearance.h"
#include "controls/kit/looks.h"
#include "controls/kit/tdialog.h"
#include "controls/kit/tfont.h"
#include "controls/tabs/ttabs.h"
#include "controls_test_support.h"
#include "gui/control_widgets.h"
#include "gui/device_context.h"
#include "gui/dialog_template.h"
#include "gui/modal.h"
#include "gui/reset.h"
#include "gui/system_metrics.h"
#include "gui/window.h"

namespace {

using namespace controls;
using base::Value;

class ClassicUser : public Appearance {
 public:
  bool classicLook() const override { return true; }
};

const std::vector<std::string> kPrompts = {"&Clientes", "&Proveedores", "&Artículos", "A&lmacenes", "&Bancos",
                                           "&Empleados"};

class TabsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    controls::test_support::resetKit();
    owner = TWindow::New(0, 0, 300, 600, "Ficheros");
    owner->widget()->resize(600, 300);
    owner->Show();
  }
  void TearDown() override {
    tabs.reset();
    owner.reset();
    controls::test_support::resetKit();
  }
  std::shared_ptr<TTabs> make(int width, std::vector<std::string> prompts = kPrompts) {
    chosen.clear();
    tabs = TTabs::New(0, 0, std::move(prompts), [this](int n) { chosen.push_back(n); }, *owner, 1, width, 22, true);
    return tabs;
  }
  void click(int x, int y) {
    static_cast<gui::Window*>(tabs->widget())->send(gui::WM_LBUTTONDOWN, 0, gui::makeLParam(x, y));
  }
  void arrow(bool right) {
    auto* s = static_cast<gui::Window*>(tabs->oBtns->widget());
    s->send(gui::WM_LBUTTONDOWN, 0, gui::makeLParam(right ? 24 : 8, 8));
  }
  // The left edge of tab n as the strip lays it out from nFirst.
  int tabLeft(int n) const {
    int x = 5;
    for (int i = tabs->nFirst; i < n; ++i) x += tabs->aSizes[i - 1] + 10;
    return x;
  }
  std::shared_ptr<TWindow> owner;
  std::shared_ptr<TTabs> tabs;
  std::vector<int> chosen;
};

// The classic look's slanted tabs: each caption, measured in the font it is drawn in, lies between
// its tab's slants at mid height and off the next tab's left slant.
TEST_F(TabsTest, ClassicSlantedCaptionsStayInsideTheirTabs) {
  setAppearance(std::make_unique<ClassicUser>());
  make(600);
  ASSERT_EQ(tabs->nLineStyle, 1);
  int x = 5;
  for (size_t i = 0; i < kPrompts.size(); ++i) {
    const int w = tabs->aSizes[i];
    const bool selected = static_cast<int>(i) + 1 == tabs->nOption;
    std::string caption = kPrompts[i];
    std::erase(caption, '&');
    const int text = (selected ? tabs->oFont() : tabs->oFont2)->font().textWidth(caption);
    // Centred in the tab; at mid height (y 8) the slants are about 3 pixels in from x and x + 14 + w.
    const int left = x + (14 + w - text) / 2;
    EXPECT_GE(left, x + 4) << caption;
    EXPECT_LE(left + text, x + w + 10) << caption;
    x += w + 10;
  }
}

TEST_F(TabsTest, WidthsAreTheBoldCaptionPlusMarginsAndOneFontRuleHolds) {
  make(600);
  ASSERT_EQ(tabs->aSizes.size(), kPrompts.size());
  EXPECT_TRUE(tabs->oFont()->lBold);
  EXPECT_FALSE(tabs->oFont2->lBold);
  EXPECT_EQ(tabs->aSizes[0], tabs->oFont()->font().textWidth("Clientes") + 28);
  EXPECT_EQ(tabs->nMargen, 4);
  EXPECT_EQ(tabs->nLineStyle, 0);
  // A resource dialog's tabs take the same fonts: the selected tab bold, the widths measured bold.
  ASSERT_TRUE(gui::registerDialogTemplates("DIALOG FICHAS 300 120\n"
                                           "  CUSTOM 101 5 5 290 22 \"\"\n"
                                           "END\n",
                                           "test")
                  .empty());
  auto dlg = TDialog::Resource("FICHAS");
  auto redefined = TTabs::ReDefine(101, {"&Datos", "&Notas"}, {}, *dlg);
  EXPECT_TRUE(redefined->oFont()->lBold);
  EXPECT_FALSE(redefined->oFont2->lBold);
  EXPECT_EQ(redefined->aSizes[1], redefined->oFont()->font().textWidth("Notas") + 28);
  // The person's side: the prompts and a choice of tab.
  auto* c = dynamic_cast<gui::ControlWidget*>(redefined->widget());
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(c->items(), (std::vector<std::string>{"&Datos", "&Notas"}));
}

TEST_F(TabsTest, PaintsTheSelectedTabInTheFocusColours) {
  make(600);
  gui::Bitmap bmp = tabs->render();
  const BrowseAppearance look = appearance().browseAppearance();
  const int second = tabLeft(2);
  EXPECT_EQ(bmp.pixel(7, 3), look.nClrBackFocus);        // inside the first (selected) tab
  EXPECT_EQ(bmp.pixel(second + 2, 3), look.nClrBackHead);  // inside the second
  EXPECT_EQ(bmp.pixel(5, 5), gui::Color{8421504});        // the grey outline
  EXPECT_EQ(bmp.pixel(5, 20), TTabs::kPane);               // below the tabs
  // Rounded bottom corners: the corner pixel is outside the tab.
  EXPECT_EQ(bmp.pixel(5, 17), TTabs::kPane);
  EXPECT_TRUE(tabs->lBottom);
  EXPECT_FALSE(tabs->scrollerShown());
}

TEST_F(TabsTest, ClicksChooseTabsAndRunTheAction) {
  make(600);
  auto* c = dynamic_cast<gui::ControlWidget*>(tabs->widget());
  ASSERT_NE(c, nullptr);
  click(tabLeft(3) + 4, 8);
  EXPECT_EQ(tabs->nOption, 3);
  click(tabLeft(3) + 4, 8);  // already selected: nothing runs
  click(tabLeft(2) + 4, 19);  // below the tabs: not counted
  EXPECT_EQ(chosen, (std::vector<int>{3}));
  EXPECT_TRUE(c->select(2));
  EXPECT_EQ(c->selection(), 2);
  EXPECT_EQ(chosen, (std::vector<int>{3, 2}));
  // The hot letters select on the keyboard menu command.
  tabs->SysCommand(61696, 'L');
  EXPECT_EQ(tabs->nOption, 4);
  EXPECT_EQ(tabs->GetHotPos('e'), 6);
  EXPECT_EQ(tabs->GetHotPos('z'), 0);
  tabs->SysCommand(61697, 'b');
  EXPECT_EQ(tabs->nOption, 4);
}

// Alt + a tab's hot letter pressed in a field of the window selects the tab and types nothing; a
// letter no tab has is not typed either. A combo box keeps its choice.
TEST_F(TabsTest, AltWithAHotLetterInAFieldSelectsTheTabAndTypesNothing) {
  make(600);
  std::string text = "abc";
  auto get = TGet::New(40, 10, SetGet(text), *owner, 120, 22, {}, {}, true);
  double chosenItem = 1;
  auto combo = TComboBox::New(80, 10, SetGet(chosenItem), {"Alicante", "Palencia", "Burgos"}, 120, 90, *owner, {}, true);
  auto* edit = get->widget() ? (qobject_cast<QLineEdit*>(get->widget()) ? qobject_cast<QLineEdit*>(get->widget())
                                                                        : get->widget()->findChild<QLineEdit*>())
                             : nullptr;
  ASSERT_NE(edit, nullptr);
  auto* box = combo->widget() ? (qobject_cast<QComboBox*>(combo->widget()) ? qobject_cast<QComboBox*>(combo->widget())
                                                                          : combo->widget()->findChild<QComboBox*>())
                              : nullptr;
  ASSERT_NE(box, nullptr);
  const struct {
    QWidget* target;
    char key;
    int option;  // the selected tab after the key
  } rows[] = {{edit, 'p', 2}, {edit, 'a', 3}, {edit, 'z', 3}, {box, 'b', 5}, {box, 'c', 1}, {edit, '7', 1}};
  for (const auto& r : rows) {
    QTest::keyClick(r.target, r.key, Qt::AltModifier);
    EXPECT_EQ(tabs->nOption, r.option) << r.key;
    EXPECT_EQ(edit->text().toStdString(), "abc") << r.key;
    EXPECT_EQ(box->currentIndex(), 0) << r.key;
  }
  EXPECT_EQ(chosen, (std::vector<int>{2, 3, 5, 1}));
  // Without Alt the letter is typed as ever (over the first letter: the field types over).
  edit->setCursorPosition(0);
  QTest::keyClick(edit, 'p');
  EXPECT_EQ(edit->text().toStdString(), "pbc");
  EXPECT_EQ(tabs->nOption, 1);
}

TEST_F(TabsTest, TabsThatDoNotFitScrollAndThePartlyShownOneIsNotChosen) {
  make(260);
  ASSERT_TRUE(tabs->scrollerShown());
  EXPECT_EQ(tabs->oBtns->nLeft(), 260 - 32);
  EXPECT_EQ(tabs->oBtns->nTop(), 2);
  EXPECT_EQ(tabs->oBtns->nWidth(), 32);
  tabs->render();
  EXPECT_FALSE(tabs->lBottom);
  // The first tab that does not fit whole is not chosen by a click on its visible part.
  int n = 1;
  while (tabLeft(n + 1) + tabs->aSizes[n] + 8 <= 260) ++n;
  const int partial = n + 1;
  ASSERT_LT(tabLeft(partial), 260);
  click(tabLeft(partial) + 2, 8);
  EXPECT_EQ(tabs->nOption, 1);
  // The right arrow moves on until the last tab shows, then stops.
  int steps = 0;
  while (!tabs->lBottom && steps < 10) {
    arrow(true);
    tabs->render();
    ++steps;
  }
  EXPECT_TRUE(tabs->lBottom);
  const int last = tabs->nFirst;
  EXPECT_GT(last, 1);
  arrow(true);
  tabs->render();
  EXPECT_EQ(tabs->nFirst, last);
  // A click now lands on the tab painted there.
  click(tabLeft(last) + 4, 8);
  EXPECT_EQ(tabs->nOption, last);
  // The left arrow goes back to the first, and no further.
  for (int i = 0; i < 10; ++i) arrow(false);
  EXPECT_EQ(tabs->nFirst, 1);
  // Wide enough again: the scroller goes and the strip starts at the first tab.
  arrow(true);
  tabs->ReSize(900, 22);
  EXPECT_FALSE(tabs->scrollerShown());
  EXPECT_EQ(tabs->nFirst, 1);
}

TEST_F(TabsTest, TheClassicLookPaintsSheetTabsAndScrollsToo) {
  setAppearance(std::make_unique<ClassicUser>());
  make(600);
  EXPECT_EQ(tabs->nLineStyle, 1);
  // The bold caption and a margin on each side.
  EXPECT_EQ(tabs->aSizes[0], tabs->oFont()->font().textWidth("Clientes") + 8);
  gui::Bitmap bmp = tabs->render();
  EXPECT_EQ(bmp.pixel(300, 1), gui::Color{0});  // black line across
  const int w1 = tabs->aSizes[0], w2 = tabs->aSizes[1], x2 = 5 + w1 + 10;
  // The second tab, not selected, in the inactive caption colour, right of its caption.
  EXPECT_EQ(bmp.pixel(x2 + w2 + 10, 3), gui::getSysColor(gui::COLOR_INACTIVECAPTION));
  // The selected first tab is raised: button-face line on top, the pane inside.
  EXPECT_EQ(bmp.pixel(8, 0), gui::getSysColor(gui::COLOR_BTNFACE));
  EXPECT_EQ(bmp.pixel(8, 13), TTabs::kPane);
  // Scrolled, the sheet tabs start at the first one shown, and a click chooses the tab under it.
  make(200);
  ASSERT_TRUE(tabs->scrollerShown());
  arrow(true);
  EXPECT_EQ(tabs->nFirst, 2);
  gui::Bitmap scrolled = tabs->render();
  EXPECT_NE(scrolled.pixel(8, 0), gui::getSysColor(gui::COLOR_BTNFACE));  // tab 1 no longer shows
  click(8, 8);
  EXPECT_EQ(tabs->nOption, 2);
  scrolled = tabs->render();
  EXPECT_EQ(scrolled.pixel(8, 0), gui::getSysColor(gui::COLOR_BTNFACE));  // now tab 2, raised
}

TEST_F(TabsTest, AddingRemovingAndReplacingTabs) {
  make(600, {"&Uno"});
  tabs->AddItem("&Dos");
  EXPECT_EQ(tabs->aSizes.size(), 2u);
  tabs->SetOption(2);
  tabs->DelItem();
  EXPECT_EQ(tabs->aPrompts, (std::vector<std::string>{"&Uno"}));
  EXPECT_EQ(tabs->nOption, 1);
  tabs->DelItem();
  EXPECT_TRUE(tabs->aPrompts.empty());
  EXPECT_EQ(tabs->nOption, 1);
  tabs->render();  // an empty strip paints nothing but its pane
  tabs->SetTabs({"&A", "&B", "&C"}, 3);
  EXPECT_EQ(tabs->nOption, 3);
  EXPECT_EQ(tabs->aSizes.size(), 3u);
}

TEST_F(TabsTest, The2007LookPutsACombBoxOnTheButtonBar) {
  base::registerFunction("LLOOK07", base::Effects::None, [](base::Args) { return Value(true); });
  // Without a button bar the strip stays.
  make(600);
  EXPECT_EQ(tabs->oCombo, nullptr);
  EXPECT_EQ(tabs->nWidth(), 600);
  // With one, the combo box on the bar takes its place.
  auto bar = TBar::New(*owner);
  owner->AddControl(bar);
  make(600);
  ASSERT_NE(tabs->oCombo, nullptr);
  EXPECT_EQ(bar->oCombo, tabs->oCombo);
  EXPECT_EQ(std::count(bar->aControls().begin(), bar->aControls().end(), tabs->oCombo), 0);
  EXPECT_EQ(tabs->nWidth(), 1);
  EXPECT_FALSE(tabs->IsVisible());
  EXPECT_EQ(tabs->oCombo->aItems, kPrompts);
  EXPECT_EQ(tabs->oCombo->nWidth(), 160);
  auto* combo = dynamic_cast<gui::ControlWidget*>(tabs->oCombo->widget());
  ASSERT_NE(combo, nullptr);
  EXPECT_TRUE(combo->select(3));
  EXPECT_EQ(chosen, (std::vector<int>{3}));
  EXPECT_EQ(tabs->option(), 3);
  // The program's choice changes the option only.
  tabs->SetOption(2);
  EXPECT_EQ(tabs->option(), 2);
  EXPECT_EQ(chosen, (std::vector<int>{3}));
}

TEST_F(TabsTest, TheScrollerRunsItsArrowsInEitherDirection) {
  struct Case {
    bool vertical;
    int x, y;
    const char* ran;
  } cases[] = {{false, 4, 8, "up"}, {false, 28, 8, "down"}, {true, 8, 4, "up"}, {true, 8, 28, "down"}};
  for (const Case& c : cases) {
    std::string ran;
    auto s = TQZScrllBar::New(2, 2, 0, 10, 1, c.vertical, *owner, c.vertical ? 16 : 32, c.vertical ? 32 : 16,
                              [&] { ran = "up"; }, [&] { ran = "down"; });
    EXPECT_EQ(s->nTop(), 2);
    EXPECT_EQ(s->nMax, 10);
    static_cast<gui::Window*>(s->widget())->send(gui::WM_LBUTTONDOWN, 0, gui::makeLParam(c.x, c.y));
    EXPECT_EQ(ran, c.ran) << c.vertical << " " << c.x << "," << c.y;
    s->bGoUp = nullptr;
    s->bGoDown = nullptr;
  }
}

TEST_F(TabsTest, AGroupBoxFollowsItsValue) {
  std::string value = "Datos fiscales";
  auto group = TGroup::New(1, 1, 10, 40, "Datos", *owner);
  EXPECT_EQ(group->nTop(), 14);
  EXPECT_EQ(group->nLeft(), 7);
  EXPECT_EQ(group->nWidth(), 39 * 7);
  EXPECT_EQ(group->GetText(), "Datos");
  group->bGet = [&] { return value; };
  group->Refresh();
  EXPECT_EQ(group->GetText(), "Datos fiscales");
  value = "Datos bancarios";
  group->Refresh();
  EXPECT_EQ(group->cToChar(), "Datos bancarios");
  // A resource group box without a caption keeps the window's.
  ASSERT_TRUE(gui::registerDialogTemplates("DIALOG GRUPOS 200 100\n"
                                           "  GROUPBOX 101 5 5 190 80 \"Dirección\"\n"
                                           "END\n",
                                           "test")
                  .empty());
  auto dlg = TDialog::Resource("GRUPOS");
  auto redefined = TGroup::ReDefine(101, "", *dlg);
  redefined->Initiate();
  EXPECT_EQ(redefined->cCaption(), "Dirección");
}

}  // namespace

namespace {

TEST(TabsPromptLines, EachTrimmedLineIsACaption) {
  struct Case {
    const char* text;
    std::vector<std::string> want;
  } cases[] = {
      {"&Uno\r\n&Dos\r\n", {"&Uno", "&Dos"}},
      {"  &Uno  \n&Dos", {"&Uno", "&Dos"}},
      {"Uno\r\n\r\nTres\r\n", {"Uno", "", "Tres"}},
      {"", {}},
  };
  for (const Case& c : cases) EXPECT_EQ(promptsFromLines(c.text), c.want) << c.text;
}

TEST_F(TabsTest, TheCaptionEditorReplacesTheTabsOnOkOnly) {
  make(600, {"&Uno", "&Dos", "&Tres"});
  tabs->SetOption(3);
  struct Case {
    bool ok;
    std::vector<std::string> want;
    int option;
  } cases[] = {{false, {"&Uno", "&Dos", "&Tres"}, 3}, {true, {"&Clientes", "&Bancos"}, 1}};
  for (const Case& c : cases) {
    std::string shown;
    gui::ScopedModalHandler handler([&](gui::ModalRun& run) {
      EXPECT_EQ(run.title(), "Edit prompts");
      EXPECT_EQ(run.buttons(), (std::vector<std::string>{"&Ok", "&Cancel"}));
      for (int id : run.controlIds()) {
        gui::ControlWidget* w = run.control(id);
        if (w->kind() != gui::ControlKind::MultiEdit) continue;
        shown = w->text();
        EXPECT_TRUE(run.typeText(id, "  &Clientes \r\n&Bancos\r\n"));
      }
      EXPECT_TRUE(run.pressButton(c.ok ? 1 : 2));
    });
    EXPECT_EQ(tabs->EditPrompts(), c.ok);
    EXPECT_EQ(tabs->aPrompts, c.want);
    EXPECT_EQ(tabs->option(), c.option);
    if (!c.ok) {
      EXPECT_EQ(shown, "&Uno\r\n&Dos\r\n&Tres\r\n");
    }
  }
  // The designer reaches the editor through the data's name.
  EXPECT_TRUE(tabs->Inspect("aprompts"));
  EXPECT_FALSE(tabs->Inspect("nOption"));
}

}  // namespace
