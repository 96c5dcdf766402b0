// Packing and unpacking archives (contract in zip_archive.h).
#include "outside/zarnzip/zip_archive.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <list>
#include <vector>

#include "os/directory.h"
#include "os/error.h"
#include "os/file.h"
#include "os/path.h"
#include "os/save_file.h"
#include "os/share.h"
#include "os/sync_batch.h"
#include "os/winpath.h"

namespace zarnzip {
namespace {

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

bool isFolderEntry(std::string_view name) { return os::isPathSeparator(name.back()); }

// An entry stored as a symbolic link (its Unix mode in the high half of the external attributes).
bool isLinkEntry(zip_t* archive, zip_uint64_t index) {
  zip_uint8_t system = 0;
  zip_uint32_t attributes = 0;
  if (zip_file_get_external_attributes(archive, index, 0, &system, &attributes) != 0) return false;
  return system == ZIP_OPSYS_UNIX && ((attributes >> 16) & S_IFMT) == S_IFLNK;
}

// Why an entry may not be unpacked into the folder, or empty when it may.
std::string refusal(zip_t* archive, zip_uint64_t index, const std::string& hostFolder, const std::string& folder,
                    std::string_view name) {
  if (name.empty()) return "an entry without a name";
  if (isLinkEntry(archive, index)) return "entry " + std::string(name) + " is a symbolic link";
  if (!entryHostPath(hostFolder, folder, name))
    return "entry " + std::string(name) + " does not land inside the folder";
  return {};
}

// Copies the data of one entry into the host file at target, through a temporary renamed over it.
bool unpackEntry(zip_t* archive, zip_uint64_t index, const std::string& name, const std::string& target) {
  zip_file_t* file = zip_fopen_index(archive, index, 0);
  if (file == nullptr) {
    std::fprintf(stderr, "Zarn.Zip: cannot read entry %s: %s\n", name.c_str(), zip_strerror(archive));
    return false;
  }
  std::optional<os::SaveFile> out = os::SaveFile::openHost(target);
  bool ok = out.has_value();
  std::vector<char> buffer(1 << 16);
  while (ok) {
    const zip_int64_t read = zip_fread(file, buffer.data(), buffer.size());
    if (read < 0) {
      std::fprintf(stderr, "Zarn.Zip: entry %s is damaged or the password is wrong\n", name.c_str());
      ok = false;
      break;
    }
    if (read == 0) break;
    ok = out->write(std::string_view(buffer.data(), static_cast<std::size_t>(read)));
  }
  zip_fclose(file);
  if (!ok) {
    if (out) out->discard();
    return false;
  }
  if (!out->commit()) {
    std::fprintf(stderr, "Zarn.Zip: cannot write %s\n", target.c_str());
    return false;
  }
  return true;
}

}  // namespace

int packFiles(const std::string& archivePath, const std::string& files, const std::string& password) {
  const std::vector<os::DirectoryEntry> entries = os::directory(files);
  if (entries.empty()) {
    std::fprintf(stderr, "Zarn.Zip: nothing matches %s\n", files.c_str());
    return 1;
  }
  int error = 0;
  zip_t* archive = zip_open(os::hostPath(archivePath).c_str(), ZIP_CREATE, &error);
  if (archive == nullptr) {
    std::fprintf(stderr, "Zarn.Zip: cannot open %s (libzip error %d)\n", archivePath.c_str(), error);
    return 1;
  }
  std::list<std::string> contents;  // kept until zip_close has written them
  bool ok = true;
  const std::string folder = os::folderOf(files);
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
    // Level 6, the usual default of zip programs: libzip's own default costs as much time as the
    // best compression for a file hardly smaller. Archives of any level are read the same.
    if (zip_set_file_compression(archive, static_cast<zip_uint64_t>(index), ZIP_CM_DEFLATE, 6) != 0) ok = false;
    if (!password.empty() &&
        zip_file_set_encryption(archive, static_cast<zip_uint64_t>(index), ZIP_EM_AES_256, password.c_str()) != 0)
      ok = false;
  }
  if (!ok) {
    zip_discard(archive);  // the old archive stays as it was
    return 1;
  }
  if (zip_close(archive) != 0) {
    std::fprintf(stderr, "Zarn.Zip: cannot write %s: %s\n", archivePath.c_str(), zip_strerror(archive));
    zip_discard(archive);
    return 1;
  }
  return 0;
}

std::optional<std::string> entryHostPath(const std::string& hostFolder, const std::string& folder,
                                         std::string_view name) {
  // A name that starts at a root or names a drive (or a stream, "x:y") is never inside the folder,
  // whatever the mapping would make of it.
  if (name.empty() || name.front() == '/' || name.front() == '\\' || name.find(':') != std::string_view::npos)
    return std::nullopt;
  // A component of dots and blanks only is "." or ".." to Windows, which trims them; here only the
  // last component is trimmed, so ".. " in the middle would be a folder of that name. Such a name
  // comes only from an archive made to mislead: refused, whatever it maps to.
  for (std::size_t start = 0; start <= name.size();) {
    const std::size_t end = std::min(name.find_first_of("\\/", start), name.size());
    const std::string_view part = name.substr(start, end - start);
    if (!part.empty() && part != "." && part != ".." && part.find_first_not_of(". ") == std::string_view::npos)
      return std::nullopt;
    start = end + 1;
  }
  if (hostFolder.empty() || hostFolder.front() != '/') return std::nullopt;
  const std::string target = os::hostPath(folder + std::string(name));
  // Strictly inside: the folder's path, a separator, and at least one more component.
  const std::string base = hostFolder == "/" ? std::string() : hostFolder;
  if (target.size() <= base.size() + 1 || target.compare(0, base.size(), base) != 0 || target[base.size()] != '/')
    return std::nullopt;
  // No component below the folder may be a symbolic link: it could point anywhere. (The stand-in
  // looks at the mapped host path itself, so it asks the host directly.)
  for (std::size_t at = base.size() + 1; at <= target.size(); ++at) {
    if (at != target.size() && target[at] != '/') continue;
    struct stat st {};
    if (::lstat(target.substr(0, at).c_str(), &st) != 0) break;  // what does not exist yet is no link
    if (S_ISLNK(st.st_mode)) return std::nullopt;
  }
  return target;
}

int unpackArchive(zip_t* archive, const std::string& folderText, const std::string& password) {
  if (!password.empty()) (void)zip_set_default_password(archive, password.c_str());
  const std::string folder = os::withFinalSeparator(folderText);
  const std::string hostFolder = os::hostPath(folder);
  if (hostFolder.empty()) {
    std::fprintf(stderr, "Zarn.Zip: the folder %s cannot be reached\n", folderText.c_str());
    return 1;
  }
  const zip_int64_t count = zip_get_num_entries(archive, 0);
  std::vector<std::string> names;
  bool sound = true;
  for (zip_int64_t i = 0; i < count; ++i) {
    const char* raw = zip_get_name(archive, static_cast<zip_uint64_t>(i), ZIP_FL_ENC_RAW);
    names.emplace_back(raw ? raw : "");
    const std::string why = refusal(archive, static_cast<zip_uint64_t>(i), hostFolder, folder, names.back());
    if (!why.empty()) {
      std::fprintf(stderr, "Zarn.Zip: %s\n", why.c_str());
      sound = false;
    }
  }
  if (!sound) {
    std::fprintf(stderr, "Zarn.Zip: nothing unpacked\n");
    return 1;
  }
  bool ok = true;
  // The unpacked files reach the disk together, once, before the exit code says they are there.
  os::SyncBatch batch;
  for (zip_int64_t i = 0; i < count; ++i) {
    const std::string& name = names[static_cast<std::size_t>(i)];
    // Checked again where it is written: the folders made for earlier entries change the mapping.
    const std::optional<std::string> target = entryHostPath(hostFolder, folder, name);
    if (!target) {
      std::fprintf(stderr, "Zarn.Zip: entry %s does not land inside the folder\n", name.c_str());
      ok = false;
      continue;
    }
    if (isFolderEntry(name)) {
      ok = os::makeFolders(folder + name) && ok;
      continue;
    }
    if (!os::makeFolders(os::folderOf(folder + name))) {
      ok = false;
      continue;
    }
    ok = unpackEntry(archive, static_cast<zip_uint64_t>(i), name, *target) && ok;
  }
  if (!batch.flush()) {
    std::fprintf(stderr, "Zarn.Zip: the unpacked files could not be written to disk: %s\n",
                 os::lastSystemError().message().c_str());
    ok = false;
  }
  return ok ? 0 : 1;
}

int unpackFile(const std::string& archivePath, const std::string& folder, const std::string& password) {
  int error = 0;
  zip_t* archive = zip_open(os::hostPath(archivePath).c_str(), ZIP_RDONLY, &error);
  if (archive == nullptr) {
    std::fprintf(stderr, "Zarn.Zip: cannot open %s (libzip error %d)\n", archivePath.c_str(), error);
    return 1;
  }
  const int result = unpackArchive(archive, folder, password);
  zip_discard(archive);
  return result;
}

}  // namespace zarnzip
