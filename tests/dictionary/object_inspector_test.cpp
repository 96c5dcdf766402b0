// The object inspector of the dictionary window: its lines, the names as it shows them, and what a
// double click on a line shows, opened from the window's "Inspector" button.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "base/registry.h"
#include "controls/kit/twindow.h"
#include "dictionary/dictionary_window.h"
#include "dictionary/object_inspector.h"
#include "dictionary/tdictqz.h"
#include "dictionary_test_support.h"
#include "gui/control_widgets.h"
#include "gui/modal.h"

namespace {

using base::Value;
using dictionary::InspectorItem;
using dictionary::TDictQZ;
using dictionary::testing::DictionaryTest;
using Strings = std::vector<std::string>;

// The first letter becomes small, the second a capital and the rest small, so the O of nMnu2Option
// is lowered too. One-letter and empty names have no second letter to raise.
TEST(InspectorNames, SmallLettersWithTheSecondInCapitals) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"CPATH", "cPath"}, {"ADBFS", "aDbfs"}, {"nMnu2Option", "nMnu2option"}, {"X", "x"}, {"", ""}};
  for (const auto& [name, shown] : cases) EXPECT_EQ(dictionary::inspectorName(name), shown) << name;
}

// The name fills 17 characters, so cPath is followed by twelve spaces; then come a tab, the type
// letter, a space and the value. An array shows as { ... } whatever it holds, and nil has the
// letter U.
TEST(InspectorLines, NamePaddedTypeLetterAndValue) {
  const std::vector<std::pair<InspectorItem, std::string>> cases = {
      {{"CPATH", Value("C:\\QZ\\")}, "cPath            \tC C:\\QZ\\"},
      {{"NENTORNO", Value(3)}, "nEntorno         \tN 3"},
      {{"LDEBUG", Value(true)}, "lDebug           \tL .T."},
      {{"OWND", Value()}, "oWnd             \tU NIL"},
      {{"ALOPEN", Value::makeArray({Value(false)})}, "aLopen           \tA { ... }"},
  };
  for (const auto& [item, line] : cases) EXPECT_EQ(dictionary::inspectorLine(item), line) << item.cName;
}

TEST(InspectorArrays, EachElementNumberedInTheArraysLength) {
  const base::Array items = {Value("CLIENTES"), Value(2), Value(true)};
  // The width of the number is the count of elements itself, not the count of its digits: three
  // elements give numbers three characters wide.
  EXPECT_EQ(dictionary::inspectorArrayText(items), "  1 : CLIENTES\r\n  2 : 2\r\n  3 : .T.\r\n");
  EXPECT_EQ(dictionary::inspectorArrayText({}), "");
}

class InspectorTest : public DictionaryTest {
 protected:
  void SetUp() override {
    DictionaryTest::SetUp();
    makeDictionary();
    auto quiet = acceptAll();
    dict_ = TDictQZ::New(dir());
    dictionary::dictionaryClassData().lShowWindow = false;
    ASSERT_TRUE(dict_->Activate());
    seen.clear();
  }
  void TearDown() override {
    // SetUp can stop before the dictionary exists, hence the check. The object is released before
    // the base fixture tears down.
    if (dict_) dict_->End();
    dict_.reset();
    DictionaryTest::TearDown();
  }
  // The list box of an inspector.
  static gui::ListBoxWidget* listOf(gui::ModalRun& run) {
    // Gives the first list box among the controls, or null for a dialog without one, which callers
    // have to check.
    for (int id : run.controlIds())
      if (auto* list = dynamic_cast<gui::ListBoxWidget*>(run.control(id))) return list;
    return nullptr;
  }
  // Double-clicks the line of a shown name.
  static void doubleClick(gui::ModalRun& run, const std::string& shownName) {
    gui::ListBoxWidget* list = listOf(run);
    ASSERT_NE(list, nullptr);
    // A line matches by its name padded to 17 plus the tab, so a name that merely begins another
    // does not match it.
    const Strings lines = list->items();
    for (std::size_t i = 0; i < lines.size(); ++i)
      if (lines[i].rfind(base::padR(shownName, 17) + "\t", 0) == 0) {
        // Positions in the list count from one, while i counts from zero.
        ASSERT_TRUE(run.select(list->id(), static_cast<int>(i + 1)));
        ASSERT_TRUE(list->onDoubleClick);
        // The handler is run directly, after the selection, since it works from the selected line.
        list->onDoubleClick();
        return;
      }
    // Reached when no line has the name; the failure then tells which one was looked for.
    FAIL() << shownName;
  }

  std::shared_ptr<TDictQZ> dict_;
};

TEST_F(InspectorTest, TheWindowsButtonListsTheDictionarysDataSorted) {
  Strings titles, lines;
  auto answer = answerWith([&](gui::ModalRun& run) {
    titles.push_back(run.title());
    if (gui::ListBoxWidget* list = listOf(run)) lines = list->items();
  });
  ASSERT_TRUE(dictionary::runWindowAction("Inspector", *dict_));
  EXPECT_EQ(titles, (Strings{" Inspector : Tdictqz"}));
  Strings names;
  // The name is the part before the tab, without its padding.
  for (const std::string& line : lines) names.push_back(base::allTrim(line.substr(0, line.find('\t'))));
  // The list joins the dictionary's own data, such as cTitle and oWnd, with data of the class,
  // such as cPath and lShowwindow, in one order by name.
  EXPECT_EQ(names, (Strings{"aDbfs", "aLopen", "aObrws", "cPath", "cTemppath", "cTitle", "lAbierto", "lDebug",
                            "lReload", "lShowwindow", "nEntorno", "nMnu2option", "oInforme", "oMaintree", "oWnd"}));
  EXPECT_NE(std::find(lines.begin(), lines.end(), "lAbierto         \tL .T."), lines.end());
  EXPECT_NE(std::find(lines.begin(), lines.end(), "cPath            \tC " + dictionary::dictionaryClassData().cPath),
            lines.end());
}

TEST_F(InspectorTest, ADoubleClickShowsAnArrayOrAValueInAMessage) {
  Strings messages, titles;
  auto answer = answerWith([&](gui::ModalRun& run) {
    // The double clicks below open message boxes, and those come back to this same handler while
    // the inspector is still running. They are recorded and left at once, since they have no list
    // to click on.
    if (run.kind() == gui::ModalKind::MessageBox) {
      messages.push_back(run.text());
      titles.push_back(run.title());
      return;
    }
    doubleClick(run, "aDbfs");
    doubleClick(run, "cTitle");
    doubleClick(run, "lDebug");
    doubleClick(run, "oInforme");  // nil: nothing
  });
  dict_->cTitle = "Diccionario";
  dictionary::TI_OBJECTINSPECTOR(dictionary::inspectableDictionary(*dict_));
  // Four lines are clicked but three messages appear, because the nil oInforme opens nothing.
  ASSERT_EQ(messages.size(), 3u);
  const auto& aliases = dictionary::dictionaryClassData().aDbfs;
  ASSERT_FALSE(aliases.empty());
  // With n aliases the number takes n characters, " : " takes three, and the first alias follows.
  // Comparing just that many characters leaves out the rest of the list.
  EXPECT_EQ(messages[0].substr(0, aliases.size() + 3 + aliases[0].size()),
            base::padL("1", static_cast<std::ptrdiff_t>(aliases.size())) + " : " + aliases[0]);
  EXPECT_EQ(titles[0], base::padR("aDbfs", 17));
  EXPECT_EQ(messages[1], "Diccionario");
  EXPECT_EQ(titles[1], base::padR("cTitle", 17));
  EXPECT_EQ(messages[2], ".F.");
}

TEST_F(InspectorTest, AnObjectOpensAFurtherInspector) {
  auto window = controls::TWindow::New(0, 0, 100, 200, "Ventana");
  dict_->oWnd = window;
  Strings titles, windowLines;
  auto answer = answerWith([&](gui::ModalRun& run) {
    titles.push_back(run.title());
    // The first inspector alone is clicked. The second opens inside that click and runs this
    // handler again, where its lines are merely read.
    if (titles.size() == 1) doubleClick(run, "oWnd");
    else if (gui::ListBoxWidget* list = listOf(run)) windowLines = list->items();
  });
  dictionary::TI_OBJECTINSPECTOR(dictionary::inspectableDictionary(*dict_));
  // The window is taken off the dictionary before TearDown ends it.
  dict_->oWnd.reset();
  EXPECT_EQ(titles, (Strings{" Inspector : Tdictqz", " Inspector : Twindow"}));
  EXPECT_NE(std::find(windowLines.begin(), windowLines.end(), "cCaption         \tC Ventana"), windowLines.end());
  // Nothing for a value that is not an object.
  titles.clear();
  // The titles were cleared first, so an inspector opened for a plain text would be noticed.
  dictionary::TI_OBJECTINSPECTOR(Value("texto"));
  EXPECT_TRUE(titles.empty());
}

}  // namespace
