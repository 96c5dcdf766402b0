// What the fuzz targets share: a private work folder and writing bytes to a file in it.
#pragma once

#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>
#include <string_view>

#include "os/file.h"

namespace fuzz {

// A folder of this process, made once under the system's temporary folder and removed with
// everything in it when the process ends normally.
inline const std::string& workFolder() {
  struct Folder {
    std::string path;
    Folder() : path("/tmp/zsfuzz.XXXXXX") {
      if (::mkdtemp(path.data()) == nullptr) std::abort();
    }
    ~Folder() { (void)os::removeTree(path); }
  };
  static const Folder folder;
  return folder.path;
}

inline void writeFile(const std::string& path, std::string_view bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

inline std::string_view bytesOf(const std::uint8_t* data, std::size_t size) {
  return {reinterpret_cast<const char*>(data), size};
}

}  // namespace fuzz
