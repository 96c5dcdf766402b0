// Items, names, patterns, the run list and log, and the catalogue structure (contract in
// backup_run.h).
#include "backup/data/backup_run.h"

#include "backup/data/product.h"
#include "base/date.h"
#include "base/number.h"
#include "base/text.h"
#include "frame/folders.h"
#include "frame/hooks.h"

namespace backup {

namespace {

// Drops each blank wherever it stands, so " 2" and "2 " both become "2", and a code of blanks
// alone becomes "", which archiveNameOf takes as the whole installation.
std::string withoutBlanks(std::string_view code) {
  std::string compact;
  for (char c : code)
    if (c != ' ') compact += c;
  return compact;
}

// An archive name from the code as it stands in the name (c) and the item type.
std::string archiveNameOf(int product, const std::string& c, int type) {
  const std::string letter(1, productLetter(product));
  // Only three types have a whole-installation name. Any other type leaves this switch and gets
  // the company form below with nothing after the stem's last underscore.
  if (c.empty()) {
    switch (type) {
      case kMasterFiles: return "QZ_" + letter + "RAIZ.DAT";
      case kReportDefinitions: return "QZ_" + letter + "INF.DAT";
      case kImages: return "QZ_" + letter + "_A.DAT";
      default: break;
    }
  }
  const std::string stem = "QZ_" + letter + "_" + c;
  switch (type) {
    // Signatures and images share the suffix "A" without clashing inside one product:
    // companyItemTypes gives signatures to accounting alone and images to invoicing alone.
    case kFilingSignatures:
    case kImages: return stem + "A.DAT";
    case kFilingProcesses: return stem + "B.DAT";
    case kImagesFolder: return stem + "C.DAT";
    case kAttachedFiles: return stem + "D.DAT";
    // Built without the stem, as this name has no underscore before the code: letter F and code
    // "02" give "QZ_F0264.DAT".
    case kElectronicInvoices: return "QZ_" + letter + c + "64.DAT";
    default: return stem + ".DAT";
  }
}

// The code as names of archives and catalogues carry it: the folder's form, "" for the whole
// installation.
std::string nameCode(std::string_view code) {
  // Trimming only decides whether the code is blank. The code is passed on untrimmed, because the
  // place of its blank tells " 2" from "2 ".
  return base::allTrim(code).empty() ? std::string() : frame::companyFolderCode(code);
}

}  // namespace

// Accounting looks only at copyDocuments, the other products only at copyImages. The company's own
// tables come first in each list, whatever the marks.
std::vector<int> companyItemTypes(int product, bool copyImages, bool copyDocuments) {
  switch (product) {
    case kAccounting:
      if (copyDocuments) return {kCompanyData, kFilingSignatures, kFilingProcesses, kImagesFolder, kAttachedFiles};
      return {kCompanyData, kFilingSignatures, kFilingProcesses};
    case kInvoicing:
      if (copyImages) return {kCompanyData, kImages, kImagesFolder, kAttachedFiles, kElectronicInvoices};
      return {kCompanyData, kElectronicInvoices};
    default:
      if (copyImages) return {kCompanyData, kImagesFolder, kAttachedFiles};
      return {kCompanyData};
  }
}

std::string archiveName(int product, std::string_view code, int type) {
  return archiveNameOf(product, nameCode(code), type);
}

std::string olderArchiveName(int product, std::string_view code, int type) {
  return archiveNameOf(product, withoutBlanks(code), type);
}

std::string TC_ZIPNAME(std::string_view code, int type) { return archiveName(productNumber(), code, type); }

std::vector<std::string> itemPatterns(int product, int type, std::string_view code, std::string_view dataFolder) {
  const std::string index = "*" + frame::INDEXEXT();
  const std::string memo = kMemoPattern;
  // A code of blanks counts as empty here, as it does in nameCode, so an item's patterns and its
  // archive name agree on what is whole-installation.
  if (code.empty() || base::allTrim(code).empty()) {
    if (type == kMasterFiles) {
      const std::string d(dataFolder);
      return {d + "*.DBF", d + memo, d + index, d + "*.TXT"};
    }
    if (type == kReportDefinitions) {
      const std::string r = productReportFolder(product);
      return {r + "\\*.DBF", r + "\\" + memo, r + "\\*.TXT", r + "\\" + index};
    }
    if (type == kImages) return {"..\\DBF\\BMP\\*.*"};
  }
  const std::string folder = companyFolder(product, code);
  switch (type) {
    case kCompanyData: {
      std::vector<std::string> patterns = {folder + "\\*.DBF", folder + "\\" + memo, folder + "\\" + index,
                                           folder + "\\*.TXT"};
      if (product == kAccounting) patterns.push_back(folder + "\\*.RTF");
      return patterns;
    }
    case kFilingSignatures: return {folder + "\\TELEMA\\FIRMA\\*.*"};
    case kFilingProcesses: return {folder + "\\TELEMA\\PROCESO\\*.*"};
    case kImages: return {folder + "\\BMP\\*.*"};
    case kImagesFolder: return {folder + "\\IMAGES\\*.*"};
    case kElectronicInvoices:
      return {folder + "\\F64\\*.F64", folder + "\\F64\\*.DBF", folder + "\\F64\\" + memo,
              folder + "\\F64\\*XADES*.XML"};
    case kAttachedFiles: return {folder + "\\FILES\\*.*"};
    default: return {};
  }
}

BackupRun& backupRun() {
  static BackupRun run;
  return run;
}

// Assigns over the one static object instead of replacing it, so a BackupRun& taken earlier stays
// valid and sees the emptied run. References to its items do not survive.
void resetBackupRun() { backupRun() = BackupRun{}; }

bool TC_ADDLOG(std::string_view line) {
  backupRun().log += base::rTrim(line) + "\r\n";
  return true;
}

// Uppercasing the log first lets the "Proceso Cancelado." written by TC_COPYZIPS match. The whole
// log is searched, so the words count on whichever line they stand.
bool logSaysCancelled() { return base::upper(backupRun().log).find("PROCESO CANCELADO") != std::string::npos; }

namespace {

// Keeps the order of the format table, on which the field positions in a catalogue depend. N is
// deduced from the array, so a table's length is not stated twice.
template <std::size_t N>
std::vector<dbf::FieldSpec> specsOf(const catalogue::FieldFormat (&formats)[N]) {
  std::vector<dbf::FieldSpec> fields;
  for (const catalogue::FieldFormat& f : formats) fields.push_back({f.name, f.type, f.length, f.decimals});
  return fields;
}

}  // namespace

const std::vector<dbf::FieldSpec>& catalogueHeadFields() {
  static const std::vector<dbf::FieldSpec> fields = specsOf(catalogue::kHeadFields);
  return fields;
}

const std::vector<dbf::FieldSpec>& companyMarkFields() {
  static const std::vector<dbf::FieldSpec> fields = specsOf(catalogue::kMarkFields);
  return fields;
}

std::vector<dbf::FieldSpec> catalogueStructure(const std::vector<dbf::FieldSpec>& company,
                                               const std::vector<dbf::FieldSpec>& version) {
  std::vector<dbf::FieldSpec> fields = catalogueHeadFields();
  // Captures the list by reference, so it also sees version fields added during the last loop: a
  // name repeated within the version table is skipped too. Case is ignored, so "BYTES" is taken
  // once the head holds "Bytes".
  auto taken = [&fields](const std::string& name) {
    for (const dbf::FieldSpec& f : fields)
      if (base::upper(f.name) == base::upper(name)) return true;
    return false;
  };
  // Company fields and marks go in without the name check. With 12 head fields in front, the
  // company table's first field is thus number 13 in the catalogue.
  for (const dbf::FieldSpec& f : company) fields.push_back(f);
  for (const dbf::FieldSpec& f : companyMarkFields()) fields.push_back(f);
  for (const dbf::FieldSpec& f : version)
    if (!taken(f.name)) fields.push_back(f);
  return fields;
}

base::Value VersionRecord::value(int n) const {
  // Positions count from 1, so n = 3 reads values[2]. Zero, a negative n or one past the end gives
  // an empty Value, which lets callers ask for a field without checking the size first.
  return n >= 1 && n <= static_cast<int>(values.size()) ? values[static_cast<std::size_t>(n - 1)] : base::Value();
}

std::string VersionRecord::text(int n) const {
  const base::Value v = value(n);
  // Each kind of value needs its own conversion; one that is neither date, text nor number, such
  // as an empty Value, falls through to "".
  if (v.isDate()) return base::dToC(v.date());
  if (v.isText()) return base::rTrim(v.text());
  if (v.isNumber()) return base::allTrim(base::str(v.number()));
  return "";
}

bool hasVersionFields(const VersionRecord& version) {
  const auto n = static_cast<std::size_t>(kCompatibleField);
  // The sizes are tested first, and && stops there, so indexing the version text (field 3) cannot
  // run past a list of at least 8. The revision, field 9, is not required.
  return version.fields.size() >= n && version.values.size() >= n &&
         version.fields[kVersionTextField - 1].type == 'C' && version.value(kVersionTextField).isText();
}

std::string versionMark(int product, const VersionRecord& version) {
  const bool hasText = version.fields.size() >= static_cast<std::size_t>(kVersionTextField);
  const int width = hasText ? version.fields[kVersionTextField - 1].length : 0;
  // Leading blanks are removed before padding, so they move to the end and the token keeps its
  // width: "  5.1" in a field of 8 becomes "5.1" and five blanks. Without a third field the width
  // is 0 and no padding is done.
  std::string versionText = base::lTrim(version.value(kVersionTextField).textOr(""));
  if (width > 0) versionText = base::padR(versionText, width);
  return productWord(product) + "&" + version.text(kVersionDateField) + "&" + versionText + "&" + releaseNumber() +
         "&" + "0" + "&";
}

std::string catalogueFileName(int product, const BackupRun& run) {
  const std::string stem = std::string("QZ") + productLetter(product);
  // An empty run has no first item to read, hence the second test. One company coded " 2" gives
  // "QZF02.CAT" for letter F; a blank first code also ends as "QZF.CAT". TC_COPYZIPS looks for
  // this name to tell whether the folder already holds an earlier set.
  if (run.companies > 1 || run.items.empty()) return stem + ".CAT";
  return stem + nameCode(run.items.front().code) + ".CAT";
}

std::string catalogueWorkTable(std::string_view user) { return "Catal" + std::string(user); }
std::string copyCompaniesWorkTable(std::string_view user) { return "TCEmpr" + std::string(user); }
std::string restoreCompaniesWorkTable(std::string_view user) { return "TREmpr" + std::string(user); }
std::string restoreItemsWorkTable(std::string_view user) { return "TRTele" + std::string(user); }

std::string kilobytesText(std::int64_t bytes) {
  std::string digits = std::to_string(bytes / 1024);
  std::string grouped;
  for (std::size_t i = 0; i < digits.size(); ++i) {
    // A dot goes in when the digits still to come are a multiple of three. 1,536,000 bytes are
    // 1500 Kb: at i = 1 three digits remain, giving "1.500". The test on i keeps "150" from
    // starting with a dot.
    if (i > 0 && (digits.size() - i) % 3 == 0) grouped += '.';
    grouped += digits[i];
  }
  // Eleven characters hold nine digits and two dots, up to "999.999.999". Messages that want no
  // leading blanks trim the result, as noRoomForSetText does.
  return base::padL(grouped, 11);
}

}  // namespace backup
