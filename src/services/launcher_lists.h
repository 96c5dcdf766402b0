// Lists as the launcher link and the mail spool pass them: an array of addresses or file names
// joined into one fixed-width text, and texts cut back into arrays.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "base/value.h"

namespace services {

// The items of `items` joined with `separator` and padded with blanks to `width` characters. An
// empty array gives "". A single item that holds a comma is split at the commas first. Each item is
// trimmed and put in double quotes when it holds a blank. When the joined list is longer than
// `width` there is no answer: a list is never cut, so no recipient or file is dropped unseen.
[[nodiscard]] std::optional<std::string> ARRAY2STRING(const base::Value& items, std::ptrdiff_t width = 512,
                                                      std::string_view separator = ";");

// The tokens of `text` between separators, in order, leaving out the empty (blank) ones wherever
// they are. An empty separator gives the whole text as one token.
base::Value STRING2ARRAY(std::string_view text, std::string_view separator);

// Without the separator in `text`, {text}; otherwise the trimmed parts between separators, empty ones
// included. A separator of several characters is skipped whole.
base::Value ASPLIT(std::string_view text, std::string_view separator);

// The file names grouped by folder, folders in the order they first appear: for each folder
// "<DIR " + folder + ">" + the names of its files joined by ";" + "</DIR>". A file's folder is its
// path up to and with its last backslash (empty for a bare name); items that are not texts are left out.
// Example: {"C:\\A\\x.pdf", "C:\\B\\y.pdf", "C:\\A\\z.doc"} gives
// "<DIR C:\\A\\>x.pdf;z.doc</DIR><DIR C:\\B\\>y.pdf</DIR>".
std::string ARRAY2XML(const base::Value& files);

}  // namespace services
