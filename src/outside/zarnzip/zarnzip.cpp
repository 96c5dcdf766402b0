// Zarn.Zip: the maker's command-line zip program, as the framework drives it.
//
//   Zarn.Zip -C -F<archive> <files>  [-P<password>]   packs every file that <files> names (a file or
//                                                     a wildcard pattern in its last component) into
//                                                     the archive, replacing entries of the same name
//   Zarn.Zip -U -F<archive> <folder> [-P<password>]   unpacks every entry into the folder
//
// Paths are the system's Windows texts, mapped by os/. Entries are stored under their file names
// only; with a password they are encrypted with AES-256. The archive is written to a temporary file
// and renamed over the old one when complete (libzip's zip_close), so a failed run leaves the old
// archive whole. An entry whose name would leave the folder (an absolute name, a drive, "..") is not
// unpacked. Exit code 0 when everything was done, 1 when anything failed, 2 for a wrong command line.
#include <zip.h>

#include <cstdio>
#include <list>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "os/directory.h"
#include "os/file.h"
#include "os/path.h"
#include "os/save_file.h"
#include "os/share.h"

namespace {

struct Command {
  bool pack = false;
  std::string archive;
  std::string target;  // the files to pack, or the folder to unpack into
  std::string password;
};

std::optional<Command> readCommand(int argc, char** argv) {
  if (argc < 4 || argc > 5) return std::nullopt;
  Command c;
  const std::string_view mode = argv[1];
  if (mode != "-C" && mode != "-U") return std::nullopt;
  c.pack = mode == "-C";
  const std::string_view archive = argv[2];
  if (archive.size() < 3 || archive.substr(0, 2) != "-F") return std::nullopt;
  c.archive = std::string(archive.substr(2));
  c.target = argv[3];
  if (argc == 5) {
    const std::string_view password = argv[4];
    if (password.substr(0, 2) != "-P") return std::nullopt;
    c.password = std::string(password.substr(2));
  }
  return c;
}

std::optional<std::string> readWhole(const std::string& winPath) {
  std::optional<os::OpenFile> file = os::OpenFile::open(winPath, os::AccessMode::ReadOnly, os::ShareMode::Shared);
  if (!file) return std::nullopt;
  const std::optional<std::int64_t> size = file->size();
  if (!size) return std::nullopt;
  std::string data(static_cast<std::size_t>(*size), '\0');
  const std::optional<std::size_t> read = file->readAt(0, data.data(), data.size());
  if (!read || *read != data.size()) return std::nullopt;
  return data;
}

std::string folderOf(const std::string& path) {
  const std::size_t slash = path.find_last_of("\\/");
  return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

int pack(const Command& c) {
  const std::vector<os::DirectoryEntry> entries = os::directory(c.target);
  if (entries.empty()) {
    std::fprintf(stderr, "Zarn.Zip: nothing matches %s\n", c.target.c_str());
    return 1;
  }
  int error = 0;
  zip_t* archive = zip_open(os::hostPath(c.archive).c_str(), ZIP_CREATE, &error);
  if (archive == nullptr) {
    std::fprintf(stderr, "Zarn.Zip: cannot open %s (libzip error %d)\n", c.archive.c_str(), error);
    return 1;
  }
  std::list<std::string> contents;  // kept until zip_close has written them
  bool ok = true;
  const std::string folder = folderOf(c.target);
  for (const os::DirectoryEntry& entry : entries) {
    std::optional<std::string> data = readWhole(folder + entry.name);
    if (!data) {
      std::fprintf(stderr, "Zarn.Zip: cannot read %s\n", entry.name.c_str());
      ok = false;
      continue;
    }
    contents.push_back(std::move(*data));
    zip_source_t* source = zip_source_buffer(archive, contents.back().data(), contents.back().size(), 0);
    const zip_int64_t index =
        source ? zip_file_add(archive, entry.name.c_str(), source, ZIP_FL_OVERWRITE | ZIP_FL_ENC_RAW) : -1;
    if (index < 0) {
      if (source) zip_source_free(source);
      ok = false;
      continue;
    }
    if (!c.password.empty() &&
        zip_file_set_encryption(archive, static_cast<zip_uint64_t>(index), ZIP_EM_AES_256, c.password.c_str()) != 0)
      ok = false;
  }
  if (!ok) {
    zip_discard(archive);  // the old archive stays as it was
    return 1;
  }
  if (zip_close(archive) != 0) {
    std::fprintf(stderr, "Zarn.Zip: cannot write %s: %s\n", c.archive.c_str(), zip_strerror(archive));
    zip_discard(archive);
    return 1;
  }
  return 0;
}

// An entry name that stays inside the folder it is unpacked into.
bool staysInside(std::string_view name) {
  if (name.empty() || name.front() == '/' || name.front() == '\\' || name.find(':') != std::string_view::npos)
    return false;
  std::size_t start = 0;
  while (start <= name.size()) {
    const std::size_t end = name.find_first_of("\\/", start);
    const std::string_view part = name.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
    if (part == "..") return false;
    if (end == std::string_view::npos) break;
    start = end + 1;
  }
  return true;
}

int unpack(const Command& c) {
  int error = 0;
  zip_t* archive = zip_open(os::hostPath(c.archive).c_str(), ZIP_RDONLY, &error);
  if (archive == nullptr) {
    std::fprintf(stderr, "Zarn.Zip: cannot open %s (libzip error %d)\n", c.archive.c_str(), error);
    return 1;
  }
  if (!c.password.empty()) (void)zip_set_default_password(archive, c.password.c_str());
  std::string folder = c.target;
  if (!folder.empty() && folder.back() != '\\' && folder.back() != '/') folder += '\\';
  bool ok = true;
  const zip_int64_t count = zip_get_num_entries(archive, 0);
  for (zip_int64_t i = 0; i < count; ++i) {
    const char* raw = zip_get_name(archive, static_cast<zip_uint64_t>(i), ZIP_FL_ENC_RAW);
    const std::string name = raw ? raw : "";
    if (!staysInside(name)) {
      std::fprintf(stderr, "Zarn.Zip: entry %s left out: its name leaves the folder\n", name.c_str());
      ok = false;
      continue;
    }
    if (name.back() == '/' || name.back() == '\\') {
      ok = os::makeFolders(folder + name) && ok;
      continue;
    }
    zip_stat_t st;
    zip_file_t* file = zip_stat_index(archive, static_cast<zip_uint64_t>(i), 0, &st) == 0
                           ? zip_fopen_index(archive, static_cast<zip_uint64_t>(i), 0)
                           : nullptr;
    if (file == nullptr) {
      std::fprintf(stderr, "Zarn.Zip: cannot read entry %s: %s\n", name.c_str(), zip_strerror(archive));
      ok = false;
      continue;
    }
    std::string data(static_cast<std::size_t>(st.size), '\0');
    const zip_int64_t read = zip_fread(file, data.data(), data.size());
    zip_fclose(file);
    if (read < 0 || static_cast<zip_uint64_t>(read) != st.size) {
      std::fprintf(stderr, "Zarn.Zip: entry %s is damaged or the password is wrong\n", name.c_str());
      ok = false;
      continue;
    }
    const std::string target = folder + name;
    if (!os::makeFolders(folderOf(target)) || !os::writeFileAtomically(target, data)) ok = false;
  }
  zip_discard(archive);
  return ok ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  const std::optional<Command> command = readCommand(argc, argv);
  if (!command) {
    std::fprintf(stderr, "usage: Zarn.Zip -C|-U -F<archive> <files|folder> [-P<password>]\n");
    return 2;
  }
  return command->pack ? pack(*command) : unpack(*command);
}
