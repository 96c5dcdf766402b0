// PARAM.INI through the products' INI hooks, the bank-link folder in the configuration-path store and
// documents copied into the document folder: each with the routine it relies on supplied by a stand-in
// of the test, and without it.
#include <gtest/gtest.h>

#include <map>

#include "base/registry.h"
#include "base/text.h"
#include "frame/company_files.h"
#include "frame/company_settings.h"
#include "frame_test_support.h"

namespace {

using base::Value;
using frame::testing::FrameTest;

class CompanyFilesTest : public FrameTest {
 protected:
  void TearDown() override {
    frame::resetCompanySettings();
    FrameTest::TearDown();
  }
  // The products' INI hooks over an INI text held by the test.
  void supplyIniHooks(std::vector<std::pair<std::string, Value>> entries) {
    base::registerFunction("LEERFICHEROINI", base::Effects::None, [this, entries](base::Args a) {
      readFiles.push_back(a.empty() ? std::string() : a[0].textOr(""));
      if (a.size() < 2 || !a[1].isArray()) return Value(false);
      for (const auto& [key, value] : entries) a[1].array()->push_back(Value::makeArray({Value(key), value}));
      return Value(true);
    });
    base::registerFunction("UVALORARRAYINI", base::Effects::None, [](base::Args a) {
      if (a.size() < 2 || !a[1].isArray()) return Value();
      for (const Value& pair : *a[1].array())
        if ((*pair.array())[0].text() == a[0].textOr("")) return (*pair.array())[1];
      return Value();
    });
  }
  std::vector<std::string> readFiles;
};

TEST_F(CompanyFilesTest, ParametersComeFromTheProductsIniHooks) {
  struct Case {
    const char* what;
    Value stored;
    bool visible;
  };
  const std::vector<Case> cases{
      {"true", Value(true), true},
      {"false", Value(false), false},
      {"not a logical", Value(".T."), false},
      {"missing", Value(), false},
  };
  for (const Case& c : cases) {
    std::vector<std::pair<std::string, Value>> entries{{"OTRA", Value(1)}};
    if (!c.stored.isNil()) entries.emplace_back("CALCULOCOSTEPROMEDIOVISIBLE", c.stored);
    supplyIniHooks(entries);
    frame::LEERPARAMINI();
    EXPECT_EQ(frame::LCALCULOCOSTEPROMEDIOVISIBLE(), c.visible) << c.what;
    EXPECT_EQ(frame::APARAMS().array()->size(), entries.size()) << c.what;  // emptied before each read
  }
  EXPECT_EQ(readFiles.front(), "..\\EXE\\PARAM.INI");
  EXPECT_FALSE(base::callFunction("LCALCULOCOSTEPROMEDIOVISIBLE").logicalOr(true));
}

TEST_F(CompanyFilesTest, WithoutTheIniHooksThereAreNoParameters) {
  EXPECT_TRUE(frame::APARAMS().isNil());
  EXPECT_FALSE(frame::LCALCULOCOSTEPROMEDIOVISIBLE());
  (void)base::callFunction("LEERPARAMINI");
  ASSERT_TRUE(frame::APARAMS().isArray());
  EXPECT_TRUE(frame::APARAMS().array()->empty());
  EXPECT_FALSE(frame::LCALCULOCOSTEPROMEDIOVISIBLE());
}

// A stand-in of the configuration-path store: rows by {mode, company, key}; the user plays no part in
// the company mode, so it is left out.
class BankLinkTest : public CompanyFilesTest {
 protected:
  void SetUp() override {
    CompanyFilesTest::SetUp();
    base::registerFunction("SETCONFIGPATH", base::Effects::None, [this](base::Args a) {
      store[keyOf(a, 2)] = a[1].textOr("");
      return Value();
    });
    base::registerFunction("CGETCONFIGPATH", base::Effects::None, [this](base::Args a) {
      const auto it = store.find(keyOf(a, 1));
      return Value(it == store.end() ? std::string() : base::allTrim(it->second));
    });
  }
  std::string keyOf(base::Args a, std::size_t modeAt) {
    const int mode = a.size() > modeAt ? static_cast<int>(a[modeAt].numberOr(0)) : 0;
    return std::to_string(mode) + "|" + company + "|" + a[0].textOr("");
  }
  std::map<std::string, std::string> store;
  std::string company = "01";
};

TEST_F(BankLinkTest, TheFolderIsRememberedPerCompany) {
  EXPECT_EQ(frame::CRUTAAEB(), "");
  EXPECT_EQ(frame::CRUTAAEB("C:\\AEB\\01\\"), "C:\\AEB\\01\\");
  EXPECT_EQ(store.count("2|01|ruta.enlaceBancario"), 1u);
  company = "02";
  EXPECT_EQ(frame::CRUTAAEB(), "");
  std::vector<Value> path{Value("D:\\BANCO")};
  EXPECT_EQ(base::callFunction("CRUTAAEB", path).text(), "D:\\BANCO");
  company = "01";
  EXPECT_EQ(base::callFunction("CRUTAAEB").text(), "C:\\AEB\\01\\");
}

TEST_F(CompanyFilesTest, WithoutTheStoreTheBankLinkFolderIsEmpty) {
  // A program that carries no store: its routines answer nothing.
  base::registerFunction("SETCONFIGPATH", base::Effects::None, [](base::Args) { return Value(); });
  base::registerFunction("CGETCONFIGPATH", base::Effects::None, [](base::Args) { return Value(); });
  EXPECT_EQ(frame::CRUTAAEB("C:\\AEB\\"), "");
  EXPECT_EQ(frame::CRUTAAEB(), "");
}

// A stand-in of the numbered copy: records what it was asked and answers the next name.
class DocumentCopyTest : public CompanyFilesTest {
 protected:
  void SetUp() override {
    CompanyFilesTest::SetUp();
    base::registerFunction("CFILE2RELPATH", base::Effects::None, [this](base::Args a) {
      asked.push_back({a[0].textOr(""), a[1].textOr("(default)"), a[2].textOr("")});
      return Value(copies ? "EM00000.BMP" : "");
    });
  }
  struct Asked {
    std::string file, prefix, folder;
  };
  std::vector<Asked> asked;
  bool copies = true;
};

TEST_F(DocumentCopyTest, TheDocumentPathIsTheFolderAndTheNewName) {
  base::registerFunction("CPATHGESTDOC", base::Effects::None, [](base::Args) { return Value("..\\DBF01\\Images\\"); });
  struct Case {
    const char* folder;
    const char* expected;
    const char* folderAsked;
  };
  const std::vector<Case> cases{
      {"", "..\\DBF01\\Images\\EM00000.BMP", "..\\DBF01\\Images\\"},   // the document folder
      {"C:\\DOCS", "C:\\DOCS\\EM00000.BMP", "C:\\DOCS\\"},             // a final "\" added
      {"C:\\DOCS\\", "C:\\DOCS\\EM00000.BMP", "C:\\DOCS\\"},
  };
  for (const Case& c : cases) {
    asked.clear();
    EXPECT_EQ(frame::CFILE2RELPATHCONRUTAREL("..\\EXE\\LOGOFAC.BMP", Value("EM"), c.folder), c.expected) << c.folder;
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].file, "..\\EXE\\LOGOFAC.BMP");
    EXPECT_EQ(asked[0].prefix, "EM");
    EXPECT_EQ(asked[0].folder, c.folderAsked);
  }
  // The prefix left to the copy's own default.
  asked.clear();
  std::vector<Value> args{Value("a.jpg")};
  EXPECT_EQ(base::callFunction("CFILE2RELPATHCONRUTAREL", args).text(), "..\\DBF01\\Images\\EM00000.BMP");
  EXPECT_EQ(asked.at(0).prefix, "(default)");
}

TEST_F(DocumentCopyTest, NothingCopiedOrNoFolderAnswersEmpty) {
  // No document folder known: the file is not copied into the root of the drive.
  EXPECT_EQ(frame::CFILE2RELPATHCONRUTAREL("a.jpg"), "");
  EXPECT_TRUE(asked.empty());
  // The copy gave no name: no path of a file that is not there.
  copies = false;
  EXPECT_EQ(frame::CFILE2RELPATHCONRUTAREL("a.jpg", Value("EM"), "C:\\DOCS"), "");
}

}  // namespace
