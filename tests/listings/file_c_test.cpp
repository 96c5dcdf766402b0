// The listing's file object: numbers written in 12 bytes and read back with their sign and decimals.
#include <gtest/gtest.h>

#include <filesystem>

#include "fixtures/tables.h"
#include "gui/common_dialogs.h"
#include "gui/modal.h"
#include "listings/file_c.h"
#include "listings_test_support.h"
#include "os/winpath.h"

namespace {

// Checks the listing's file object on files in a temporary folder and through scripted save and
// open dialogs. A number is split into three signed 32-bit integers: multiples of 2^31, the rest
// of the whole part, and thousandths. The tests examine those parts first, then send numbers, a
// text and a logical through a file. Reading has to follow the order of writing, because the byte
// counts leave no room for a type or a length.
struct NumberRow {
  double value;
  std::vector<int> parts;  // the three 32-bit integers
};

TEST(TFileC, NumbersKeepSignAndThousandths) {
  // For -3000000000.125 the first part is -1, worth -2147483648, the rest is -852516352 and the
  // decimals give -125. Thousandths are rounded and can carry: -7.9999 becomes -8.000, so its
  // parts are 0, -8, 0.
  const NumberRow rows[] = {
      {12.5, {0, 12, 500}},
      {-0.25, {0, 0, -250}},
      {0, {0, 0, 0}},
      {-3000000000.125, {-1, -852516352, -125}},
      {2147483648.0, {1, 0, 0}},
      {1.0005, {0, 1, 1}},
      {-7.9999, {0, -8, 0}},
  };
  for (const NumberRow& r : rows) {
    const std::string bytes = listings::encodeNumber(r.value);
    ASSERT_EQ(bytes.size(), 12u);
    for (int i = 0; i < 3; ++i) {
      std::int32_t part = 0;
      // The lowest byte comes first. Without the cast to unsigned char, a byte of 0x80 or more
      // could widen as a negative number and set the higher bits of the part.
      for (int b = 0; b < 4; ++b) part |= static_cast<std::int32_t>(static_cast<unsigned char>(bytes[i * 4 + b])) << (8 * b);
      EXPECT_EQ(part, r.parts[i]) << r.value << " part " << i;
    }
  }
}

TEST(TFileC, WriteReadRoundTrip) {
  fixtures::TempFolder dir;
  const std::string name = dir.file("sub.lst");
  // -2147483649.75 needs all three parts: -1, -1 and -750.
  const double values[] = {0, 1, -1, 12.345, -12.345, 65535.5, -2147483649.75, 987654321.001};
  {
    listings::TFileC f = listings::TFileC::New(name);
    ASSERT_TRUE(f.lOpen());
    for (double v : values) EXPECT_EQ(f.nWrite(base::Value(v)), 12u);
    EXPECT_EQ(f.nWrite(base::Value("abc")), 3u);
    EXPECT_EQ(f.nWrite(base::Value(true)), 1u);
    EXPECT_TRUE(f.Close());
  }
  // With false the file written above keeps its contents, and reading starts at its first byte.
  listings::TFileC f = listings::TFileC::New(name, false);
  ASSERT_TRUE(f.lOpen());
  for (double v : values) {
    auto back = f.nReadNumber();
    ASSERT_TRUE(back.has_value());
    EXPECT_DOUBLE_EQ(*back, v);
  }
  // The text and the logical, one byte T for true, come back as one string.
  EXPECT_EQ(f.nRead(4), "abcT");
  // At the end of the file the answer is empty, not 0, which is itself a number that can be
  // stored.
  EXPECT_FALSE(f.nReadNumber().has_value());
}

TEST(TFileC, TemporaryFileIsNewAndRemovable) {
  fixtures::TempFolder dir;
  listings::TFileC a = listings::TFileC::New(dir.file("x"), true, listings::TFileC::kTemporary, "lst");
  listings::TFileC b = listings::TFileC::New(dir.file("x"), true, listings::TFileC::kTemporary, "lst");
  ASSERT_TRUE(a.lOpen());
  ASSERT_TRUE(b.lOpen());
  // Both objects were given the same path, so the names differ only if each makes its own.
  EXPECT_NE(a.cFileName(), b.cFileName());
  EXPECT_EQ(a.cFileTitle().substr(0, 3), "lst");
  EXPECT_TRUE(a.Remove());
  EXPECT_FALSE(std::filesystem::exists(a.cFileName()));
}

}  // namespace

namespace listings {
namespace {

class FileDialogTest : public testing::ListingsTest {};

TEST_F(FileDialogTest, TheDialogsKeepTheirSettingsAndAnswers) {
  const std::string existing = path("listado.txt");
  fixtures::writeBytes(existing, "old");
  struct Case {
    const char* typed;
    bool replace;         // the answer to the overwrite question
    bool chosen;
    std::string answer;
  } cases[] = {
      {"nuevo", true, true, "nuevo.TXT"},      // the default extension is added
      {"listado.txt", true, true, "listado.txt"},  // replacing asked and accepted
      {"", true, false, ""},                     // cancelled
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    bool asked = false;
    auto handler = answerWith([&](gui::ModalRun& run) {
      if (run.title() == " Fichero de listado") {
        if (*c.typed == 0) {
          run.press(2);
          return;
        }
        run.typeText(gui::kPathEdit, path(c.typed));
        run.press(1);
      } else {
        asked = true;
        run.pressButton(c.replace ? 1 : 2);
      }
    });
    FileDialogSettings settings;
    settings.title = " Fichero de listado";
    settings.filter = "Ficheros de texto|*.txt";
    settings.startFolder = dir();
    // The extension is added as spelled here, in capitals, not as in the filter.
    settings.defaultExtension = "TXT";
    TFileC f = TFileC::New({}, true, TFileC::kSaveDialog, "lst", settings);
    EXPECT_EQ(f.lOpen(), c.chosen);
    // After a cancel aOpenInfo itself must be empty; otherwise only the file name is compared,
    // without its folder.
    EXPECT_EQ(c.answer.empty() ? f.aOpenInfo : os::fileNameOf(f.aOpenInfo), c.answer);
    EXPECT_EQ(f.aOpenFN.title, " Fichero de listado");
    EXPECT_EQ(f.nFileAcces, TFileC::kReadWrite);
    EXPECT_EQ(asked, std::string(c.typed) == "listado.txt");
    if (f.lOpen()) {
      EXPECT_TRUE(f.Close());
    }
  }
  // The open dialog answers an existing file, opened for reading only when asked so (the save
  // dialog above replaced it by an empty one).
  fixtures::writeBytes(existing, "old");
  auto handler = answerWith([&](gui::ModalRun& run) {
    run.typeText(gui::kPathEdit, existing);
    run.press(1);
  });
  TFileC f = TFileC::New({}, false, TFileC::kOpenDialog, "lst", FileDialogSettings{"Abrir", "*.*", dir(), "", false});
  ASSERT_TRUE(f.lOpen());
  EXPECT_EQ(f.nFileAcces, TFileC::kReadOnly);
  EXPECT_EQ(f.nRead(3), "old");
}

}  // namespace
}  // namespace listings
