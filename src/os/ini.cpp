// INI files: parsed into lines, changed line by line, written whole (rules in ini.h).
#include "os/ini.h"

#include <sys/stat.h>

#include "os/ansi_p.h"
#include "os/error.h"
#include "os/error_p.h"
#include "os/ini_p.h"
#include "os/io_p.h"
#include "os/path.h"
#include "os/save_file.h"

namespace os {
namespace {

enum class LineKind { Other, Section, Entry };

struct IniLine {
  std::string text;       // without its line end
  std::string ending;     // "\r\n", "\n" or "" (the last line of a file without a final line end)
  LineKind kind = LineKind::Other;
  std::string name;       // section or key name, trimmed
  std::string value;      // entry value, trimmed, quotes not yet dropped
};

std::string_view trim(std::string_view text) {
  const auto isBlank = [](char c) { return c == ' ' || c == '\t'; };
  while (!text.empty() && isBlank(text.front())) text.remove_prefix(1);
  while (!text.empty() && isBlank(text.back())) text.remove_suffix(1);
  return text;
}

IniLine classify(std::string text, std::string ending) {
  IniLine line;
  line.text = std::move(text);
  line.ending = std::move(ending);
  const std::string_view content = trim(line.text);
  if (content.empty() || content.front() == ';') return line;
  if (content.front() == '[') {
    const std::size_t close = content.find(']');
    line.kind = LineKind::Section;
    line.name = trim(content.substr(1, close == std::string_view::npos ? std::string_view::npos : close - 1));
    return line;
  }
  const std::size_t equals = content.find('=');
  if (equals == std::string_view::npos) return line;
  line.kind = LineKind::Entry;
  line.name = trim(content.substr(0, equals));
  line.value = trim(content.substr(equals + 1));
  return line;
}

struct IniFile {
  std::vector<IniLine> lines;
  std::string newline = "\r\n";  // line end of added lines

  // Index of the first line of the named section, or npos.
  std::size_t findSection(std::string_view section) const {
    for (std::size_t i = 0; i < lines.size(); ++i) {
      if (lines[i].kind == LineKind::Section && detail::equalsFolded(lines[i].name, trim(section))) return i;
    }
    return std::string::npos;
  }
  // One past the last line of the section starting at header.
  std::size_t sectionEnd(std::size_t header) const {
    std::size_t i = header + 1;
    while (i < lines.size() && lines[i].kind != LineKind::Section) ++i;
    return i;
  }
  std::size_t findKey(std::size_t header, std::string_view key) const {
    for (std::size_t i = header + 1; i < sectionEnd(header); ++i) {
      if (lines[i].kind == LineKind::Entry && detail::equalsFolded(lines[i].name, trim(key))) return i;
    }
    return std::string::npos;
  }

  std::string text() const {
    std::string out;
    for (const IniLine& line : lines) out += line.text + line.ending;
    return out;
  }
};

IniFile parse(std::string_view content) {
  IniFile file;
  if (const std::size_t lf = content.find('\n'); lf != std::string_view::npos) {
    file.newline = lf > 0 && content[lf - 1] == '\r' ? "\r\n" : "\n";
  }
  std::size_t start = 0;
  while (start < content.size()) {
    std::size_t lf = content.find('\n', start);
    std::string ending;
    std::size_t end = lf;
    if (lf == std::string_view::npos) {
      end = content.size();
    } else if (lf > start && content[lf - 1] == '\r') {
      end = lf - 1;
      ending = "\r\n";
    } else {
      ending = "\n";
    }
    file.lines.push_back(classify(std::string(content.substr(start, end - start)), ending));
    start = lf == std::string_view::npos ? content.size() : lf + 1;
  }
  return file;
}

// The file's lines; an empty file when it does not exist. nullopt (error left) when unreadable.
std::optional<IniFile> load(const std::string& hostFile) {
  struct stat st {};
  if (::stat(hostFile.c_str(), &st) != 0) return IniFile{};
  std::optional<std::string> content = detail::readHostFile(hostFile);
  if (!content) return std::nullopt;
  return parse(*content);
}

std::string unquoted(std::string value) {
  if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front()) {
    return value.substr(1, value.size() - 2);
  }
  return value;
}

// Makes sure the last line ends, before lines are added after it.
void endLastLine(IniFile& file) {
  if (!file.lines.empty() && file.lines.back().ending.empty()) file.lines.back().ending = file.newline;
}

bool save(const std::string& hostFile, const IniFile& file, const std::string& before) {
  const std::string after = file.text();
  if (after == before) {
    detail::succeed();
    return true;
  }
  return writeHostFileAtomically(hostFile, after);
}

}  // namespace

namespace detail {

std::optional<std::string> iniReadHost(const std::string& hostFile, std::string_view section,
                                       std::string_view key) {
  const std::optional<IniFile> file = load(hostFile);
  if (!file) return std::nullopt;
  const std::size_t header = file->findSection(section);
  if (header == std::string::npos) return std::nullopt;
  const std::size_t line = file->findKey(header, key);
  if (line == std::string::npos) return std::nullopt;
  return unquoted(file->lines[line].value);
}

bool iniWriteHost(const std::string& hostFile, std::string_view section, std::string_view key,
                  std::optional<std::string_view> value) {
  std::optional<IniFile> file = load(hostFile);
  if (!file) return false;
  const std::string before = file->text();
  std::size_t header = file->findSection(section);

  if (!value) {
    if (header != std::string::npos) {
      const std::size_t line = file->findKey(header, key);
      if (line != std::string::npos) file->lines.erase(file->lines.begin() + static_cast<long>(line));
    }
    return save(hostFile, *file, before);
  }

  if (header == std::string::npos) {
    endLastLine(*file);
    file->lines.push_back(classify("[" + std::string(trim(section)) + "]", file->newline));
    header = file->lines.size() - 1;
  }
  const std::size_t line = file->findKey(header, key);
  if (line != std::string::npos) {
    IniLine& entry = file->lines[line];
    entry = classify(entry.name + "=" + std::string(*value), entry.ending);
  } else {
    // After the last entry of the section (or its header), so the blank lines and comments that
    // lead into the next section stay with it.
    std::size_t at = header + 1;
    for (std::size_t i = header + 1; i < file->sectionEnd(header); ++i) {
      if (file->lines[i].kind == LineKind::Entry) at = i + 1;
    }
    if (at == file->lines.size()) endLastLine(*file);
    file->lines.insert(file->lines.begin() + static_cast<long>(at),
                       classify(std::string(trim(key)) + "=" + std::string(*value), file->newline));
  }
  return save(hostFile, *file, before);
}

}  // namespace detail

std::string iniRead(std::string_view file, std::string_view section, std::string_view key,
                    std::string_view fallback) {
  const std::string host = hostPath(file);
  std::optional<std::string> value;
  if (!host.empty()) value = detail::iniReadHost(host, section, key);
  if (value) return *value;
  return std::string(trim(fallback));
}

bool iniWrite(std::string_view file, std::string_view section, std::string_view key,
              std::optional<std::string_view> value) {
  const std::string host = hostPath(file);
  return !host.empty() && detail::iniWriteHost(host, section, key, value);
}

bool iniDeleteSection(std::string_view file, std::string_view section) {
  const std::string host = hostPath(file);
  if (host.empty()) return false;
  std::optional<IniFile> ini = load(host);
  if (!ini) return false;
  const std::string before = ini->text();
  const std::size_t header = ini->findSection(section);
  if (header != std::string::npos) {
    ini->lines.erase(ini->lines.begin() + static_cast<long>(header),
                     ini->lines.begin() + static_cast<long>(ini->sectionEnd(header)));
  }
  return save(host, *ini, before);
}

std::vector<std::string> iniSections(std::string_view file) {
  const std::string host = hostPath(file);
  std::optional<IniFile> ini;
  if (!host.empty()) ini = load(host);
  std::vector<std::string> names;
  if (!ini) return names;
  for (const IniLine& line : ini->lines) {
    if (line.kind == LineKind::Section) names.push_back(line.name);
  }
  return names;
}

std::vector<std::string> iniKeys(std::string_view file, std::string_view section) {
  const std::string host = hostPath(file);
  std::optional<IniFile> ini;
  if (!host.empty()) ini = load(host);
  std::vector<std::string> names;
  if (!ini) return names;
  const std::size_t header = ini->findSection(section);
  if (header == std::string::npos) return names;
  for (std::size_t i = header + 1; i < ini->sectionEnd(header); ++i) {
    if (ini->lines[i].kind == LineKind::Entry) names.push_back(ini->lines[i].name);
  }
  return names;
}

}  // namespace os
