// The framework's file and folder dialogs (the kit's or the component's) and the office-suite choice.
#include <gtest/gtest.h>

#include <stdlib.h>

#include "fixtures/tables.h"
#include "gui/common_dialogs.h"
#include "os/path.h"
#include "services/office_suite.h"
#include "services_test_support.h"

namespace {

using services::testing::ServicesTest;

// The rule runs through four shapes of mask. An empty mask becomes every file, and a bare wildcard
// is trimmed and described, so "  *.dbf  " gives "Ficheros ( *.dbf ) | *.dbf". A mask with its own
// bar, or with text before the star, comes back unchanged.
TEST(FileDialogRulesTest, MasksAreTrimmedAndBareWildcardsDescribed) {
  const struct {
    const char* mask;
    const char* expected;
  } cases[] = {
      {"", "Ficheros ( *.* ) | *.*"},
      {"  *.dbf  ", "Ficheros ( *.dbf ) | *.dbf"},
      {"Tablas|*.dbf", "Tablas|*.dbf"},
      {"Datos*.dbf", "Datos*.dbf"},
  };
  for (const auto& c : cases) EXPECT_EQ(services::fileDialogMask(c.mask), c.expected) << c.mask;
}

// With no start folder only 5.1 and 5.2 select the kit; 6.0, 6.1, 10.0 and also 4.3 do not. An
// existing folder selects it on both versions tried, 5.1 and 6.1.
TEST(FileDialogRulesTest, TheKitsDialogOnOldWindowsOrWhenTheStartFolderExists) {
  const struct {
    int major, minor;
    bool exists, kit;
  } cases[] = {
      {5, 1, false, true}, {5, 2, false, true}, {5, 1, true, true},  {6, 1, true, true},
      {6, 1, false, false}, {6, 0, false, false}, {10, 0, false, false}, {4, 3, false, false},
  };
  for (const auto& c : cases)
    EXPECT_EQ(services::usesKitDialog(c.major, c.minor, c.exists), c.kit) << c.major << "." << c.minor << " " << c.exists;
}

class FileDialogsTest : public ServicesTest {};

TEST_F(FileDialogsTest, AnExistingStartFolderOpensTheKitsDialogEvenWithoutTheComponent) {
  withoutComponents();
  ASSERT_TRUE(os::makeFolder(path("Datos")));
  auto answer = answerWith([](gui::ModalRun& run) {
    EXPECT_EQ(run.title(), "Carpeta destino");
    // The name is typed without its folder, so the expected result also proves that it is resolved
    // against the start folder.
    run.typeText(gui::kPathEdit, "Datos");
    run.pressButton(1);
  });
  EXPECT_EQ(services::CGETFOLDEREX("Carpeta destino", folder.path()), os::systemPath(path("Datos")));
  ASSERT_EQ(seen.size(), 1u);
}

TEST_F(FileDialogsTest, AStartFolderThatDoesNotExistGoesToTheComponent) {
  fixtures::writeBytes(path("Empresa.dbf"), "x");
  const std::string wanted = os::systemPath(path("Empresa.dbf"));
  std::vector<std::string> filters;
  auto answer = answerWith([&](gui::ModalRun& run) {
    // One handler answers all three dialogs below, so the combo is tested for null before its
    // items are read.
    if (run.control(gui::kFilterCombo)) filters = run.control(gui::kFilterCombo)->items();
    run.typeText(gui::kPathEdit, path("Empresa.dbf"));
    run.pressButton(1);
  });
  EXPECT_EQ(services::CGETFILEEX("*.dbf", "Abrir", 1, path("NoExiste")), wanted);
  // The combo lists only the description: the part of "Ficheros ( *.dbf ) | *.dbf" after the bar
  // is not shown.
  EXPECT_EQ(filters, (std::vector<std::string>{"Ficheros ( *.dbf )"}));
  EXPECT_EQ(services::CGETFILEEX("*.dbf", "Guardar", 1, path("NoExiste"), true, "Copia.dbf"),
            os::systemPath(path("Empresa.dbf")));
  EXPECT_EQ(services::CGETFOLDEREX("Carpeta", path("NoExiste")), "");  // a file is not a folder: left open, closed
}

TEST_F(FileDialogsTest, OnOldWindowsTheKitsDialogIsAlwaysUsed) {
  withoutComponents();
  // Version 5.1 selects the kit's dialog although the start folder is missing; button 2 then
  // cancels, which gives an empty path.
  services::setWindowsVersionForTests(5, 1);
  auto answer = answerWith([](gui::ModalRun& run) { run.pressButton(2); });
  EXPECT_EQ(services::CGETFOLDEREX("Carpeta", path("NoExiste")), "");
  EXPECT_EQ(seen.size(), 1u);  // shown although the component is missing
}

TEST_F(FileDialogsTest, ByNameTheDialogsTakeTheirDefaults) {
  auto answer = answerWith([](gui::ModalRun& run) { run.pressButton(2); });
  base::callFunction("CGETFILEEX", {});
  ASSERT_EQ(seen.size(), 1u);
  // With no arguments the mask counts as empty, so the filter is the one fileDialogMask builds for
  // "".
  EXPECT_EQ(seen[0].controls.at(gui::kFilterCombo), "Ficheros ( *.* )");
}

// ---- The office suite ------------------------------------------------------------------------------

class OfficeSuiteTest : public ServicesTest {
 protected:
  void SetUp() override {
    ServicesTest::SetUp();
    const char* path = ::getenv("PATH");
    // Copied into a string at once, because the setenv below may invalidate the pointer getenv
    // returned; a null result is kept as empty.
    savedPath_ = path ? path : "";
    ASSERT_TRUE(os::makeFolder(folder.file("bin")));
    // PATH will hold only this folder, so the two stub programs are the suites that can be found,
    // whatever the machine has installed.
    fixtures::writeBytes(folder.file("bin/soffice"), "#!/bin/sh\n");
    fixtures::writeBytes(folder.file("bin/wps"), "#!/bin/sh\n");
    ::setenv("PATH", folder.file("bin").c_str(), 1);
  }
  void TearDown() override {
    ::setenv("PATH", savedPath_.c_str(), 1);
    ServicesTest::TearDown();
  }
  std::string savedPath_;
};

TEST_F(OfficeSuiteTest, TheChoiceAmongTheSuitesFoundIsRemembered) {
  const std::string config = path("oficina.ini");
  EXPECT_EQ(services::GETSUITESELECTION(config), -1);
  std::vector<std::string> offered;
  {
    auto answer = answerWith([&](gui::ModalRun& run) {
      offered = run.control(101)->items();
      // Row 2 is WPS Office, yet the result is 4: the function returns and stores the suite's own
      // number, not its place in the list.
      run.select(101, 2);
      run.pressButton(1);
    });
    EXPECT_EQ(services::SHOWSUITESELECTION(config), 4);
  }
  EXPECT_EQ(offered, (std::vector<std::string>{"LibreOffice", "WPS Office"}));
  EXPECT_EQ(services::GETSUITESELECTION(config), 4);
  {
    auto answer = answerWith([](gui::ModalRun& run) { run.pressButton(2); });
    EXPECT_EQ(services::SHOWSUITESELECTION(config), -1);
  }
  EXPECT_EQ(services::GETSUITESELECTION(config), 4);  // a cancelled choice changes nothing
  // bOffice supplies the settings file when GETSUITESELECTION gets no argument. The path is
  // captured by value, so the block does not depend on this local variable.
  services::CONFIGFILENAME().bOffice = [config] { return config; };
  EXPECT_EQ(services::GETSUITESELECTION(), 4);
}

TEST_F(OfficeSuiteTest, WithoutASuiteSelectedNoneIsChosen) {
  // Accepting without picking a row gives -1, the same result as cancelling.
  auto answer = answerWith([](gui::ModalRun& run) { run.pressButton(1); });
  EXPECT_EQ(services::SHOWSUITESELECTION(path("oficina.ini")), -1);
}

}  // namespace
