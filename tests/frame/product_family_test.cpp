// The product family beside the running program, the version text, the product texts, the fixed
// lists and the printer-fault notice.
#include <gtest/gtest.h>

#include "base/registry.h"
#include "dbf/workarea.h"
#include "frame/printer_notice.h"
#include "frame/product_family.h"
#include "frame/users_state.h"
#include "frame_test_support.h"
#include "os/file.h"
#include "os/ini.h"
#include "os/outside_names.h"
#include "os/path.h"

namespace {

using base::Value;
using frame::testing::FrameTest;

// Each test gets a program folder QZ/EXE of its own under the fixture's folder, with room for
// sibling folders such as DBF and EMP.
class ProductFamilyTest : public FrameTest {
 protected:
  void SetUp() override {
    // The base goes first because path() is used right after it; TearDown undoes the steps in
    // reverse.
    FrameTest::SetUp();
    ASSERT_TRUE(os::makeFolders(path("QZ/EXE")));
    os::setProgramFolder(path("QZ/EXE"));
  }
  void TearDown() override {
    os::setProgramFolder({});
    FrameTest::TearDown();
  }
  // Writes the same two bytes whatever the name, so only the file name can decide the family.
  void program(const char* name) { fixtures::writeBytes(path(std::string("QZ/EXE/") + name), "MZ"); }
};

TEST_F(ProductFamilyTest, FamilyByTheProgramFiles) {
  struct Case {
    std::vector<const char*> files;
    const char* family;
  } cases[] = {
      {{}, ""},
      {{"dremtalw.exe"}, "CONTA"},
      {{"OLVARINB.EXE"}, "GESTION"},
      {{"QUISSET.EXE"}, "NOMIN"},
      {{"QUISSET.EXE", "OLVARIN.EXE", "DREMTAL.EXE"}, "CONTA"},  // the accounting program is looked for first
      {{"OTRO.EXE"}, ""},
  };
  for (const Case& c : cases) {
    // Clears what the previous row left, so rows do not depend on their order. A name added to the
    // cases must be added here too. Most of these files are absent, hence the ignored result.
    for (const char* f : {"DREMTAL.EXE", "dremtalw.exe", "OLVARIN.EXE", "OLVARINB.EXE", "QUISSET.EXE", "OTRO.EXE"})
      (void)os::eraseFile(path(std::string("QZ/EXE/") + f));
    for (const char* f : c.files) program(f);
    EXPECT_EQ(frame::CPRODUCTO__(), c.family) << c.family;
    // The three flags must agree with the family text; with an empty family all three are false.
    EXPECT_EQ(frame::LCONTA_(), std::string(c.family) == "CONTA");
    EXPECT_EQ(frame::LGESTION_(), std::string(c.family) == "GESTION");
    EXPECT_EQ(frame::LNOMIN_(), std::string(c.family) == "NOMIN");
  }
}

TEST_F(ProductFamilyTest, VersionTextFromTheFirstVersionTable) {
  ASSERT_TRUE(os::makeFolders(path("QZ/DBF")));
  ASSERT_TRUE(os::makeFolders(path("QZ/EMP")));
  ASSERT_TRUE(os::setCurrentDirectory(path("QZ/EXE")));
  // With no version table in either folder the answer is empty text.
  EXPECT_EQ(frame::CVERSIONEX(), "");
  // The spaces around the value are there to show that the result comes back trimmed.
  ASSERT_TRUE(fixtures::makeTable(path("QZ/DBF/VERSION.DBF"), {{"VERSION", 'C', 20, 0}}, {{Value(" 2011.0.3 ")}}));
  ASSERT_TRUE(fixtures::makeTable(path("QZ/DBF/Otra.dbf"), {{"A", 'C', 2, 0}}));
  // Leaves another table current, so the checks below can show that reading the version returns to
  // that work area and leaves no "Version" area open.
  ASSERT_TRUE(dbf::useTable(path("QZ/DBF/Otra.dbf")));
  const int current = dbf::currentAreaNumber();
  EXPECT_EQ(frame::CVERSIONEX(), "2011.0.3");
  EXPECT_EQ(dbf::currentAreaNumber(), current);
  EXPECT_EQ(dbf::areaOf("Version"), nullptr);
  // The DBF table is still there, so "2010" shows that EMP is preferred, and that the earlier
  // answer was not kept.
  ASSERT_TRUE(fixtures::makeTable(path("QZ/EMP/VERSION.DBF"), {{"VERSION", 'C', 20, 0}}, {{Value("2010")}}));
  EXPECT_EQ(frame::CVERSIONEX(), "2010");
}

TEST_F(ProductFamilyTest, ProductTextsWithoutTheProductRecord) {
  ASSERT_TRUE(os::makeFolders(path("QZ/DBF")));
  ASSERT_TRUE(os::setCurrentDirectory(path("QZ/EXE")));
  ASSERT_TRUE(fixtures::makeTable(path("QZ/DBF/VERSION.DBF"), {{"VERSION", 'C', 20, 0}}, {{Value("2011")}}));
  // Gives the product name in capitals; the text is expected back as "Olvarin".
  base::registerFunction("__PRODUCT", base::Effects::None, [](base::Args) { return Value("OLVARIN"); });
  const frame::ProductTexts texts = frame::AINFO_();
  EXPECT_EQ(texts.name, "Olvarin");
  EXPECT_EQ(texts.edition, "");
  // The version table's "2011" with ",Release 01" added.
  EXPECT_EQ(texts.version, "2011,Release 01");
  const Value info = base::callFunction("_AINFO");
  // Fatal, because element 2, the version, is read next.
  ASSERT_EQ(info.array()->size(), 3u);
  EXPECT_EQ((*info.array())[2].text(), "2011,Release 01");
}

TEST_F(ProductFamilyTest, FixedLists) {
  EXPECT_EQ(frame::productNames().size(), 25u);
  EXPECT_EQ(frame::productEditionLines().size(), 4u);
  EXPECT_EQ(frame::productYears(), (std::vector<std::string>{"2001", "2002", "2003", "2004", "2005"}));
  Value one[] = {Value(1)};
  Value six[] = {Value(6)};
  Value half[] = {Value(1.5)};
  // The position is one-based: 1 gives "2001". Past the five years, as with 6, or not whole, as
  // with 1.5, it gives empty text instead of failing.
  EXPECT_EQ(base::callFunction("AANNOS", one).text(), "2001");
  EXPECT_EQ(base::callFunction("AANNOS", six).text(), "");
  EXPECT_EQ(base::callFunction("AANNOS", half).text(), "");
  // Called without a position, it returns the whole list.
  const Value all = base::callFunction("AANNOS");
  ASSERT_EQ(all.array()->size(), 5u);
  (*all.array())[0] = Value("changed");  // a copy: the list itself stays
  EXPECT_EQ(base::callFunction("AANNOS", one).text(), "2001");
  EXPECT_EQ(base::callFunction("ALINEASPRODUCTO").array()->size(), 4u);
  EXPECT_EQ(base::callFunction("APRODUCTOS").array()->size(), 25u);
}

// ---- The printer-fault notice -----------------------------------------------------------------

class PrinterNoticeTest : public FrameTest {
 protected:
  void SetUp() override {
    FrameTest::SetUp();
    // The ini file is named relative to the current folder, so this keeps it inside the test's own
    // folder.
    ASSERT_TRUE(os::setCurrentDirectory(folder.path()));
    // The user code ends the ini key: "05" makes it SHOW05.
    frame::CCODUSUARIO("05");
    // Reads the member at each call, so a test can still set flagFile after SetUp.
    base::registerFunction("FLAGFILE", base::Effects::None, [this](base::Args) { return Value(flagFile); });
    // Only counts the calls, so tests can check how often the erasing was asked for.
    base::registerFunction("QZFLAGC", base::Effects::None, [this](base::Args) {
      ++erased;
      return Value();
    });
  }
  // The default "(none)" tells a key that was never written from one holding a value.
  std::string key() { return os::iniRead(".\\InitPrn.QZ", "INFO", "SHOW05", "(none)"); }
  bool flagFile = false;
  int erased = 0;
};

TEST_F(PrinterNoticeTest, NothingShownWithoutFlagAndWithoutTheChoice) {
  auto handler = acceptAll();
  EXPECT_TRUE(frame::INITPRNMSG());
  EXPECT_TRUE(seen.empty());
  // The flag is erased even when no notice is shown, while the ini file stays unwritten.
  EXPECT_EQ(erased, 1);
  EXPECT_EQ(key(), "(none)");
}

TEST_F(PrinterNoticeTest, FlagFileShowsTheNoticeAndRemembersIt) {
  flagFile = true;
  // Closes without ticking the box, which leaves "SI" stored for this user.
  auto handler = answerWith([](gui::ModalRun& run) { run.press(frame::kPrinterNoticeClose); });
  EXPECT_TRUE(frame::INITPRNMSG());
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].resource, "27002");
  EXPECT_EQ(seen[0].controls[frame::kPrinterNoticeText],
            "El driver de su impresora ha provocado un comportamiento inesperado en la aplicación. Asegúrese de que el "
            "driver que utiliza es compatible. En caso de no serlo, consulte con el servicio técnico o emule otro del "
            "mismo fabricante.");
  EXPECT_EQ(key(), "SI");
  EXPECT_EQ(erased, 1);
}

TEST_F(PrinterNoticeTest, TickedBoxWinsOverTheFlagFile) {
  flagFile = true;
  auto handler = answerWith([](gui::ModalRun& run) {
    // The tick has to come before the close button, which ends the notice. "NO" is then stored
    // although flagFile is true.
    run.check(frame::kPrinterNoticeStop, true);
    run.press(frame::kPrinterNoticeClose);
  });
  EXPECT_TRUE(frame::INITPRNMSG());
  EXPECT_EQ(key(), "NO");
}

TEST_F(PrinterNoticeTest, TheUsersChoiceShowsItAtEveryLogin) {
  // The flag file is off here, so the stored "SI" alone brings up the notice.
  ASSERT_TRUE(os::iniWrite(".\\InitPrn.QZ", "INFO", "SHOW05", "SI"));
  auto handler = answerWith([](gui::ModalRun& run) { run.press(frame::kPrinterNoticeClose); });
  EXPECT_TRUE(frame::INITPRNMSG());
  // A second call shows it again: being seen once does not use up the choice, and the key stays
  // "SI".
  EXPECT_TRUE(frame::INITPRNMSG());
  EXPECT_EQ(seen.size(), 2u);
  EXPECT_EQ(key(), "SI");
}

}  // namespace
