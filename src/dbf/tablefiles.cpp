// Creating tables and moving them with their companion files (contract in tablefiles.h).
#include "dbf/tablefiles.h"

#include "base/text.h"
#include "dbf/memo.h"
#include "dbf/openerror.h"
#include "dbf/openerror_p.h"
#include "dbf/table.h"
#include "os/error.h"
#include "os/file.h"
#include "os/path.h"
#include "os/save_file.h"
#include "os/share.h"
#include "os/winpath.h"

namespace dbf {

namespace {

bool isUpperAscii(std::string_view s) {
  bool letters = false;
  for (char c : s) {
    if (c >= 'a' && c <= 'z') return false;
    if (c >= 'A' && c <= 'Z') letters = true;
  }
  return letters;
}

}  // namespace

std::string tableFilePath(std::string_view path) {
  // The last component has a dot, even one with nothing after it ("Clientes." names no extension
  // and is taken as written).
  const std::string_view trimmed = base::rTrimmed(path);
  if (os::hasExtensionDot(trimmed)) return std::string(trimmed);
  std::string file;
  file.reserve(trimmed.size() + 4);
  file.append(trimmed).append(".dbf");
  return file;
}

std::string companionPath(std::string_view tablePath, std::string_view ext) {
  const std::optional<std::string> found = os::existingFileHostPath(tableFilePath(tablePath));
  return companionPathBeside(tablePath, found ? *found : std::string(), ext);
}

std::string companionPathBeside(std::string_view tablePath, const std::string& tableHostPath, std::string_view ext) {
  std::string path = tableFilePath(tablePath);
  // The companion takes the table's name as it stands on disk, not as the caller typed it: a reader
  // that tells case apart (a network share, another engine) looks for HistMovi.cdx beside
  // HistMovi.dbf, never Histmovi.cdx.
  if (!tableHostPath.empty()) {
    const std::string_view host = tableHostPath;
    // The host path separates with '/' alone ('\\' may be part of a host file name); the Windows text
    // keeps a drive-relative "A:" in front of the name too, so neither is a split of os/winpath.h.
    const std::size_t hostCut = host.find_last_of('/');
    const std::string onDisk = os::systemPath(host.substr(hostCut == std::string_view::npos ? 0 : hostCut + 1));
    const std::size_t cut = path.find_last_of("\\/:");
    path.resize(cut == std::string::npos ? 0 : cut + 1);
    path += onDisk;
  }
  // The table's name without its extension, then ext in the case of the table's extension.
  const std::size_t nameEnd = os::withoutExtensionView(path).size();
  const bool upperExtension = isUpperAscii(std::string_view(path).substr(std::min(nameEnd + 1, path.size())));
  path.resize(nameEnd);
  path += '.';
  for (const char c : ext) path += upperExtension ? base::upperChar(c) : base::lowerChar(c);
  return path;
}

// ---------------------------------------------------------------------------------------------
// Creating
// ---------------------------------------------------------------------------------------------

bool createTable(std::string_view path, std::span<const FieldSpec> specs, const CreateOptions& options) {
  const std::string dbfPath = tableFilePath(path);
  const std::string problem = checkStructure(specs);
  if (!problem.empty()) {
    detail::setOpenError(OpenFailureKind::BadStructure, dbfPath, problem);
    return false;
  }
  const bool vfp = options.format == TableFormat::VisualFoxPro ||
                   (options.format == TableFormat::Automatic && needsVisualFoxPro(specs));
  if (options.format == TableFormat::FoxPro2 && needsVisualFoxPro(specs)) {
    detail::setOpenError(OpenFailureKind::BadStructure, dbfPath, "types I, B, Y and T need a Visual FoxPro table");
    return false;
  }
  const std::vector<Field> fields = layoutFields(specs, vfp);
  bool hasMemo = false;
  for (const Field& f : fields) hasMemo = hasMemo || f.isMemo();

  TableHeader header;
  header.version = vfp ? kVersionVisualFoxPro : (hasMemo ? kVersionFoxPro2Memo : kVersionDbase3);
  header.lastUpdate = base::today();
  header.flags = (vfp && hasMemo) ? kFlagHasMemo : 0;
  header.codePage = options.codePage;
  std::string bytes = encodeTableHeader(header, fields);
  bytes.push_back(kEndOfFile);

  if (!os::writeFileAtomically(dbfPath, bytes)) {
    detail::setOpenErrorFromOs(dbfPath, "create");
    return false;
  }
  if (hasMemo) {
    const std::uint32_t blockSize = options.memoBlockSize == 0 ? kDefaultMemoBlockSize : options.memoBlockSize;
    const std::string memoPath = companionPath(dbfPath, "fpt");
    if (!os::writeFileAtomically(memoPath, encodeMemoHeader(firstMemoBlock(blockSize), blockSize))) {
      detail::setOpenErrorFromOs(memoPath, "create memo");
      return false;
    }
  }
  clearOpenError();
  return true;
}

std::optional<std::vector<FieldSpec>> structureFromValue(const base::Value& structure, std::string* error) {
  auto refuse = [&](std::string why) -> std::optional<std::vector<FieldSpec>> {
    if (error) *error = std::move(why);
    return std::nullopt;
  };
  if (!structure.isArray()) return refuse("the structure is not an array");
  std::vector<FieldSpec> specs;
  const base::Array& rows = *structure.array();
  for (std::size_t i = 0; i < rows.size(); ++i) {
    const base::Value& row = rows[i];
    const std::string label = "element " + std::to_string(i + 1);
    if (!row.isArray() || row.array()->size() < 2) return refuse(label + " is not {name, type, length, decimals}");
    const base::Array& cells = *row.array();
    if (!cells[0].isText() || !cells[1].isText() || cells[1].text().empty()) {
      return refuse(label + ": name and type are texts");
    }
    FieldSpec field;
    field.name = base::allTrim(cells[0].text());
    field.type = base::upperChar(base::allTrim(cells[1].text()).empty() ? ' ' : base::allTrim(cells[1].text())[0]);
    field.length = cells.size() > 2 ? static_cast<int>(cells[2].numberOr(0)) : 0;
    field.decimals = cells.size() > 3 ? static_cast<int>(cells[3].numberOr(0)) : 0;
    specs.push_back(std::move(field));
  }
  return specs;
}

base::Value structureToValue(std::span<const FieldSpec> fields) {
  base::Array rows;
  rows.reserve(fields.size());
  for (const FieldSpec& f : fields) {
    rows.push_back(base::Value::makeArray({base::Value(f.name), base::Value(std::string(1, f.type)),
                                           base::Value(f.length), base::Value(f.decimals)}));
  }
  return base::Value::makeArray(std::move(rows));
}

bool createTable(std::string_view path, const base::Value& structure, const CreateOptions& options) {
  std::string error;
  const std::optional<std::vector<FieldSpec>> specs = structureFromValue(structure, &error);
  if (!specs) {
    detail::setOpenError(OpenFailureKind::BadStructure, tableFilePath(path), error);
    return false;
  }
  return createTable(path, *specs, options);
}

bool copyStructure(const Table& from, std::string_view path) {
  CreateOptions options;
  const std::uint8_t v = from.header().version;
  const bool vfp = v == kVersionVisualFoxPro || v == kVersionVfpAutoinc || v == kVersionVfpVarchar;
  options.format = vfp ? TableFormat::VisualFoxPro : TableFormat::Automatic;
  options.codePage = from.header().codePage;
  const std::vector<FieldSpec> specs = from.structure();
  return createTable(path, specs, options);
}

// ---------------------------------------------------------------------------------------------
// Moving, erasing, copying
// ---------------------------------------------------------------------------------------------

namespace {

// The marks of an unfinished change (pendingmark.h) go with the table: a copy or a renamed table is
// settled by its next open as the original would have been, and an erased table leaves none behind
// for a new table of the same name.
const char* const kCompanions[] = {"fpt", "cdx", "pnd", "pnr"};

}  // namespace

bool renameTable(std::string_view from, std::string_view to) {
  const std::string fromDbf = tableFilePath(from);
  const std::string toDbf = tableFilePath(to);
  if (!os::renameFile(fromDbf, toDbf)) return false;
  std::vector<std::pair<std::string, std::string>> done = {{fromDbf, toDbf}};
  for (const char* ext : kCompanions) {
    const std::string a = companionPath(fromDbf, ext);
    const std::string b = companionPath(toDbf, ext);
    if (!os::fileExists(a)) continue;
    if (!os::renameFile(a, b)) {
      // Put back what moved, so the table is never split between two names.
      for (auto it = done.rbegin(); it != done.rend(); ++it) (void)os::renameFile(it->second, it->first);
      return false;
    }
    done.emplace_back(a, b);
  }
  os::clearLastError();
  return true;
}

bool eraseTable(std::string_view path) {
  const std::string dbf = tableFilePath(path);
  if (!os::eraseFile(dbf)) return false;
  bool ok = true;
  for (const char* ext : kCompanions) {
    const std::string companion = companionPath(dbf, ext);
    if (os::fileExists(companion)) ok = os::eraseFile(companion) && ok;
  }
  return ok;
}

bool copyTable(std::string_view from, std::string_view to) {
  const std::string fromDbf = tableFilePath(from);
  const std::string toDbf = tableFilePath(to);
  if (!os::copyFile(fromDbf, toDbf, true)) return false;
  for (const char* ext : kCompanions) {
    const std::string a = companionPath(fromDbf, ext);
    if (os::fileExists(a) && !os::copyFile(a, companionPath(toDbf, ext), true)) return false;
  }
  return true;
}

bool clearProductionIndexFlag(std::string_view path) {
  std::optional<os::OpenFile> file =
      os::OpenFile::open(tableFilePath(path), os::AccessMode::ReadWrite, os::ShareMode::Exclusive);
  if (!file) return false;
  char flags = 0;
  const std::optional<std::size_t> got = file->readAt(28, &flags, 1);
  if (!got) return false;
  if (*got != 1 || (flags & kFlagProductionIndex) == 0) return file->close();
  flags = static_cast<char>(flags & ~kFlagProductionIndex);
  const bool written = file->writeAt(28, std::string_view(&flags, 1));
  return file->close() && written;
}

}  // namespace dbf
