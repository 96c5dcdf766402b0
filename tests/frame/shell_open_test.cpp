// Opening documents and addresses with the desktop: "no program for this file" is told as
// ShellExecute tells it (31), never as a start, whether or not an opener is on the PATH.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <stdlib.h>

#include <string>

#include "fixtures/desktop_apps.h"
#include "fixtures/tables.h"
#include "frame/system_calls.h"
#include "gui/desktop_handler.h"
#include "gui/reset.h"
#include "os/file.h"

namespace {

class ShellOpenTest : public ::testing::Test {
 protected:
  void SetUp() override {
    gui::resetForTests();
    const char* searchPath = ::getenv("PATH");
    savedPath_ = searchPath ? searchPath : "";
    fixtures::writeBytes(folder.file("carta.txt"), "Estimado cliente:\n");
    fixtures::writeBytes(folder.file("factura.pdf"), "%PDF-1.4\n");
  }
  void TearDown() override {
    ::setenv("PATH", savedPath_.c_str(), 1);
    gui::resetForTests();
  }
  // An opener on the PATH that ends at once, as xdg-open does once it has started the program.
  void withOpenerOnPath() {
    ASSERT_TRUE(os::makeFolder(folder.file("bin")));
    fixtures::writeBytes(folder.file("bin/xdg-open"), "#!/bin/sh\nexit 0\n");
    ::chmod(folder.file("bin/xdg-open").c_str(), 0755);
    ::setenv("PATH", (folder.file("bin") + ":" + savedPath_).c_str(), 1);
  }

  fixtures::TempFolder folder;
  fixtures::TestDesktop desktop;  // no application for anything until a test installs one
  std::string savedPath_;
};

TEST_F(ShellOpenTest, WithoutAProgramForTheTypeTheAnswerIsNoAssociation) {
  std::string program = "x";
  EXPECT_EQ(frame::SHELLEXE16("open", folder.file("carta.txt")), 31);
  EXPECT_EQ(frame::SHELLEXE16("", folder.file("factura.pdf")), 31);
  EXPECT_EQ(frame::SHELLEXE16("open", "https://www.example.es/"), 31);
  EXPECT_EQ(frame::FINDEXECUTABLE(folder.file("carta.txt"), "", program), 31);
  EXPECT_EQ(program, "");
  EXPECT_EQ(frame::SHELLEXE16("open", folder.file("falta.txt")), 2);
  // An opener on the PATH changes nothing while the desktop lists no program.
  withOpenerOnPath();
  EXPECT_EQ(frame::SHELLEXE16("open", folder.file("carta.txt")), 31);
}

TEST_F(ShellOpenTest, AProgramForTheTypeOrAnAncestorOfItOpensTheFile) {
  EXPECT_EQ(gui::desktopTypeOf(folder.file("carta.txt")), "text/plain");
  EXPECT_EQ(gui::desktopTypeOf("https://www.example.es/"), "x-scheme-handler/https");
  EXPECT_EQ(gui::desktopTypeOf(folder.path()), "inode/directory");
  desktop.installOpenerFor({"text/plain", "x-scheme-handler/https"});
  EXPECT_TRUE(gui::hasDesktopHandler(folder.file("carta.txt")));
  EXPECT_FALSE(gui::hasDesktopHandler(folder.file("factura.pdf")));
  fixtures::writeBytes(folder.file("lista.csv"), "uno;dos\n");
  EXPECT_TRUE(gui::hasDesktopHandler(folder.file("lista.csv")));  // comma-separated values are plain text
  withOpenerOnPath();
  EXPECT_EQ(frame::SHELLEXE16("open", folder.file("carta.txt")), 42);
  EXPECT_EQ(frame::SHELLEXE16("open", "https://www.example.es/"), 42);
  EXPECT_EQ(frame::SHELLEXE16("open", folder.file("factura.pdf")), 31);
  std::string program;
  EXPECT_EQ(frame::FINDEXECUTABLE(folder.file("carta.txt"), "", program), 42);
  EXPECT_NE(program.find("xdg-open"), std::string::npos) << program;
}

}  // namespace
