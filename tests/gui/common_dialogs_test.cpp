// The open, save and folder dialogs answered through the modal seam, over a small private folder.
#include <gtest/gtest.h>

#include <stdlib.h>

#include <QApplication>
#include <QTest>

#include <string>
#include <vector>

#include "gui/common_dialogs.h"
#include "gui/control_widgets.h"
#include "gui/modal.h"
#include "gui/reset.h"
#include "os/file.h"
#include "os/path.h"
#include "os/save_file.h"

namespace {

// A private folder holding "Datos\" (with "Empresa.dbf" and "Notas.txt") and "Vacia\".
class CommonDialogsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    gui::resetForTests();
    char pattern[] = "/tmp/zs_dialogsXXXXXX";
    ASSERT_NE(::mkdtemp(pattern), nullptr);
    root = pattern;
    ASSERT_TRUE(os::makeFolder(root + "/Datos"));
    ASSERT_TRUE(os::makeFolder(root + "/Vacia"));
    ASSERT_TRUE(os::writeFileAtomically(root + "/Datos/Empresa.dbf", "x"));
    ASSERT_TRUE(os::writeFileAtomically(root + "/Datos/Notas.txt", "x"));
  }
  void TearDown() override {
    (void)os::removeTree(root);
    gui::resetForTests();
  }
  // The Windows text the dialogs answer for a host path of the folder.
  std::string win(const std::string& hostPath) const { return os::systemPath(hostPath); }

  std::string root;
};

TEST_F(CommonDialogsTest, FolderChooserAnswersTheTypedFolderAndShowsItsTitle) {
  std::vector<std::string> listed;
  gui::ScopedModalHandler handler([&](gui::ModalRun& run) {
    EXPECT_EQ(run.title(), "Seleccione la carpeta de origen");
    EXPECT_EQ(run.buttons(), (std::vector<std::string>{"Aceptar", "Cancelar"}));
    EXPECT_EQ(run.controlText(gui::kPromptLabel), "Carpeta:");
    listed = run.control(gui::kEntryList)->items();
    EXPECT_TRUE(run.typeText(gui::kPathEdit, "Datos"));
    EXPECT_TRUE(run.pressButton(1));
  });
  EXPECT_EQ(gui::chooseFolder("Seleccione la carpeta de origen", root), win(root + "/Datos"));
  // Folders only: the files of the folder are not offered.
  EXPECT_EQ(listed, (std::vector<std::string>{"..", "Datos\\", "Vacia\\"}));
}

// The update's origin chooser as a person uses it: the folder typed, the focus taken over both
// buttons with Tab and brought back with Shift+Tab, then Enter: Aceptar answers the folder typed.
TEST_F(CommonDialogsTest, EnterAfterATabRoundTripAcceptsTheTypedFolder) {
  std::vector<int> route;
  gui::ScopedModalHandler handler([&](gui::ModalRun& run) {
    ASSERT_TRUE(run.typeText(gui::kPathEdit, "Datos"));
    for (Qt::KeyboardModifiers mods : {Qt::NoModifier, Qt::NoModifier, Qt::ShiftModifier, Qt::ShiftModifier}) {
      QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab, mods);
      auto* c = dynamic_cast<gui::ControlWidget*>(QApplication::focusWidget());
      route.push_back(c != nullptr ? c->id() : 0);
    }
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
  });
  EXPECT_EQ(gui::chooseFolder("Seleccione la aplicación origen de la actualización", root), win(root + "/Datos"));
  EXPECT_EQ(route, (std::vector<int>{gui::IDOK, gui::IDCANCEL, gui::IDOK, gui::kPathEdit}));
}

TEST_F(CommonDialogsTest, FolderChooserTakesTheFolderShownWhenNothingIsTyped) {
  gui::ScopedModalHandler handler([&](gui::ModalRun& run) { run.pressButton(1); });
  EXPECT_EQ(gui::chooseFolder("Carpeta", root + "/Vacia"), win(root + "/Vacia"));
}

TEST_F(CommonDialogsTest, TypedNamesThatCannotBeTakenKeepTheDialogOpen) {
  struct Case {
    const char* name;
    int kind;  // 0 folder, 1 open, 2 save
    std::string typed;
  } cases[] = {
      {"folder that does not exist", 0, "NoExiste"},
      {"open of a missing file", 1, "Datos\\NoExiste.dbf"},
      {"open with nothing typed", 1, ""},
      {"save into a missing folder", 2, "NoExiste\\Copia.dbf"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    bool stayedOpen = false;
    gui::ScopedModalHandler handler([&](gui::ModalRun& run) {
      run.typeText(gui::kPathEdit, c.typed);
      run.pressButton(1);
      stayedOpen = run.isOpen();
    });
    const std::string answer = c.kind == 0   ? gui::chooseFolder("T", root)
                               : c.kind == 1 ? gui::chooseOpenFile("T", "*.*", root)
                                             : gui::chooseSaveFile("T", "*.*", root, "");
    EXPECT_TRUE(stayedOpen);
    EXPECT_EQ(answer, "");  // the handler left it open: closed as with the close box
  }
}

TEST_F(CommonDialogsTest, CancelAndTheCloseBoxAnswerAnEmptyText) {
  {
    gui::ScopedModalHandler handler([](gui::ModalRun& run) { run.pressButton(2); });
    EXPECT_EQ(gui::chooseFolder("T", root), "");
    EXPECT_EQ(gui::chooseOpenFile("T", "*.dbf", root + "/Datos"), "");
  }
  {
    gui::ScopedModalHandler handler([](gui::ModalRun& run) {
      run.typeText(gui::kPathEdit, "Copia.dbf");
      run.close();
    });
    EXPECT_EQ(gui::chooseSaveFile("T", "*.dbf", root, "Copia.dbf"), "");
  }
}

TEST_F(CommonDialogsTest, OpenDialogListsTheFilterAndEntersTypedFolders) {
  std::vector<std::string> filters, before, after;
  gui::ScopedModalHandler handler([&](gui::ModalRun& run) {
    filters = run.control(gui::kFilterCombo)->items();
    before = run.control(gui::kEntryList)->items();
    run.typeText(gui::kPathEdit, "Datos");
    run.pressButton(1);  // a folder typed is entered, not answered
    EXPECT_TRUE(run.isOpen());
    EXPECT_EQ(run.controlText(gui::kFolderLabel), win(root + "/Datos"));
    after = run.control(gui::kEntryList)->items();
    run.typeText(gui::kPathEdit, "empresa.DBF");  // names are matched in any case
    run.pressButton(1);
  });
  EXPECT_EQ(gui::chooseOpenFile("Abrir", "Ficheros ( *.dbf ) | *.dbf|Todos|*.*", root),
            win(root + "/Datos/Empresa.dbf"));
  EXPECT_EQ(filters, (std::vector<std::string>{"Ficheros ( *.dbf )", "Todos"}));
  EXPECT_EQ(before, (std::vector<std::string>{"..", "Datos\\", "Vacia\\"}));
  EXPECT_EQ(after, (std::vector<std::string>{"..", "Empresa.dbf"}));
}

TEST_F(CommonDialogsTest, FilterIndexAndATypedPatternChangeTheFilesListed) {
  std::vector<std::string> first, typed;
  gui::ScopedModalHandler handler([&](gui::ModalRun& run) {
    first = run.control(gui::kEntryList)->items();
    run.typeText(gui::kPathEdit, "*.txt");
    run.pressButton(1);
    typed = run.control(gui::kEntryList)->items();
    run.select(gui::kEntryList, 2);  // choosing an entry copies it into the edit
    EXPECT_EQ(run.controlText(gui::kPathEdit), "Notas.txt");
    run.pressButton(1);
  });
  EXPECT_EQ(gui::chooseOpenFile("Abrir", "Tablas|*.dbf|Todos|*.*", root + "/Datos", 2),
            win(root + "/Datos/Notas.txt"));
  EXPECT_EQ(first, (std::vector<std::string>{"..", "Empresa.dbf", "Notas.txt"}));
  EXPECT_EQ(typed, (std::vector<std::string>{"..", "Notas.txt"}));
}

TEST_F(CommonDialogsTest, SaveDialogOffersTheDefaultNameAndTakesANewFile) {
  gui::ScopedModalHandler handler([&](gui::ModalRun& run) {
    EXPECT_EQ(run.controlText(gui::kPathEdit), "Copia.dbf");
    EXPECT_EQ(run.controlText(gui::kPromptLabel), "Nombre:");
    run.pressButton(1);
  });
  EXPECT_EQ(gui::chooseSaveFile("Guardar", "*.dbf", root + "/Vacia", "Copia.dbf"), win(root + "/Vacia/Copia.dbf"));
}

TEST_F(CommonDialogsTest, AStartFolderThatDoesNotExistStartsAtHome) {
  const char* home = ::getenv("HOME");
  const std::string savedHome = home ? home : "";
  ::setenv("HOME", (root + "/Vacia").c_str(), 1);
  std::string shown;
  {
    gui::ScopedModalHandler handler([&](gui::ModalRun& run) { shown = run.controlText(gui::kFolderLabel); });
    EXPECT_EQ(gui::chooseFolder("T", root + "/NoExiste"), "");
  }
  if (home) ::setenv("HOME", savedHome.c_str(), 1);
  else ::unsetenv("HOME");
  EXPECT_EQ(shown, win(root + "/Vacia"));
}

// "My Computer", the start the programs give when they remember no folder, is the computer's top:
// the host root, drive C:'s root in the system's texts, whatever the home folder.
TEST_F(CommonDialogsTest, TheMyComputerFolderStartsAtTheTopOfTheComputer) {
  std::vector<std::string> shown;
  gui::ScopedModalHandler handler([&](gui::ModalRun& run) {
    shown.push_back(run.controlText(gui::kFolderLabel));
    run.close();
  });
  EXPECT_EQ(gui::chooseFolder("T", gui::kMyComputerFolder), "");
  EXPECT_EQ(gui::chooseOpenFile("T", "*.CAT", gui::kMyComputerFolder), "");
  EXPECT_EQ(shown, (std::vector<std::string>{"C:\\", "C:\\"}));
}

TEST(FileFilterTest, FilterTextsGiveDescriptionsAndPatterns) {
  struct Case {
    const char* filter;
    std::vector<std::string> descriptions;
    std::vector<std::vector<std::string>> patterns;
  } cases[] = {
      {"", {"*.*"}, {{"*.*"}}},
      {"*.dbf", {"*.dbf"}, {{"*.dbf"}}},
      {"*.dbf; *.cdx;", {"*.dbf; *.cdx;"}, {{"*.dbf", "*.cdx"}}},
      {"Ficheros ( *.dbf ) | *.dbf", {"Ficheros ( *.dbf )"}, {{"*.dbf"}}},
      {"Tablas|*.dbf;*.cdx|Todos|*.*", {"Tablas", "Todos"}, {{"*.dbf", "*.cdx"}, {"*.*"}}},
      {"Sin patrón|", {"Sin patrón"}, {{"*.*"}}},
      {"Impar|*.a|Suelto", {"Impar"}, {{"*.a"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.filter);
    const std::vector<gui::FileFilter> got = gui::parseFileFilter(c.filter);
    ASSERT_EQ(got.size(), c.descriptions.size());
    for (size_t i = 0; i < got.size(); ++i) {
      EXPECT_EQ(got[i].description, c.descriptions[i]);
      EXPECT_EQ(got[i].patterns, c.patterns[i]);
    }
  }
}

}  // namespace
