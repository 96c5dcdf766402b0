// The trays of a printer read from the option list of the print service's client, as it writes it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "output/print_options.h"
#include "output_test_support.h"

namespace output {
namespace {

// The four tray fields the tests compare. The defaulted equality lets a whole vector be checked in
// one EXPECT_EQ, so a missing, extra or misplaced tray fails just as a wrong field does.
struct SlotSeen {
  std::string keyword;
  std::string label;
  bool isDefault;
  int bin;
  bool operator==(const SlotSeen&) const = default;
};

std::vector<SlotSeen> seenOf(const std::vector<InputSlot>& trays) {
  std::vector<SlotSeen> out;
  for (const InputSlot& s : trays) out.push_back({s.keyword, s.label, s.isDefault, s.bin});
  return out;
}

// The star marks the default and is not part of the name: `*Upper` must come back as keyword
// `Upper` with isDefault true. The choices carry no text of their own, so the label repeats the
// keyword. The PageSize and Duplex lines have starred entries too, which must not turn up as
// trays.
TEST(PrintOptionsTest, TheOptionListNamesTheTraysAndMarksTheDefault) {
  const std::string options =
      "PageSize/Media Size: *A4 Letter Legal\n"
      "InputSlot/Media Source: Auto *Upper Lower LargeCapacity Envelope Manual\n"
      "Duplex/2-Sided Printing: *None DuplexNoTumble DuplexTumble\n";
  EXPECT_EQ(seenOf(inputSlotsFromOptions(options)), (std::vector<SlotSeen>{{"Auto", "Auto", false, 7},
                                                                           {"Upper", "Upper", true, 1},
                                                                           {"Lower", "Lower", false, 2},
                                                                           {"LargeCapacity", "LargeCapacity", false, 11},
                                                                           {"Envelope", "Envelope", false, 5},
                                                                           {"Manual", "Manual", false, 4}}));
}

// Bin 7 is the number that `Auto` gets in the test above, so the last check shows that a known
// number is not enough without a known printer.
TEST(PrintOptionsTest, APrinterWithoutTraysOrUnknownOffersNone) {
  EXPECT_TRUE(inputSlotsFromOptions("PageSize/Media Size: *A4 Letter\n").empty());
  EXPECT_TRUE(printerInputSlots("").empty());
  EXPECT_TRUE(printerInputSlots("Impresora que no existe").empty());
  EXPECT_FALSE(printerInputSlot("Impresora que no existe", 7).has_value());
}

// A known keyword decides the number whatever its position and letter case: `lower` at position 3
// is still 2. An unknown one gets 256 plus its position, so `Tray3` at 2 gives 258 and `Bandeja`
// at 0 gives 256.
TEST(PrintOptionsTest, BinNumbersFollowTheWindowsKindsElseThePosition) {
  struct Case {
    const char* keyword;
    int position;
    int bin;
  } const cases[] = {{"Upper", 0, 1},  {"lower", 3, 2},    {"Middle", 1, 3},    {"ManualFeed", 2, 4},
                     {"Tractor", 0, 8}, {"Cassette", 5, 14}, {"Tray3", 2, 258},  {"Bandeja", 0, 256}};
  for (const Case& c : cases) EXPECT_EQ(binNumberOf(c.keyword, c.position), c.bin) << c.keyword;
}

// The printer's properties: the desktop's configuration tool started for it, found on the PATH.
class PrinterPropertiesTest : public testing::OutputTest {
 protected:
  void SetUp() override {
    OutputTest::SetUp();
    // getenv answers null for an unset variable, and a std::string must not be built from null. An
    // unset PATH is therefore saved, and later restored, as an empty one.
    const char* path = std::getenv("PATH");
    savedPath_ = path ? path : "";
  }
  // PATH belongs to the whole process, so without this the tests that run later would search the
  // last folder set here.
  void TearDown() override {
    ::setenv("PATH", savedPath_.c_str(), 1);
    OutputTest::TearDown();
  }
  // A tool that writes the arguments it was given, one a line, into `<its name>.args`.
  void tool(const std::filesystem::path& folder, const std::string& name) {
    std::filesystem::create_directories(folder);
    const std::filesystem::path program = folder / name;
    // The temporary stream closes the script at the end of this statement, before it is made
    // executable and run; a program still open for writing cannot be started on Linux. The shell
    // is named by its full path because PATH will hold only the test's folder.
    std::ofstream(program) << "#!/bin/sh\nfor a in \"$@\"; do echo \"$a\"; done > \"" << (folder / name).string()
                           << ".args\"\n";
    ::chmod(program.c_str(), 0755);
  }
  // A file that does not exist reads as an empty string, so a tool that never ran shows up as a
  // mismatch of its arguments.
  static std::string contents(const std::filesystem::path& file) {
    std::ifstream in(file);
    std::stringstream all;
    all << in.rdbuf();
    return all.str();
  }

 private:
  std::string savedPath_;
};

TEST_F(PrinterPropertiesTest, TheDesktopToolIsStartedForThePrinter) {
  const std::filesystem::path both = std::filesystem::path(folder.path()) / "both";
  const std::filesystem::path gnome = std::filesystem::path(folder.path()) / "gnome";
  const std::filesystem::path none = std::filesystem::path(folder.path()) / "none";
  tool(both, "configure-printer");
  tool(both, "system-config-printer");
  tool(gnome, "system-config-printer");
  std::filesystem::create_directories(none);

  ::setenv("PATH", both.c_str(), 1);
  EXPECT_EQ(openPrinterProperties("Oficina 2", true), std::nullopt);
  // The arguments are read straight after the call, so the tool must have finished by the time
  // openPrinterProperties returns.
  EXPECT_EQ(contents(both / "configure-printer.args"), "Oficina 2\n");
  EXPECT_FALSE(std::filesystem::exists(both / "system-config-printer.args"));

  ::setenv("PATH", gnome.c_str(), 1);
  EXPECT_EQ(openPrinterProperties("Oficina 2", true), std::nullopt);
  // One argument a line shows that the name with a space arrives whole, after the option that only
  // this tool is given.
  EXPECT_EQ(contents(gnome / "system-config-printer.args"), "--configure-printer\nOficina 2\n");

  ::setenv("PATH", none.c_str(), 1);
  EXPECT_EQ(openPrinterProperties("Oficina 2", true),
            std::optional<std::string>("No hay en el sistema ninguna herramienta de configuración de impresoras "
                                       "(configure-printer o system-config-printer): las propiedades de la "
                                       "impresora se cambian en el servicio de impresión."));
}

}  // namespace
}  // namespace output
