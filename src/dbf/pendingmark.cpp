// The mark of an unfinished change (contract in pendingmark.h).
#include "dbf/pendingmark.h"

#include "dbf/tablefiles.h"
#include "os/directory.h"
#include "os/error.h"
#include "os/file.h"
#include "os/share.h"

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

std::string folderOf(std::string_view path) {
  const std::size_t slash = path.find_last_of("\\/");
  return slash == std::string_view::npos ? std::string() : std::string(path.substr(0, slash + 1));
}

std::string nameOf(std::string_view path) {
  const std::size_t slash = path.find_last_of("\\/");
  return std::string(slash == std::string_view::npos ? path : path.substr(slash + 1));
}

}  // namespace

std::string pendingMarkPath(std::string_view tablePath) { return companionPath(tablePath, "pnd"); }

bool hasPendingMark(std::string_view tablePath) { return os::fileExists(pendingMarkPath(tablePath)); }

bool writePendingMark(std::string_view tablePath, const PendingMark& mark) {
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
  // Written in place, not through a temporary: it is written before every change of an exclusive
  // table and must cost little. A mark cut short by a crash reads as an Index mark (rule 4), which
  // asks for the most careful recovery.
  std::optional<os::OpenFile> file = os::OpenFile::open(pendingMarkPath(tablePath), os::AccessMode::ReadWrite,
                                                        os::ShareMode::Exclusive, os::CreateKind::CreateAlways);
  if (!file) return false;
  const bool written = file->writeAt(0, text);
  return file->close() && written;
}

std::optional<PendingMark> readPendingMark(std::string_view tablePath) {
  const std::string path = pendingMarkPath(tablePath);
  if (!os::fileExists(path)) return std::nullopt;
  PendingMark mark;
  std::optional<os::OpenFile> file = os::OpenFile::open(path, os::AccessMode::ReadOnly, os::ShareMode::Shared);
  if (!file) return mark;
  const std::optional<std::int64_t> size = file->size();
  if (!size || *size > (1 << 20)) return mark;
  std::string text(static_cast<std::size_t>(*size), '\0');
  const std::optional<std::size_t> got = file->readAt(0, text.data(), text.size());
  if (!got) return mark;
  text.resize(*got);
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
  const std::string folder = folderOf(table);
  for (const std::string& file : {table, companionPath(table, "cdx")}) {
    for (const os::DirectoryEntry& entry : os::directory(folder + ".~" + nameOf(file) + ".*", "H")) {
      (void)os::eraseFile(folder + entry.name);
    }
  }
}

}  // namespace dbf
