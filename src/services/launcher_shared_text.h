// The shared-memory exchange beside the launcher link: one process puts a text in the block
// "Fichero" of 8192 bytes and another of the same user reads it back (os/shared_text.h keeps the
// block the user's own). A failure is told in a box titled "Atención" with the system's texts.
#pragma once

#include <string>
#include <string_view>

namespace services {

inline constexpr std::string_view kSharedBlockName = "Fichero";

// Puts the text in the block, making it when missing; the block lasts while this process runs.
// false after telling "Could not create file mapping object (n).\n" or "Could not map view of file
// (n).\n 8192 size".
bool putTextInSharedBlock(std::string_view text);
// The block's text; "" after telling "No he podido abrir el fichero (n). 'Fichero'\n" when there is
// no block to open, or "No he podido leer" when it cannot be read.
std::string textOfSharedBlock();

}  // namespace services
