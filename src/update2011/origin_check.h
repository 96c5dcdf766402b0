// The checks an origin installation passes before anything of the destination changes: company
// codes that can name a folder, and tables that can be read whole. A damaged origin would otherwise
// be converted as if it were short or empty, and a company code such as "/." would name a folder
// outside the company folders.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace update2011 {

// A company code as the installations write them: two characters, each a letter, a digit or a blank.
bool isValidCompanyCode(std::string_view code);

// What stops an origin: the file (a Windows path) and what is wrong with it.
struct OriginFault {
  std::string file;
  std::string problem;
};

// The folders whose tables the run reads: for a Windows origin its common folder, its report folder
// and, with a company table, each company's folder; for a DOS origin its root.
std::vector<std::string> originTableFolders(std::string_view origin, int generation,
                                            const std::vector<std::string>& companyCodes);

// Every table (*.dbf) of the folders, with its memo file, read against its header; the first
// damaged one, or nullopt.
std::optional<OriginFault> damagedOriginTable(const std::vector<std::string>& folders);

// The message that stops the run.
std::string originFaultText(const OriginFault& fault);
std::string invalidCompanyCodeText(std::string_view code);

}  // namespace update2011
