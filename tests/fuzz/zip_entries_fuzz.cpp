// libFuzzer target of the zip program's unpacking: the archive's directory and entries, and above all
// the check of entry names. Whatever the archive holds, nothing may be written outside the folder.
//
// Input: the bytes of a zip archive (opened from memory); "clave" is the password tried.
#include <dirent.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include <zip.h>

#include "fuzz_support.h"
#include "os/file.h"
#include "outside/zarnzip/zip_archive.h"

namespace {

// The names in a host folder, "." and ".." left out.
std::vector<std::string> namesIn(const std::string& folder) {
  std::vector<std::string> names;
  if (DIR* dir = ::opendir(folder.c_str())) {
    while (const dirent* entry = ::readdir(dir)) {
      const std::string name = entry->d_name;
      if (name != "." && name != "..") names.push_back(name);
    }
    ::closedir(dir);
  }
  return names;
}

}  // namespace

// libzip 1.7 leaks what it built for an encrypted entry it then fails to open (a wrong password, an
// unknown method). The zip program runs once and ends, so that loses nothing; it is not ours to mend
// and not a finding here.
extern "C" const char* __lsan_default_suppressions() { return "leak:libzip.so\n"; }

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // The archive unpacks into <work>/a/b/out: anything that appears beside out, or beside b, escaped.
  const std::string work = fuzz::workFolder();
  const std::string middle = work + "/a/b";
  const std::string folder = middle + "/out";
  (void)os::removeTree(work + "/a");
  if (!os::makeFolders(middle)) std::abort();

  zip_error_t error;
  zip_error_init(&error);
  zip_source_t* source = zip_source_buffer_create(data, size, 0, &error);
  if (source == nullptr) return 0;
  zip_t* archive = zip_open_from_source(source, ZIP_RDONLY, &error);
  if (archive == nullptr) {
    zip_source_free(source);
    zip_error_fini(&error);
    return 0;
  }
  // Unpacking streams each entry to disk; small archives only, so a run stays quick.
  const zip_int64_t count = zip_get_num_entries(archive, 0);
  zip_uint64_t total = 0;
  for (zip_int64_t i = 0; i < count && count <= 64; ++i) {
    zip_stat_t st;
    if (zip_stat_index(archive, static_cast<zip_uint64_t>(i), 0, &st) == 0 && (st.valid & ZIP_STAT_SIZE))
      total += st.size;
  }
  if (count <= 64 && total <= (16u << 20)) (void)zarnzip::unpackArchive(archive, folder, "clave");
  zip_discard(archive);
  zip_error_fini(&error);

  const std::vector<std::string> top = namesIn(work);
  const std::vector<std::string> inA = namesIn(work + "/a");
  const std::vector<std::string> inB = namesIn(middle);
  if (top.size() != 1 || inA.size() != 1 || inB.size() > 1 || (inB.size() == 1 && inB[0] != "out")) std::abort();
  return 0;
}
