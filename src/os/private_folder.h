// Folders private to one run or one print job: made with mkdtemp, so two jobs or two users never
// share or erase each other's files.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace os {

// Creates a new folder, readable only by its owner, inside winParent, named prefix + six random
// characters. Answers its Windows path (winParent joined with the new name); nullopt (error left)
// when the parent is missing or the folder cannot be created.
[[nodiscard]] std::optional<std::string> makePrivateFolder(std::string_view winParent, std::string_view prefix);

}  // namespace os
