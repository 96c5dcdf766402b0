// Joining and splitting the lists of the launcher link and the mail spool.
#include "services/launcher_lists.h"

#include <vector>

#include "base/text.h"

namespace services {

namespace {

// The parts of `text` between the occurrences of a non-empty separator.
std::vector<std::string_view> parts(std::string_view text, std::string_view separator) {
  std::vector<std::string_view> out;
  std::size_t start = 0;
  for (;;) {
    const std::size_t at = text.find(separator, start);
    if (at == std::string_view::npos) {
      out.push_back(text.substr(start));
      return out;
    }
    out.push_back(text.substr(start, at - start));
    start = at + separator.size();
  }
}

}  // namespace

std::optional<std::string> ARRAY2STRING(const base::Value& items, std::ptrdiff_t width, std::string_view separator) {
  if (!items.isArray() || items.array()->empty()) return std::string();
  base::Value list = items;
  if (items.array()->size() == 1) {
    const std::string only = items.array()->front().textOr("");
    if (only.find(',') != std::string::npos) list = STRING2ARRAY(only, ",");
  }
  std::string joined;
  bool first = true;
  for (const base::Value& item : *list.array()) {
    std::string one = base::allTrim(item.textOr(""));
    if (one.find(' ') != std::string::npos) one = "\"" + one + "\"";
    if (!first) joined += separator;
    joined += one;
    first = false;
  }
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
  if (separator.empty() || text.find(separator) == std::string_view::npos) {
    out.emplace_back(std::string(text));
    return base::Value::makeArray(std::move(out));
  }
  for (const std::string_view part : parts(text, separator)) out.emplace_back(base::allTrim(part));
  return base::Value::makeArray(std::move(out));
}

}  // namespace services
