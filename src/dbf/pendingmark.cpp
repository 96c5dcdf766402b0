// The mark of an unfinished change (contract in pendingmark.h).
#include "dbf/pendingmark.h"

#include "dbf/tablefiles.h"
#include "os/directory.h"
#include "os/error.h"
#include "os/file.h"
#include "os/share.h"
#include "os/winpath.h"

namespace dbf {

namespace {

constexpr char kSeparator = '\x1F';
constexpr std::string_view kHead = "ZS-PENDING 1 ";

std::vector<std::string> split(std::string_view line, char by) {
  std::vector<std::string> parts;
  std::size_t from = 0;
  for (;;) {
    const std::size_t at = line.find(by, from);
    parts.emplace_back(line.substr(from, at == std::string_view::npos ? std::string_view::npos : at - from));
    if (at == std::string_view::npos) return parts;
    from = at + 1;
  }
}

std::optional<TagInfo> tagOf(std::string_view line) {
  const std::vector<std::string> f = split(line, kSeparator);
  if (f.size() != 7 || f[0].empty() || f[1].size() != 1) return std::nullopt;
  TagInfo tag;
  tag.name = f[0];
  const char type = f[1][0];
  if (type != 'C' && type != 'N' && type != 'D' && type != 'L') return std::nullopt;
  tag.keyType = static_cast<KeyType>(type);
  tag.keyLength = 0;
  for (char c : f[2]) {
    if (c < '0' || c > '9' || tag.keyLength > 1000) return std::nullopt;
    tag.keyLength = tag.keyLength * 10 + (c - '0');
  }
  tag.unique = f[3] == "1";
  tag.descending = f[4] == "1";
  tag.keyExpr = f[5];
  tag.forExpr = f[6];
  return tag;
}

bool writeWhole(const std::string& path, std::string_view text,
                os::CreateKind create = os::CreateKind::CreateAlways) {
  // Written in place, not through a temporary: marks are written before changes and must cost
  // little. A mark cut short by a crash is not believed (rules 4 and 5).
  std::optional<os::OpenFile> file = os::OpenFile::open(path, os::AccessMode::ReadWrite, os::ShareMode::Exclusive, create);
  if (!file) return false;
  const bool written = file->writeAt(0, text);
  return file->close() && written;
}

// The whole text of a mark; nullopt when there is none, empty when it cannot be read.
std::optional<std::string> readWhole(const std::string& path) {
  if (!os::fileExists(path)) return std::nullopt;
  std::optional<os::OpenFile> file = os::OpenFile::open(path, os::AccessMode::ReadOnly, os::ShareMode::Shared);
  if (!file) return std::string();
  const std::optional<std::int64_t> size = file->size();
  if (!size || *size > (1 << 20)) return std::string();
  std::string text(static_cast<std::size_t>(*size), '\0');
  const std::optional<std::size_t> got = file->readAt(0, text.data(), text.size());
  if (!got) return std::string();
  text.resize(*got);
  return text;
}

std::string toHex(std::string_view bytes) {
  static const char* digits = "0123456789ABCDEF";
  std::string out;
  out.reserve(bytes.size() * 2);
  for (unsigned char c : bytes) {
    out.push_back(digits[c >> 4]);
    out.push_back(digits[c & 15]);
  }
  return out;
}

std::optional<std::string> fromHex(std::string_view text) {
  if (text.size() % 2 != 0) return std::nullopt;
  const auto digit = [](char c) -> int {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
  };
  std::string out;
  out.reserve(text.size() / 2);
  for (std::size_t i = 0; i < text.size(); i += 2) {
    const int hi = digit(text[i]);
    const int lo = digit(text[i + 1]);
    if (hi < 0 || lo < 0) return std::nullopt;
    out.push_back(static_cast<char>(hi * 16 + lo));
  }
  return out;
}

}  // namespace

std::string recordMarkPath(std::string_view tablePath) { return companionPath(tablePath, "pnr"); }

bool hasRecordMark(std::string_view tablePath) { return os::fileExists(recordMarkPath(tablePath)); }

namespace {

std::string recordMarkText(const RecordMark& mark) {
  std::string text(kHead);
  text += "record\n" + std::to_string(mark.recno) + "\n";
  text += mark.oldImage ? toHex(*mark.oldImage) : std::string("-");
  text += "\n" + toHex(mark.newImage) + "\n";
  return text;
}

}  // namespace

bool writeRecordMark(std::string_view tablePath, const RecordMark& mark) {
  return writeWhole(recordMarkPath(tablePath), recordMarkText(mark));
}

MarkWriteKind createRecordMark(std::string_view tablePath, const RecordMark& mark) {
  // The same calls as a write over an old mark: the open that creates the file is the one that
  // finds another's.
  if (writeWhole(recordMarkPath(tablePath), recordMarkText(mark), os::CreateKind::CreateNew))
    return MarkWriteKind::Written;
  return os::lastError() == os::ERROR_FILE_EXISTS ? MarkWriteKind::Exists : MarkWriteKind::Failed;
}

MarkWriteKind createRecordMarkBeside(const std::string& tableHostPath, std::string_view markName,
                                     const RecordMark& mark) {
  if (os::createFileBeside(tableHostPath, markName, recordMarkText(mark))) return MarkWriteKind::Written;
  return os::lastError() == os::ERROR_FILE_EXISTS ? MarkWriteKind::Exists : MarkWriteKind::Failed;
}

bool eraseRecordMarkBeside(const std::string& tableHostPath, std::string_view markName) {
  return os::eraseFileBeside(tableHostPath, markName);
}

std::optional<RecordMark> readRecordMark(std::string_view tablePath) {
  const std::optional<std::string> text = readWhole(recordMarkPath(tablePath));
  if (!text) return std::nullopt;
  RecordMark mark;
  const std::vector<std::string> lines = split(*text, '\n');
  if (lines.size() != 5 || lines[0] != std::string(kHead) + "record" || !lines[4].empty()) return mark;
  std::uint32_t recno = 0;
  for (char c : lines[1]) {
    if (c < '0' || c > '9' || recno > 400000000u) return mark;
    recno = recno * 10 + static_cast<std::uint32_t>(c - '0');
  }
  std::optional<std::string> newImage = fromHex(lines[3]);
  if (!newImage) return mark;
  if (lines[2] != "-") {
    mark.oldImage = fromHex(lines[2]);
    if (!mark.oldImage || mark.oldImage->size() != newImage->size()) return RecordMark{};
  }
  mark.newImage = std::move(*newImage);
  mark.recno = recno;
  return mark;
}

bool eraseRecordMark(std::string_view tablePath) {
  const std::string path = recordMarkPath(tablePath);
  return !os::fileExists(path) || os::eraseFile(path);
}

std::string pendingMarkPath(std::string_view tablePath) { return companionPath(tablePath, "pnd"); }

bool hasPendingMark(std::string_view tablePath) { return os::fileExists(pendingMarkPath(tablePath)); }

namespace {

std::string pendingMarkText(const PendingMark& mark) {
  std::string text(kHead);
  text += mark.kind == PendingKind::Index ? "index\n" : "files\n";
  for (const TagInfo& tag : mark.tags) {
    text += tag.name;
    text += kSeparator;
    text += static_cast<char>(tag.keyType);
    text += kSeparator;
    text += std::to_string(tag.keyLength);
    text += kSeparator;
    text += tag.unique ? "1" : "0";
    text += kSeparator;
    text += tag.descending ? "1" : "0";
    text += kSeparator;
    text += tag.keyExpr;
    text += kSeparator;
    text += tag.forExpr;
    text += '\n';
  }
  return text;
}

}  // namespace

bool writePendingMark(std::string_view tablePath, const PendingMark& mark) {
  return writeWhole(pendingMarkPath(tablePath), pendingMarkText(mark));
}

bool writePendingMarkBeside(const std::string& tableHostPath, std::string_view markName, const PendingMark& mark) {
  return os::writeFileBeside(tableHostPath, markName, pendingMarkText(mark));
}

bool erasePendingMarkBeside(const std::string& tableHostPath, std::string_view markName) {
  return os::eraseFileBeside(tableHostPath, markName);
}

std::optional<PendingMark> readPendingMark(std::string_view tablePath) {
  const std::optional<std::string> whole = readWhole(pendingMarkPath(tablePath));
  if (!whole) return std::nullopt;
  PendingMark mark;
  const std::string& text = *whole;
  const std::vector<std::string> lines = split(text, '\n');
  if (lines.empty() || lines[0].compare(0, kHead.size(), kHead) != 0) return mark;
  // Only a whole mark (its last line ended) is believed; anything else asks for a rebuild.
  if (text.empty() || text.back() != '\n') return mark;
  std::vector<TagInfo> tags;
  for (std::size_t i = 1; i + 1 < lines.size(); ++i) {
    std::optional<TagInfo> tag = tagOf(lines[i]);
    if (!tag) return mark;
    tag->order = static_cast<int>(tags.size()) + 1;
    tags.push_back(std::move(*tag));
  }
  mark.kind = lines[0].substr(kHead.size()) == "files" ? PendingKind::Files : PendingKind::Index;
  mark.tags = std::move(tags);
  return mark;
}

bool erasePendingMark(std::string_view tablePath) {
  const std::string path = pendingMarkPath(tablePath);
  return !os::fileExists(path) || os::eraseFile(path);
}

void removeLeftTemporaries(std::string_view tablePath) {
  const std::string table = tableFilePath(tablePath);
  const std::string folder = os::folderOf(table);
  for (const std::string& file : {table, companionPath(table, "cdx")}) {
    for (const os::DirectoryEntry& entry : os::directory(folder + ".~" + os::fileNameOf(file) + ".*", "H")) {
      (void)os::eraseFile(folder + entry.name);
    }
  }
}

}  // namespace dbf
