// One backup run: its items (one archive and one catalogue record each), the run list that pairs
// them, the run log that becomes the report, the archive names and file patterns of each item type,
// the catalogue structure with its version mark, and the per-user work tables.
//
// The catalogue's fields are those of its format table (data/catalogue_format.h).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "backup/data/catalogue_format.h"
#include "base/value.h"
#include "dbf/dbfheader.h"

namespace backup {

// ---- Item types (TipoDat) ---------------------------------------------------------------------------
inline constexpr int kCompanyData = 0;      // the company's tables
inline constexpr int kMasterFiles = 1;      // the data folder (whole installation)
inline constexpr int kReportDefinitions = 2;  // the report folder (whole installation)
inline constexpr int kFilingSignatures = 3;   // accounting: \TELEMA\FIRMA
inline constexpr int kFilingProcesses = 4;    // accounting: \TELEMA\PROCESO
inline constexpr int kImages = 5;             // invoicing: \BMP, or ..\DBF\BMP for the installation
inline constexpr int kImagesFolder = 6;       // \IMAGES
inline constexpr int kElectronicInvoices = 7; // invoicing: \F64
inline constexpr int kAttachedFiles = 8;      // \FILES

// The item types of one company, in catalogue order, by its marks.
std::vector<int> companyItemTypes(int product, bool copyImages, bool copyDocuments);

// TC_ZIPNAME(code, type): the archive name of an item; a blank code for the whole-installation items.
// A company's archive carries its code as its folder does (blanks written as "0": " 2" gives
// "QZ_F_02.DAT", "2 " gives "QZ_F_20.DAT"), so that two companies whose codes differ only by where
// their blank stands never share an archive; codes without blanks give the names they always had.
std::string TC_ZIPNAME(std::string_view code, int type);
// The product's version of TC_ZIPNAME (the run's product is productNumber()).
std::string archiveName(int product, std::string_view code, int type);
// The name the archive of a company with blanks in its code had in older backups: the code without
// its blanks (" 2" gave "QZ_F_2.DAT"). The restore falls back on it for their catalogues.
std::string olderArchiveName(int product, std::string_view code, int type);

// The memo files of the table engine: every item that takes its tables ("*.DBF") takes their memos
// too, or a restored table would point into memo blocks it never had (or lose its memos with a lost
// folder).
inline constexpr const char* kMemoPattern = "*.FPT";

// The file patterns of an item, each a folder and a wildcard; dataFolder is the data folder with its
// final separator. An empty code names the whole-installation items.
std::vector<std::string> itemPatterns(int product, int type, std::string_view code, std::string_view dataFolder);

// ---- Run list and run log ------------------------------------------------------------------------

struct RunItem {
  std::string archive;      // archive name; empty until made
  std::int64_t size = 0;    // archive size in the temporary folder; 0 until made
  std::string code;         // company code as the company table stores it ("" for whole-installation items)
  std::string name;         // company name or item title
  bool made = false;        // the archive was made
  int type = 0;             // item type
  bool reachedDestination = false;  // the archive was copied (and checked) to the destination
};

struct BackupRun {
  std::vector<RunItem> items;        // in catalogue order
  std::string log;                   // lines ended by CR LF, each right-trimmed
  int companies = 0;                 // companies logged
  bool zipFailed = false;            // an archive could not be made
  std::vector<std::string> mailFiles;  // files of the run that can be mailed
  std::vector<std::string> leftOut;  // companies the run could not take, each as the text that says why
};

BackupRun& backupRun();
void resetBackupRun();

// TC_ADDLOG([line]): appends a line (right-trimmed) and CR LF.
bool TC_ADDLOG(std::string_view line = {});
// The log holds "PROCESO CANCELADO" in any case.
bool logSaysCancelled();

// ---- Catalogue -----------------------------------------------------------------------------------

// The comment's width (a character field wider than 255).
inline constexpr int kCommentWidth = catalogue::kCommentWidth;

// The catalogue's own fields before the company table's.
const std::vector<dbf::FieldSpec>& catalogueHeadFields();
// The four marks of the companies offered for copy (after the company table's fields).
const std::vector<dbf::FieldSpec>& companyMarkFields();
// The catalogue structure: head, company fields, marks, version fields. A version field whose name
// is already taken keeps the first one (a table cannot hold two fields of one name).
std::vector<dbf::FieldSpec> catalogueStructure(const std::vector<dbf::FieldSpec>& company,
                                               const std::vector<dbf::FieldSpec>& version);

// The installation's version record as the copy reads it: names and values of its first record.
struct VersionRecord {
  std::vector<dbf::FieldSpec> fields;
  std::vector<base::Value> values;  // by position; empty when the table has no record
  // The n-th field's value (1-based) as text, trimmed on the right ("" when missing; dates as text).
  std::string text(int n) const;
  base::Value value(int n) const;
};

// The version table's fields read by position (their names are the installation's): the version
// date, the version text, the compatibility mark compared on restore, and the revision that names
// the folders of unattended copies.
inline constexpr int kVersionDateField = 2;
inline constexpr int kVersionTextField = 3;
inline constexpr int kCompatibleField = 8;
inline constexpr int kRevisionField = 9;

// The version record can prove which version the installation is: it has a record, a character
// version text and a compatibility mark at their positions.
bool hasVersionFields(const VersionRecord& version);

// The version mark TCVersion: product word, version date, version text (leading blanks removed,
// padded to its field's width), release number, and a fifth token (0 here), each followed by "&".
std::string versionMark(int product, const VersionRecord& version);

// The catalogue file name at the destination: "QZ" + letter + ".CAT" when the run logged more than
// one company, else "QZ" + letter + the first item's code (as its archives carry it) + ".CAT".
std::string catalogueFileName(int product, const BackupRun& run);

// Per-user work table names (without folder or extension).
std::string catalogueWorkTable(std::string_view user);        // "Catal" + user
std::string copyCompaniesWorkTable(std::string_view user);    // "TCEmpr" + user
std::string restoreCompaniesWorkTable(std::string_view user); // "TREmpr" + user
std::string restoreItemsWorkTable(std::string_view user);     // "TRTele" + user

// Size in Kb as the messages show it: the whole part of bytes / 1024 in 11 characters, right-aligned,
// with "." between thousands.
std::string kilobytesText(std::int64_t bytes);

}  // namespace backup
