// Joining and splitting the lists of the launcher link and the mail spool.
#include "services/launcher_lists.h"

#include <algorithm>
#include <iterator>
#include <utility>
#include <vector>

#include "base/text.h"

namespace services {

namespace {

// The parts of `text` between the occurrences of a non-empty separator.
std::vector<std::string_view> parts(std::string_view text, std::string_view separator) {
  // There is at least one part, even for an empty text, and a separator at the end leaves an empty
  // last part: "a;b;" gives "a", "b" and "". The parts are views into `text`, so they must not
  // outlive it.
  std::vector<std::string_view> out;
  std::size_t start = 0;
  for (;;) {
    const std::size_t at = text.find(separator, start);
    if (at == std::string_view::npos) {
      out.push_back(text.substr(start));
      return out;
    }
    out.push_back(text.substr(start, at - start));
    // Skips the whole separator. An empty one would leave `start` where it was and the loop would
    // not end, so both callers deal with that case first.
    start = at + separator.size();
  }
}

}  // namespace

std::optional<std::string> ARRAY2STRING(const base::Value& items, std::ptrdiff_t width, std::string_view separator) {
  // This answer is not padded: an empty list or a value that is not an array gives a text of
  // length 0, not `width` blanks.
  if (!items.isArray() || items.array()->empty()) return std::string();
  base::Value list = items;
  // Only a lone item is split: {"a,b"} becomes "a;b", while in {"a,b", "c"} the comma stays inside
  // the first item.
  if (items.array()->size() == 1) {
    const std::string only = items.array()->front().textOr("");
    if (only.find(',') != std::string::npos) list = STRING2ARRAY(only, ",");
  }
  std::string joined;
  bool first = true;
  for (const base::Value& item : *list.array()) {
    std::string one = base::allTrim(item.textOr(""));
    // Tested after the trim, so only inner blanks bring quotes. The two quotes count towards
    // `width`.
    if (one.find(' ') != std::string::npos) one = "\"" + one + "\"";
    if (!first) joined += separator;
    joined += one;
    first = false;
  }
  // The sign is tested first, because a negative width cast to size_t would become a huge limit
  // and let every list through.
  if (width < 0 || joined.size() > static_cast<std::size_t>(width)) return std::nullopt;
  return base::padR(joined, width);
}

base::Value STRING2ARRAY(std::string_view text, std::string_view separator) {
  base::Array tokens;
  if (separator.empty()) {
    if (!base::isBlank(text)) tokens.emplace_back(std::string(text));
    return base::Value::makeArray(std::move(tokens));
  }
  for (const std::string_view token : parts(text, separator)) {
    if (!base::isBlank(token)) tokens.emplace_back(std::string(token));
  }
  return base::Value::makeArray(std::move(tokens));
}

base::Value ASPLIT(std::string_view text, std::string_view separator) {
  base::Array out;
  // A text without the separator comes back untrimmed: " a " stays " a ", but " a ;b" gives "a"
  // and "b".
  if (separator.empty() || text.find(separator) == std::string_view::npos) {
    out.emplace_back(std::string(text));
    return base::Value::makeArray(std::move(out));
  }
  for (const std::string_view part : parts(text, separator)) out.emplace_back(base::allTrim(part));
  return base::Value::makeArray(std::move(out));
}

std::string ARRAY2XML(const base::Value& files) {
  std::vector<std::pair<std::string, std::vector<std::string>>> folders;  // in order of first appearance
  if (files.isArray()) {
    for (const base::Value& item : *files.array()) {
      if (!item.isText()) continue;
      const std::string& path = item.text();
      const std::size_t slash = path.rfind('\\');
      std::string folder = slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
      std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
      // Folders are compared byte by byte, so "C:\A\" and "c:\a\" form two groups. The linear
      // search over a vector keeps the order of first appearance.
      auto it = std::find_if(folders.begin(), folders.end(), [&](const auto& f) { return f.first == folder; });
      if (it == folders.end()) {
        folders.emplace_back(std::move(folder), std::vector<std::string>{});
        // Adding to the vector may move its elements, so the iterator is taken again from the new
        // end.
        it = std::prev(folders.end());
      }
      it->second.push_back(std::move(name));
    }
  }
  std::string xml;
  for (const auto& [folder, names] : folders) {
    xml += "<DIR " + folder + ">";
    for (std::size_t i = 0; i < names.size(); ++i) xml += (i ? ";" : "") + names[i];
    xml += "</DIR>";
  }
  return xml;
}

}  // namespace services
