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
  // The file could not be read because another program holds it: not a damage, but the installation
  // in use, which the open's own message ("Acceso denegado") tells.
  bool inUse = false;
};

// The folders whose tables the run reads: for a Windows origin its common folder, its report folder
// and, with a company table, each company's folder; for a DOS origin its root.
std::vector<std::string> originTableFolders(std::string_view origin, int generation,
                                            const std::vector<std::string>& companyCodes);

// Every table (*.dbf) of the folders, with its memo file, read against its header; the first
// damaged one, or one another program holds open (shared or alone, marked inUse: the run holds every
// origin table alone), or nullopt.
std::optional<OriginFault> damagedOriginTable(const std::vector<std::string>& folders);

// Whether another program holds the table file open (shared or alone), so that the run could not
// hold it alone: one try, no wait, nothing shown. A file that is missing or unreadable is not held.
bool isHeld(const std::string& table);

// The folders of the destination whose tables the run opens: its common folder and its report
// folder (the company folders there are moved aside and made again from the common folder's tables).
std::vector<std::string> destinationTableFolders(std::string_view destination);

// The first table (*.dbf) of the folders that another program holds open, or nullopt.
std::optional<std::string> heldTable(const std::vector<std::string>& folders);

// The index files whose contents the run reads, not only their keys: the first order of the supplier
// invoices (FacProT) tells an origin that kept one series ("nNumFac"), and no order built from the
// records can tell it. Of the folders of the companies (a generation-7 origin: its DBF folder), the
// first FacProT whose index file is missing or holds no tag, or nullopt. Every other order the run
// reads is built from the records and needs no index file.
std::optional<OriginFault> missingOriginIndex(const std::vector<std::string>& companyFolders);

// The message that stops the run.
std::string originFaultText(const OriginFault& fault);
std::string invalidCompanyCodeText(std::string_view code);
std::string missingOriginIndexText(const OriginFault& fault);

}  // namespace update2011
