// The paper sources of the print service's printers.
#include "output/print_options.h"

#include <algorithm>
#include <array>
#include <utility>

#include "base/codepage.h"
#include "base/text.h"
#include "os/process.h"

namespace output {

namespace {

// Splits at each '\n' and drops one '\r' before it, so "a\r\nb" gives "a" and "b". The views point
// into text, which must outlive them. An empty text gives one empty line, and a final '\n' gives
// an empty last line.
std::vector<std::string_view> linesOf(std::string_view text) {
  std::vector<std::string_view> lines;
  std::size_t start = 0;
  while (start <= text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(start, end - start);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    lines.push_back(line);
    start = end + 1;
  }
  return lines;
}

std::string_view trimmed(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
  return s;
}

// How long the service's client may take to answer.
constexpr std::int64_t kOptionsWaitMs = 7000;

// Runs after the whole list is read, because the fallback number depends on the tray's place among
// the kept trays.
void number(std::vector<InputSlot>& trays) {
  for (std::size_t i = 0; i < trays.size(); ++i) trays[i].bin = binNumberOf(trays[i].keyword, static_cast<int>(i));
}

}  // namespace

// "InputSlot/Media Source: Auto *Tray1 Manual" gives three trays with the bins 7, 257 and 4, the
// second marked as default: Tray1 is no known kind, so it takes 256 + its position 1.
std::vector<InputSlot> inputSlotsFromOptions(std::string_view options) {
  std::vector<InputSlot> trays;
  for (std::string_view line : linesOf(options)) {
    // The '/' or ':' must follow directly, so an option whose name merely begins with InputSlot is
    // passed over.
    if (!line.starts_with("InputSlot/") && !line.starts_with("InputSlot:")) continue;
    const std::size_t colon = line.find(':');
    std::string_view choices = line.substr(colon + 1);
    while (!choices.empty()) {
      choices = trimmed(choices);
      if (choices.empty()) break;
      std::size_t end = choices.find_first_of(" \t");
      if (end == std::string_view::npos) end = choices.size();
      std::string_view word = choices.substr(0, end);
      choices.remove_prefix(end);
      InputSlot slot;
      if (word.front() == '*') {
        slot.isDefault = true;
        word.remove_prefix(1);
      }
      // A lone "*" names no tray, and skipping it leaves no gap in the positions that number()
      // counts.
      if (word.empty()) continue;
      slot.keyword = std::string(word);
      slot.label = slot.keyword;
      trays.push_back(std::move(slot));
    }
    // The first InputSlot line settles the list; later lines are not read.
    break;
  }
  number(trays);
  return trays;
}

int binNumberOf(std::string_view keyword, int position) {
  static const std::array<std::pair<std::string_view, int>, 16> kKinds{{{"UPPER", 1},
                                                                        {"ONLYONE", 1},
                                                                        {"LOWER", 2},
                                                                        {"MIDDLE", 3},
                                                                        {"MANUAL", 4},
                                                                        {"MANUALFEED", 4},
                                                                        {"ENVELOPE", 5},
                                                                        {"ENVMANUAL", 6},
                                                                        {"MANUALENVELOPE", 6},
                                                                        {"AUTO", 7},
                                                                        {"AUTOSELECT", 7},
                                                                        {"TRACTOR", 8},
                                                                        {"SMALLFORMAT", 9},
                                                                        {"LARGEFORMAT", 10},
                                                                        {"LARGECAPACITY", 11},
                                                                        {"CASSETTE", 14}}};
  // The table is in capitals, so the keyword is raised to match: "ManualFeed" finds 4. Whole names
  // are compared, so "Upper2" is not taken for bin 1.
  const std::string key = base::upper(keyword);
  for (const auto& [name, bin] : kKinds)
    if (key == name) return bin;
  // Starting at 256 keeps these numbers clear of the table's kinds, and a negative position counts
  // as 0.
  return 256 + std::max(0, position);
}

std::vector<InputSlot> printerInputSlots(std::string_view printer) {
  if (base::allTrim(printer).empty()) return {};
  // The service's own client reads the printer's options from the service, whoever may read its
  // files; a machine without it (or a printer it does not know) has no trays to offer. The client is
  // not ours: it takes the printer's name in UTF-8, and its answer is plain ASCII keywords.
  const std::optional<std::string> text =
      os::readProgramOutput("lpoptions", {"-p", base::ansiToUtf8(printer), "-l"}, kOptionsWaitMs);
  if (!text) return {};
  return inputSlotsFromOptions(*text);
}

std::optional<InputSlot> printerInputSlot(std::string_view printer, int bin) {
  // Each call runs the service's client again, with the same wait. Where two trays share a number,
  // as Manual and ManualFeed share 4, the first listed is returned.
  for (const InputSlot& slot : printerInputSlots(printer))
    if (slot.bin == bin) return slot;
  return std::nullopt;
}

std::optional<std::string> openPrinterProperties(std::string_view printer, bool wait) {
  const std::string name = base::allTrim(printer);
  // What counts is whether the tool started: its exit code is not looked at, so a tool that opens
  // and then fails still keeps the second one from being tried.
  if (os::startProgram("configure-printer", {name}, wait)) return std::nullopt;
  if (os::startProgram("system-config-printer", {"--configure-printer", name}, wait)) return std::nullopt;
  return std::string(kNoPrinterToolText);
}

}  // namespace output
