// The trays of a printer read from the option list of the print service's client, as it writes it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "output/print_options.h"

namespace output {
namespace {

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

TEST(PrintOptionsTest, APrinterWithoutTraysOrUnknownOffersNone) {
  EXPECT_TRUE(inputSlotsFromOptions("PageSize/Media Size: *A4 Letter\n").empty());
  EXPECT_TRUE(printerInputSlots("").empty());
  EXPECT_TRUE(printerInputSlots("Impresora que no existe").empty());
  EXPECT_FALSE(printerInputSlot("Impresora que no existe", 7).has_value());
}

TEST(PrintOptionsTest, BinNumbersFollowTheWindowsKindsElseThePosition) {
  struct Case {
    const char* keyword;
    int position;
    int bin;
  } const cases[] = {{"Upper", 0, 1},  {"lower", 3, 2},    {"Middle", 1, 3},    {"ManualFeed", 2, 4},
                     {"Tractor", 0, 8}, {"Cassette", 5, 14}, {"Tray3", 2, 258},  {"Bandeja", 0, 256}};
  for (const Case& c : cases) EXPECT_EQ(binNumberOf(c.keyword, c.position), c.bin) << c.keyword;
}

}  // namespace
}  // namespace output
