// A text handed from one process to another of the same user through a named block of shared
// memory of 8192 bytes (POSIX shared memory, in place of a named file mapping).
//
// The block's name carries the user's id ("/zarn-Fichero-1000" for the name "Fichero"), so two users
// never meet in one block, and the block is readable and writable by its owner only. A block of that
// name that belongs to another user, or that others may open, is refused (EACCES) rather than read
// or written. As a file mapping lived while the process that made it held it, a block this process
// made is removed when the process ends (or by removeSharedText).
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace os {

inline constexpr std::size_t kSharedTextSize = 8192;

// The step that failed and its errno.
enum class SharedTextStepKind { Create, Map, Open, Read };
struct SharedTextFailure {
  SharedTextStepKind step = SharedTextStepKind::Create;
  int error = 0;  // errno of the failed call
};

// Puts the text in the block of that name, making the block when missing: the text up to 8191 bytes
// (a longer one is cut), then a terminating zero, the rest of the block zero. nullopt when done.
[[nodiscard]] std::optional<SharedTextFailure> putSharedText(std::string_view name, std::string_view text);

// What a read found: the block's text up to its first zero, or the failure.
struct SharedTextRead {
  std::string text;
  std::optional<SharedTextFailure> failure;
};
// Opens the block read-only and answers its text; a missing block fails at Open with ENOENT.
[[nodiscard]] SharedTextRead readSharedText(std::string_view name);

// Removes the block of that name; false when there was none.
bool removeSharedText(std::string_view name);

// The host name of the block ("/zarn-" + name + "-" + the user's id).
std::string sharedTextName(std::string_view name);

}  // namespace os
