// Packing and unpacking archives (contract in zip_archive.h).
#include "outside/zarnzip/zip_archive.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <ctime>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

#include "base/codepage.h"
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

// One file as the data of an entry, read when the archive is written (zip_close takes the entries one
// after the other): only one file is open at a time and only libzip's small buffer of it is in
// memory, whatever the size of the files, and each file is read once. It is read through os/ like
// every file of the system, so a file that a program holds exclusively is refused, not copied half
// written. Its stat answers what a buffer's would, so the entries come out as before.
// The file is opened by the host path its folder's listing gave (hostPath), so a run of many files
// does not map every name again; when that path does not open (a name the listing could only show
// changed), the Windows path is mapped as any file routine maps it.
class FileSource {
 public:
  FileSource(std::string winPath, std::string hostPath, std::int64_t size)
      : winPath_(std::move(winPath)), hostPath_(std::move(hostPath)), size_(size), added_(std::time(nullptr)) {}

  static zip_int64_t callback(void* state, void* data, zip_uint64_t length, zip_source_cmd_t command) {
    return static_cast<FileSource*>(state)->run(data, length, command);
  }

 private:
  zip_int64_t fail(int zipError) {
    zip_error_set(&error_, zipError, errno);
    return -1;
  }

  zip_int64_t run(void* data, zip_uint64_t length, zip_source_cmd_t command) {
    switch (command) {
      case ZIP_SOURCE_OPEN:
        if (!hostPath_.empty()) file_ = os::OpenFile::openHost(hostPath_, os::AccessMode::ReadOnly, os::ShareMode::Shared);
        if (!file_) file_ = os::OpenFile::open(winPath_, os::AccessMode::ReadOnly, os::ShareMode::Shared);
        if (!file_) {
          std::fprintf(stderr, "Zarn.Zip: cannot read %s\n", winPath_.c_str());
          return fail(ZIP_ER_OPEN);
        }
        position_ = 0;
        atEnd_ = false;
        return 0;
      case ZIP_SOURCE_READ: {
        if (!file_) return fail(ZIP_ER_INTERNAL);
        if (atEnd_) return 0;
        const std::optional<std::size_t> got =
            file_->readAt(position_, static_cast<char*>(data), static_cast<std::size_t>(length));
        if (!got) {
          std::fprintf(stderr, "Zarn.Zip: cannot read %s\n", winPath_.c_str());
          return fail(ZIP_ER_READ);
        }
        position_ += static_cast<std::int64_t>(*got);
        // readAt stops short only at the end of the file: the read that would answer 0 is not made.
        atEnd_ = *got < static_cast<std::size_t>(length);
        return static_cast<zip_int64_t>(*got);
      }
      case ZIP_SOURCE_CLOSE:
        file_.reset();
        return 0;
      case ZIP_SOURCE_STAT: {
        if (length < sizeof(zip_stat_t)) return fail(ZIP_ER_INVAL);
        auto* st = static_cast<zip_stat_t*>(data);
        zip_stat_init(st);
        st->size = static_cast<zip_uint64_t>(size_);
        st->comp_size = st->size;
        st->comp_method = ZIP_CM_STORE;
        st->encryption_method = ZIP_EM_NONE;
        st->mtime = added_;
        st->valid = ZIP_STAT_SIZE | ZIP_STAT_COMP_SIZE | ZIP_STAT_COMP_METHOD | ZIP_STAT_ENCRYPTION_METHOD | ZIP_STAT_MTIME;
        return sizeof(zip_stat_t);
      }
      case ZIP_SOURCE_ERROR:
        return zip_error_to_data(&error_, data, length);
      case ZIP_SOURCE_FREE:
        zip_error_fini(&error_);
        delete this;
        return 0;
      case ZIP_SOURCE_SEEK: {
        const zip_int64_t to = zip_source_seek_compute_offset(static_cast<zip_uint64_t>(position_),
                                                              static_cast<zip_uint64_t>(size_), data, length, &error_);
        if (to < 0) return -1;
        position_ = to;
        atEnd_ = false;
        return 0;
      }
      case ZIP_SOURCE_TELL:
        return position_;
      case ZIP_SOURCE_SUPPORTS:
        return zip_source_make_command_bitmap(ZIP_SOURCE_OPEN, ZIP_SOURCE_READ, ZIP_SOURCE_CLOSE, ZIP_SOURCE_STAT,
                                              ZIP_SOURCE_ERROR, ZIP_SOURCE_FREE, ZIP_SOURCE_SEEK, ZIP_SOURCE_TELL,
                                              ZIP_SOURCE_SUPPORTS, -1);
      default:
        return fail(ZIP_ER_OPNOTSUPP);
    }
  }

  std::string winPath_;
  std::string hostPath_;  // "" when the folder had none
  std::int64_t size_;
  std::time_t added_;
  std::optional<os::OpenFile> file_;
  std::int64_t position_ = 0;
  bool atEnd_ = false;  // the last read reached the end of the file
  zip_error_t error_ = [] {
    zip_error_t e;
    zip_error_init(&e);
    return e;
  }();
};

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
EntryResult unpackEntry(zip_t* archive, zip_uint64_t index, const std::string& name, const std::string& target) {
  zip_file_t* file = zip_fopen_index(archive, index, 0);
  if (file == nullptr) {
    std::fprintf(stderr, "Zarn.Zip: cannot read entry %s: %s\n", name.c_str(), zip_strerror(archive));
    return EntryResult::Damaged;
  }
  // An entry never writes more than it declares: a forged size would otherwise let a small archive
  // fill the disk before the damage shows at its end.
  zip_stat_t st;
  zip_stat_init(&st);
  if (zip_stat_index(archive, index, 0, &st) != 0 || !(st.valid & ZIP_STAT_SIZE)) {
    zip_fclose(file);
    std::fprintf(stderr, "Zarn.Zip: entry %s declares no size\n", name.c_str());
    return EntryResult::Damaged;
  }
  const zip_uint64_t declared = st.size;
  zip_uint64_t written = 0;
  std::optional<os::SaveFile> out = os::SaveFile::openHost(target);
  bool ok = out.has_value();
  bool damaged = false;
  std::vector<char> buffer(1 << 16);
  while (ok) {
    const zip_int64_t read = zip_fread(file, buffer.data(), buffer.size());
    if (read < 0) {
      std::fprintf(stderr, "Zarn.Zip: entry %s is damaged or the password is wrong\n", name.c_str());
      ok = false;
      damaged = true;
      break;
    }
    if (read == 0) break;
    written += static_cast<zip_uint64_t>(read);
    if (written > declared) {
      std::fprintf(stderr, "Zarn.Zip: entry %s holds more than the %llu bytes it declares\n", name.c_str(),
                   static_cast<unsigned long long>(declared));
      ok = false;
      damaged = true;
      break;
    }
    ok = out->write(std::string_view(buffer.data(), static_cast<std::size_t>(read)));
  }
  zip_fclose(file);
  if (!ok) {
    if (out) out->discard();
    return damaged ? EntryResult::Damaged : EntryResult::NotWritten;
  }
  if (!out->commit()) {
    std::fprintf(stderr, "Zarn.Zip: cannot write %s\n", target.c_str());
    return EntryResult::NotWritten;
  }
  return EntryResult::Written;
}

}  // namespace

zip_t* openArchive(const std::string& hostPath, int flags, int* error) {
  static std::once_flag tablesFilled;
  std::call_once(tablesFilled, [] {
    // An archive opened from an empty buffer: enough for libzip to fill its tables.
    zip_error_t ignored;
    zip_error_init(&ignored);
    if (zip_source_t* empty = zip_source_buffer_create(nullptr, 0, 0, &ignored)) {
      if (zip_t* archive = zip_open_from_source(empty, ZIP_RDONLY, &ignored))
        zip_discard(archive);  // the source goes with it
      else
        zip_source_free(empty);
    }
    zip_error_fini(&ignored);
  });
  return zip_open(hostPath.c_str(), flags, error);
}

int packFiles(const std::string& archivePath, const std::vector<std::string>& patterns, const std::string& password) {
  // Every pattern is listed before the archive is touched: one that matches nothing is a failure of
  // the whole run, which then leaves the old archive as it was.
  struct Listed {
    std::string folder;      // the pattern's folder as written
    std::string hostFolder;  // where it maps to ("" when it does not)
    os::DirectoryEntry entry;
  };
  std::vector<Listed> files;
  bool listed = !patterns.empty();
  for (const std::string& pattern : patterns) {
    const std::vector<os::DirectoryEntry> entries = os::directory(pattern);
    if (entries.empty()) {
      std::fprintf(stderr, "Zarn.Zip: nothing matches %s\n", pattern.c_str());
      listed = false;
      continue;
    }
    const std::string folder = os::folderOf(pattern);
    const std::string hostFolder = os::hostPath(folder.empty() ? std::string(".") : folder);
    for (const os::DirectoryEntry& entry : entries) files.push_back({folder, hostFolder, entry});
  }
  if (!listed) return 1;
  int error = 0;
  zip_t* archive = openArchive(os::hostPath(archivePath), ZIP_CREATE, &error);
  if (archive == nullptr) {
    std::fprintf(stderr, "Zarn.Zip: cannot open %s (libzip error %d)\n", archivePath.c_str(), error);
    return 1;
  }
  bool ok = true;
  // In the order of the patterns and, within one, of the listing; a name met again replaces the
  // entry where it stands, as a later run over the same archive would.
  for (const auto& [folder, hostFolder, entry] : files) {
    // The listing's names are the host names in Windows-1252: back in the host's form they name the file.
    std::string host = hostFolder.empty() ? std::string() : hostFolder + "/" + base::ansiToUtf8(entry.name);
    auto data = std::make_unique<FileSource>(folder + entry.name, std::move(host), entry.size);
    zip_source_t* source = zip_source_function(archive, &FileSource::callback, data.get());
    if (source) (void)data.release();  // the source frees it
    const zip_int64_t index =
        source ? zip_file_add(archive, entry.name.c_str(), source, ZIP_FL_OVERWRITE | ZIP_FL_ENC_RAW) : -1;
    if (index < 0) {
      if (source) zip_source_free(source);
      std::fprintf(stderr, "Zarn.Zip: cannot add %s: %s\n", entry.name.c_str(), zip_strerror(archive));
      ok = false;
      break;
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
  // The files are read here; one that cannot be read fails the close, which then writes nothing.
  if (zip_close(archive) != 0) {
    std::fprintf(stderr, "Zarn.Zip: cannot write %s: %s\n", archivePath.c_str(), zip_strerror(archive));
    zip_discard(archive);
    return 1;
  }
  return 0;
}

int packFiles(const std::string& archivePath, const std::string& files, const std::string& password) {
  return packFiles(archivePath, std::vector<std::string>{files}, password);
}

namespace {

// What every entry name must be, before it is mapped: see entryHostPath.
bool plainEntryName(std::string_view name) {
  // A name that starts at a root or names a drive (or a stream, "x:y") is never inside the folder,
  // whatever the mapping would make of it.
  if (name.empty() || name.front() == '/' || name.front() == '\\' || name.find(':') != std::string_view::npos)
    return false;
  // A component of dots and blanks only is "." or ".." to Windows, which trims them; here only the
  // last component is trimmed, so ".. " in the middle would be a folder of that name. Such a name
  // comes only from an archive made to mislead: refused, whatever it maps to.
  for (std::size_t start = 0; start <= name.size();) {
    const std::size_t end = std::min(name.find_first_of("\\/", start), name.size());
    const std::string_view part = name.substr(start, end - start);
    if (!part.empty() && part != "." && part != ".." && part.find_first_not_of(". ") == std::string_view::npos)
      return false;
    start = end + 1;
  }
  return true;
}

}  // namespace

bool isEntryNameInside(std::string_view name) {
  if (!plainEntryName(name)) return false;
  // ".." climbs and "." stays: a name inside the folder never climbs above it and ends below it.
  int depth = 0;
  for (std::size_t start = 0; start <= name.size();) {
    const std::size_t end = std::min(name.find_first_of("\\/", start), name.size());
    const std::string_view part = name.substr(start, end - start);
    if (part == "..") --depth;
    else if (!part.empty() && part != ".") ++depth;
    if (depth < 0) return false;
    start = end + 1;
  }
  return depth > 0;
}

std::optional<std::string> entryHostPath(const std::string& hostFolder, const std::string& folder,
                                         std::string_view name) {
  if (!plainEntryName(name)) return std::nullopt;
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
    ok = unpackEntry(archive, static_cast<zip_uint64_t>(i), name, *target) == EntryResult::Written && ok;
  }
  if (!batch.flush()) {
    std::fprintf(stderr, "Zarn.Zip: the unpacked files could not be written to disk: %s\n",
                 os::lastSystemError().message().c_str());
    ok = false;
  }
  return ok ? 0 : 1;
}

EntryResult unpackEntryTo(zip_t* archive, zip_uint64_t index, const std::string& folderText, std::string_view name) {
  const std::string folder = os::withFinalSeparator(folderText);
  const std::string hostFolder = os::hostPath(folder);
  if (hostFolder.empty() || !refusal(archive, index, hostFolder, folder, name).empty()) return EntryResult::Refused;
  const std::optional<std::string> target = entryHostPath(hostFolder, folder, name);
  if (!target) return EntryResult::Refused;
  if (isFolderEntry(name)) return os::makeFolders(folder + std::string(name)) ? EntryResult::Written : EntryResult::NotWritten;
  if (!os::makeFolders(os::folderOf(folder + std::string(name)))) return EntryResult::NotWritten;
  return unpackEntry(archive, index, std::string(name), *target);
}

int unpackFile(const std::string& archivePath, const std::string& folder, const std::string& password) {
  int error = 0;
  zip_t* archive = openArchive(os::hostPath(archivePath), ZIP_RDONLY, &error);
  if (archive == nullptr) {
    std::fprintf(stderr, "Zarn.Zip: cannot open %s (libzip error %d)\n", archivePath.c_str(), error);
    return 1;
  }
  const int result = unpackArchive(archive, folder, password);
  zip_discard(archive);
  return result;
}

}  // namespace zarnzip
