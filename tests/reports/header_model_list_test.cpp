// The list of header models: the data browse of the models under the user's level on the menu
// option that opened it (its buttons, keys and double click), its columns, and the menu entry
// that refuses an option the user may not run.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QKeyEvent>
#include <QMouseEvent>

#include <string>
#include <vector>

#include "base/registry.h"
#include "dictionary/header_models.h"
#include "frame/startup_settings.h"
#include "gui/control_widgets.h"
#include "gui/qt_text.h"
#include "reports/print/header_model_dialogs.h"
#include "reports_test_support.h"

namespace {

using base::Value;
using dictionary::SetTable;

class HeaderModelListTest : public reports::testing::ReportsTest {
 protected:
  void SetUp() override {
    ReportsTest::SetUp();
    makeDictionary();
    addRows("CabeH", {{{"COD", Value("001")}, {"DESCRIP", Value("Modelo de facturas")}, {"POSICION", Value(20.0)},
                       {"PFINAL", Value(10.0)}, {"ACTIVO", Value(true)}},
                      {{"COD", Value("002")}, {"DESCRIP", Value("Modelo de albaranes")}, {"POSICION", Value(112.5)},
                       {"PFINAL", Value(10.0)}, {"ACTIVO", Value(false)}}});
  }
  // The menu bar as the users layer answers it: the option "Cabecera" is on the bar at `level`.
  static void menuLevel(const std::string& level) {
    base::registerFunction("NACCESOMENU", base::Effects::None, [](base::Args a) {
      return Value(a.size() > 0 && a[0].isText() && a[0].text() == "Cabecera" ? 7.0 : 0.0);
    });
    base::registerFunction("CACCESOMENU", base::Effects::None, [level](base::Args a) {
      return Value(a.size() > 0 && a[0].isText() && a[0].text() == "Cabecera" ? level : std::string("2"));
    });
  }
};

// Whether the dialog has the control and it is enabled.
bool enabled(gui::ModalRun& run, int id) {
  gui::ControlWidget* control = run.control(id);
  return control != nullptr && control->isControlEnabled();
}

// Closes the list by its exit button (by its close box when it has none).
void closeList(gui::ModalRun& run) {
  if (!run.press(510)) run.close();
}

void key(gui::ControlWidget* control, Qt::Key k, const char* text) {
  ASSERT_TRUE(control);
  QKeyEvent press(QEvent::KeyPress, k, Qt::NoModifier, QString::fromLatin1(text));
  (void)QCoreApplication::sendEvent(control->widget(), &press);
}

void doubleClick(gui::ControlWidget* control) {
  ASSERT_TRUE(control);
  const QPointF at(40, 30);
  QMouseEvent event(QEvent::MouseButtonDblClick, at, control->widget()->mapToGlobal(at), Qt::LeftButton,
                    Qt::LeftButton, Qt::NoModifier);
  (void)QCoreApplication::sendEvent(control->widget(), &event);
}

// Level by level: which buttons are enabled and which dialogs of one model the buttons, the keys
// "A", "M", "E" and a double click open.
TEST_F(HeaderModelListTest, TheMenuOptionsLevelDecidesWhatTheListMayChange) {
  struct Case {
    const char* level;
    bool editing;                      // add, modify, delete and duplicate enabled
    std::vector<std::string> opened;   // titles of the model dialogs and questions, in order
  };
  const std::vector<Case> cases = {
      {"0", false, {}},
      {"1", false, {}},
      {"2", true,
       {" Añadir", " Modificar", "20013", " Copiar", " Añadir", " Modificar",
        "20013", " Modificar"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.level);
    menuLevel(c.level);
    auto dict = openSet();
    std::vector<std::string> opened;
    std::vector<bool> shown;
    bool searchEnabled = false, exitEnabled = false;
    auto answer = answerWith([&](gui::ModalRun& run) {
      if (run.resourceName() == "20163") {
        for (int id : {500, 501, 502, 506}) shown.push_back(enabled(run, id));
        searchEnabled = enabled(run, 503);
        exitEnabled = enabled(run, 510);
        for (int id : {500, 501, 502, 506})
          if (run.control(id)) (void)run.press(id);
        gui::ControlWidget* list = run.control(100);
        key(list, Qt::Key_A, "a");
        key(list, Qt::Key_M, "M");
        key(list, Qt::Key_E, "E");
        doubleClick(list);
        closeList(run);
      } else if (run.resourceName() == "20162") {
        opened.push_back(run.title());
        run.press(401);
      } else {
        opened.push_back(run.resourceName());  // the question before a delete
        run.close();
      }
    });
    EXPECT_TRUE(reports::CabInformes(false, "Cabecera"));
    EXPECT_EQ(shown, std::vector<bool>(4, c.editing));
    EXPECT_TRUE(searchEnabled);
    EXPECT_TRUE(exitEnabled);
    EXPECT_EQ(opened, c.opened);
    EXPECT_EQ(column("CabeH", "COD"), (std::vector<std::string>{"001", "002"}));
    dict->End();
  }
}

// Without a menu option (the report list opens it at full access) everything may change.
TEST_F(HeaderModelListTest, WithoutAMenuOptionTheListChangesModels) {
  menuLevel("1");
  auto dict = openSet();
  std::vector<bool> shown;
  auto answer = answerWith([&](gui::ModalRun& run) {
    if (run.resourceName() == "20163") {
      for (int id : {500, 501, 502, 506}) shown.push_back(enabled(run, id));
      closeList(run);
    } else {
      run.close();
    }
  });
  EXPECT_TRUE(reports::CabInformes());
  EXPECT_EQ(shown, std::vector<bool>(4, true));
  dict->End();
}

// The columns of the "Cabeceras" layout: the active mark, code, description and the start of the
// print, which reads to the right; the duplicate button says what it does.
TEST_F(HeaderModelListTest, TheListShowsTheHeadersLayout) {
  auto dict = openSet();
  std::vector<std::string> rows;
  std::string dupTip;
  auto answer = answerWith([&](gui::ModalRun& run) {
    if (run.resourceName() != "20163") return run.close();
    rows = run.control(100)->items();
    if (gui::ControlWidget* dup = run.control(506)) dupTip = gui::fromQString(dup->widget()->toolTip());
    closeList(run);
  });
  EXPECT_TRUE(reports::CabInformes());
  EXPECT_EQ(rows, (std::vector<std::string>{"Sí\t001\t" + base::padR("Modelo de facturas", 100) + "\t 20,0",
                                            "No\t002\t" + base::padR("Modelo de albaranes", 100) + "\t112,5"}));
  EXPECT_EQ(dupTip, "Duplicar cabecera");
  dict->End();
}

// The items of a model show the active mark as its picture.
TEST_F(HeaderModelListTest, TheItemsShowTheActiveMarkAsAPicture) {
  addRows("CabeD", {{{"COD", Value("001")}, {"DATO", Value(1.0)}, {"TEXTO", Value("Cabecera")},
                     {"LINEA", Value(5.0)}, {"COLUMNA", Value(10.0)}, {"ACTIVO", Value(true)}},
                    {{"COD", Value("001")}, {"DATO", Value(6.0)}, {"LINEA", Value(5.0)}, {"COLUMNA", Value(150.0)},
                     {"ACTIVO", Value(false)}}});
  auto dict = openSet();
  dbf::WorkArea* area = dbf::areaOf(alias(SetTable::CabeH));
  ASSERT_NE(area, nullptr);
  ASSERT_TRUE(area->setOrderNumber(1));
  ASSERT_TRUE(area->seek(Value("001"), false));
  std::vector<std::string> marks;
  auto answer = answerWith([&](gui::ModalRun& run) {
    if (run.resourceName() != "20162") return run.close();
    for (const std::string& row : run.control(reports::kModelItems)->items()) marks.push_back(row.substr(0, row.find('\t')));
    run.press(401);
  });
  EXPECT_FALSE(reports::MngCabLis(dictionary::ModelActionKind::Modify));
  EXPECT_EQ(marks, (std::vector<std::string>{"Activo", "NoActivo"}));
  dict->End();
}

// From the menu the option must be allowed to run now: refused, no list opens; allowed, the list
// opens under the option and the option is ticked while it is open.
TEST_F(HeaderModelListTest, TheMenuEntryRunsOnlyWhatTheMenuAllows) {
  std::vector<std::string> marks;
  base::registerFunction("SETMNUOPEN", base::Effects::None, [&marks](base::Args a) {
    marks.push_back(a[0].text() + (a[1].logical() ? "+" : "-"));
    return Value(true);
  });
  for (const bool allowed : {false, true}) {
    SCOPED_TRACE(allowed);
    marks.clear();
    menuLevel("1");
    base::registerFunction("LCHKMENU", base::Effects::None, [allowed](base::Args a) {
      EXPECT_EQ(a[0].text(), "Cabecera");
      return Value(allowed);
    });
    int lists = 0;
    bool addEnabled = true;
    auto answer = answerWith([&](gui::ModalRun& run) {
      if (run.resourceName() == "20163") {
        ++lists;
        addEnabled = enabled(run, 500);
        closeList(run);
      } else {
        run.close();
      }
    });
    frame::CPATHINFORME(dir());
    EXPECT_EQ(reports::CABECERA(), allowed);
    EXPECT_EQ(lists, allowed ? 1 : 0);
    if (allowed) {
      EXPECT_FALSE(addEnabled);
      EXPECT_EQ(marks, (std::vector<std::string>{"Cabecera+", "Cabecera-"}));
    } else {
      EXPECT_TRUE(marks.empty());
    }
  }
}

}  // namespace
