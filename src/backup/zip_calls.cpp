// The archive calls by handle, the online backup and the long names (contract in zip_calls.h).
#include "backup/zip_calls.h"

#include <zip.h>

#include <algorithm>
#include <ctime>
#include <map>
#include <mutex>
#include <sys/stat.h>

#include "backup/restore.h"
#include "backup/shared_p.h"
#include "base/text.h"
#include "base/value.h"
#include "dbf/tablefiles.h"
#include "dbf/workarea.h"
#include "frame/config_paths.h"
#include "frame/msgbox.h"
#include "gui/common_dialogs.h"
#include "os/file.h"
#include "os/path.h"
#include "os/process.h"
#include "os/winpath.h"
#include "outside/zarnzip/zip_archive.h"

namespace backup {

namespace {

// ==== 1. The handles ======================================================================================

enum class Work { Reading, Writing };

struct Handle {
  Work work = Work::Reading;
  zip_t* archive = nullptr;  // nullptr once closed
  std::string folder;        // reading: the base folder of relative targets ("" = the current folder)
};

// Guards the map and the counter. The public calls hold it for as long as they use a handle, so no
// other thread can close the archive meanwhile; openHandle and give do not lock and expect the
// caller to.
std::mutex g_mutex;
// Closed handles stay in the map so that using one again answers kZipEnded, not the kZipArgs of a
// number never given.
std::map<int, Handle> g_handles;  // every handle given, open or closed
// Numbers begin at 1 and are not used twice; resetZipHandles empties the map but leaves this
// counter as it is.
int g_lastHandle = 0;

// The handle of that work, open; else the code that tells why not.
Handle* openHandle(int number, Work work, int& code) {
  // The kind of work is checked before the state: a reading handle passed to ZIPCLOSE answers
  // kZipMode even after it was closed.
  const auto it = g_handles.find(number);
  if (it == g_handles.end()) {
    code = kZipArgs;
    return nullptr;
  }
  if (it->second.work != work) {
    code = kZipMode;
    return nullptr;
  }
  if (it->second.archive == nullptr) {
    code = kZipEnded;
    return nullptr;
  }
  code = kZipOk;
  // Points into the map, so it may be used only while the caller holds the lock.
  return &it->second;
}

int give(Work work, zip_t* archive) {
  g_handles[++g_lastHandle] = Handle{work, archive, {}};
  return g_lastHandle;
}

// The library's code for a libzip error.
int codeOf(int zipError) {
  // Several libzip errors share one code, so the way back is lost; whoever needs the exact cause
  // has to read it before this.
  switch (zipError) {
    case ZIP_ER_OK: return kZipOk;
    case ZIP_ER_NOENT:
    case ZIP_ER_OPEN:
    case ZIP_ER_EXISTS: return kZipNoFile;
    case ZIP_ER_MEMORY: return kZipNoAlloc;
    case ZIP_ER_READ: return kZipRead;
    // libzip writes a new archive to a temporary file and renames it at the end, so failures of
    // either stage count as writing.
    case ZIP_ER_WRITE:
    case ZIP_ER_TMPOPEN:
    case ZIP_ER_RENAME:
    case ZIP_ER_CLOSE: return kZipWrite;
    case ZIP_ER_SEEK: return kZipSeek;
    case ZIP_ER_NOPASSWD:
    case ZIP_ER_WRONGPASSWD: return kZipPassword;
    case ZIP_ER_COMPNOTSUPP:
    case ZIP_ER_ZLIB: return kZipFlate;
    case ZIP_ER_INVAL: return kZipArgs;
    // Whatever is not listed is reported as a damaged archive.
    default: return kZipCorrupt;
  }
}

// ==== 2. Entries ==========================================================================================

std::uint32_t windowsAttributes(zip_t* archive, zip_uint64_t index, std::string_view name) {
  const bool folder = !name.empty() && os::isPathSeparator(name.back());
  // The starting value when the archive says nothing more: 0x10 is the directory attribute and
  // 0x20 the archive one. Folder entries are known by the separator at the end of their name.
  std::uint32_t attributes = folder ? 0x10 : 0x20;
  zip_uint8_t system = 0;
  zip_uint32_t external = 0;
  if (zip_file_get_external_attributes(archive, index, 0, &system, &external) == 0) {
    // Entries made under DOS carry the attributes themselves in the low byte, which replaces the
    // starting value: 0x21 is a read-only file with the archive mark.
    if (system == ZIP_OPSYS_DOS) return external & 0xFF;
    // Unix entries keep the file mode in the upper 16 bits. A mode of 0444 has no write permission
    // for the owner, so a file becomes 0x20 | 0x01 = 0x21; a mode of 0 means none was stored and
    // adds nothing.
    if (system == ZIP_OPSYS_UNIX && (external >> 16) != 0 && ((external >> 16) & S_IWUSR) == 0) attributes |= 0x01;
  }
  return attributes;
}

std::optional<ZipItem> describe(zip_t* archive, zip_uint64_t index) {
  zip_stat_t st;
  zip_stat_init(&st);
  if (zip_stat_index(archive, index, ZIP_FL_ENC_RAW, &st) != 0 || st.name == nullptr) return std::nullopt;
  ZipItem item;
  item.number = static_cast<std::int64_t>(index);
  item.name = st.name;
  item.attributes = windowsAttributes(archive, index, item.name);
  // Without a stored time the text is left as it was; otherwise it is local time, such as
  // "04/03/2021  09:05".
  if (st.valid & ZIP_STAT_MTIME) {
    std::tm tm{};
    const std::time_t t = st.mtime;
    (void)localtime_r(&t, &tm);
    char text[48];
    (void)std::snprintf(text, sizeof text, "%02d/%02d/%d  %02d:%02d", tm.tm_mday, tm.tm_mon + 1, tm.tm_year + 1900,
                        tm.tm_hour, tm.tm_min);
    item.time = text;
  }
  // Sizes the archive does not state are given as 0.
  item.packed = (st.valid & ZIP_STAT_COMP_SIZE) ? static_cast<std::int64_t>(st.comp_size) : 0;
  item.size = (st.valid & ZIP_STAT_SIZE) ? static_cast<std::int64_t>(st.size) : 0;
  return item;
}

}  // namespace

// ==== 3. Reading ==========================================================================================

int UNZIPOPENFILE(int& handle, std::string_view archive) {
  const std::string host = os::hostPath(archive);
  // Tested before opening, so a missing file answers kZipNoFile without going through libzip.
  if (host.empty() || !os::fileExists(archive)) return kZipNoFile;
  int error = 0;
  zip_t* zip = zarnzip::openArchive(host, ZIP_RDONLY, &error);
  if (zip == nullptr) return codeOf(error);
  // Taken only once the archive is open, so a slow opening does not hold up the other handles.
  // `handle` changes on success only.
  const std::lock_guard lock(g_mutex);
  handle = give(Work::Reading, zip);
  return kZipOk;
}

std::optional<ZipItem> UNZIPGETITEM(int handle, std::int64_t index) {
  const std::lock_guard lock(g_mutex);
  int code = 0;
  Handle* h = openHandle(handle, Work::Reading, code);
  if (h == nullptr) return std::nullopt;
  const zip_int64_t count = zip_get_num_entries(h->archive, 0);
  // Index -1 asks about the archive as a whole: only `number` is filled, with the count of
  // entries. For 12 entries it is 12, and the valid indexes run from 0 to 11.
  if (index == -1) {
    ZipItem all;
    all.number = count;
    return all;
  }
  if (index < 0 || index >= count) return std::nullopt;
  return describe(h->archive, static_cast<zip_uint64_t>(index));
}

std::optional<ZipItem> UNZIPFINDITEM(int handle, std::string_view name) {
  const std::lock_guard lock(g_mutex);
  int code = 0;
  Handle* h = openHandle(handle, Work::Reading, code);
  if (h == nullptr || name.empty()) return std::nullopt;
  // Looked for with either separator, in any case, as the library finds it.
  std::string wanted(name);
  // Zip names use the forward slash, so "DATOS\X.DBF" is looked for as "DATOS/X.DBF".
  std::replace(wanted.begin(), wanted.end(), '\\', '/');
  const zip_int64_t at = zip_name_locate(h->archive, wanted.c_str(), ZIP_FL_NOCASE | ZIP_FL_ENC_RAW);
  if (at < 0) return std::nullopt;
  return describe(h->archive, static_cast<zip_uint64_t>(at));
}

int UNZIPSETBASEDIR(int handle, std::string_view folder) {
  const std::lock_guard lock(g_mutex);
  int code = 0;
  Handle* h = openHandle(handle, Work::Reading, code);
  if (h == nullptr) return code;
  // Stored without a check; it takes effect in later calls of UNZIPITEMTOFILE, and an empty text
  // goes back to the current folder.
  h->folder = std::string(folder);
  return kZipOk;
}

int UNZIPITEMTOFILE(int handle, std::string_view target, std::int64_t entry) {
  const std::lock_guard lock(g_mutex);
  int code = 0;
  Handle* h = openHandle(handle, Work::Reading, code);
  if (h == nullptr) return code;
  if (entry < 0 || entry >= zip_get_num_entries(h->archive, 0)) return kZipArgs;
  // The current folder is read at each call, so a change of folder after opening affects the
  // entries unpacked from then on.
  const std::string folder = h->folder.empty() ? os::currentDirectory() : h->folder;
  switch (zarnzip::unpackEntryTo(h->archive, static_cast<zip_uint64_t>(entry), folder, target)) {
    case zarnzip::EntryResult::Written: return kZipOk;
    case zarnzip::EntryResult::Refused: return kZipArgs;
    case zarnzip::EntryResult::Damaged: {
      // A missing or wrong password also arrives as damage; the error still held by the archive
      // tells them apart, so it is read before any other call on it.
      const int error = zip_error_code_zip(zip_get_error(h->archive));
      return error == ZIP_ER_NOPASSWD || error == ZIP_ER_WRONGPASSWD ? kZipPassword : kZipCorrupt;
    }
    case zarnzip::EntryResult::NotWritten: break;
  }
  return kZipWrite;
}

int UNZIPCLOSE(int handle) {
  const std::lock_guard lock(g_mutex);
  int code = 0;
  Handle* h = openHandle(handle, Work::Reading, code);
  if (h == nullptr) return code;
  // Nothing was changed in a reading archive, so it is dropped rather than closed with a write.
  // The null pointer marks the handle as ended.
  zip_discard(h->archive);
  h->archive = nullptr;
  return kZipOk;
}

// ==== 4. Writing ==========================================================================================

int ZIPCREATEFILE(int& handle, std::string_view archive) {
  const std::string host = os::hostPath(archive);
  const std::string folder = os::folderOf(archive);
  // A folder of that name, or a parent folder that does not exist, is refused here instead of
  // failing at ZIPCLOSE. A bare file name has no folder part and passes.
  if (host.empty() || os::folderExists(archive) || (!folder.empty() && !os::folderExists(folder))) return kZipNoFile;
  int error = 0;
  // Opened to be written whole: the file on disk is replaced only when the archive is closed.
  zip_t* zip = zarnzip::openArchive(host, ZIP_CREATE | ZIP_TRUNCATE, &error);
  if (zip == nullptr) return codeOf(error);
  const std::lock_guard lock(g_mutex);
  handle = give(Work::Writing, zip);
  return kZipOk;
}

int ZIPADDFILE(int handle, std::string_view name, std::string_view file) {
  const std::lock_guard lock(g_mutex);
  int code = 0;
  Handle* h = openHandle(handle, Work::Writing, code);
  if (h == nullptr) return code;
  // An entry that would leave the folder it is unpacked into is never written into an archive.
  std::string entry(name);
  // Turned to forward slashes before the check, so that "..\X.DBF" is judged as "../X.DBF".
  std::replace(entry.begin(), entry.end(), '\\', '/');
  if (!zarnzip::isEntryNameInside(entry) || os::isPathSeparator(entry.back())) return kZipArgs;
  const std::string host = os::hostPath(file);
  if (host.empty() || !os::fileExists(file)) return kZipNoFile;
  // Only registers the file: libzip reads its contents in ZIPCLOSE, so it must stay in place and
  // unchanged until then.
  zip_source_t* source = zip_source_file(h->archive, host.c_str(), 0, -1);
  if (source == nullptr) return codeOf(zip_error_code_zip(zip_get_error(h->archive)));
  // A name already in the archive is replaced, not added twice. On success the archive owns the
  // source, so it is freed here only when the call fails.
  if (zip_file_add(h->archive, entry.c_str(), source, ZIP_FL_OVERWRITE | ZIP_FL_ENC_RAW) < 0) {
    zip_source_free(source);
    return codeOf(zip_error_code_zip(zip_get_error(h->archive)));
  }
  return kZipOk;
}

int ZIPCLOSE(int handle) {
  const std::lock_guard lock(g_mutex);
  int code = 0;
  Handle* h = openHandle(handle, Work::Writing, code);
  if (h == nullptr) return code;
  zip_t* archive = h->archive;
  // Marked as ended before the writing starts, so the handle cannot be used again even when
  // zip_close fails.
  h->archive = nullptr;
  if (zip_close(archive) == 0) return kZipOk;
  // After a failed zip_close the archive still exists: the error is read from it first, and only
  // then is it discarded.
  code = codeOf(zip_error_code_zip(zip_get_error(archive)));
  zip_discard(archive);
  // A file that cannot be read any more is the file's fault; the rest is the archive's writing.
  return code == kZipRead || code == kZipNoFile ? code : kZipWrite;
}

// Archives still being written are dropped without reaching the disk; only ZIPCLOSE saves them.
void resetZipHandles() {
  const std::lock_guard lock(g_mutex);
  for (auto& [number, h] : g_handles)
    if (h.archive != nullptr) zip_discard(h.archive);
  g_handles.clear();
}

// ==== 5. The online backup and the long names =============================================================

void BACKUPONLINE() {
  const std::string program = kOnlineBackupProgram;
  if (os::fileExists(program)) {
    (void)os::startProgram(program, {}, false);
    return;
  }
  if (!frame::MsgYesNo(base::Value("No se encontró " + program + "\r\n" + "¿Desea localizarlo usted?"), detail::atencion())) {
    (void)frame::MsgInfo(base::Value("Acción cancelada"), base::Value("Aviso"));
    return;
  }
  // The dialog starts in the folder remembered from the last program found this way, or in My
  // Computer when there is none.
  std::string start = base::allTrim(frame::CGETCONFIGPATH(kOnlineBackupKey));
  if (start.empty()) start = gui::kMyComputerFolder;
  const std::string chosen = gui::chooseOpenFile("Nimbrel Online", "nimbrelt.exe", start);
  // A cancelled dialog or a file that is not there ends here, so the remembered folder is replaced
  // only by one where a file was found.
  if (chosen.empty() || !os::fileExists(chosen)) return;
  (void)frame::SETCONFIGPATH(kOnlineBackupKey, os::folderOf(chosen));
  (void)os::startProgram(chosen, {}, false);
}

// Gives files back the long names listed in snames.dbf: with SName "FACTUR~1.DBF" and LName
// "Facturas 2020.dbf", the first is renamed to the second. The table is erased at the end; if it
// cannot be opened, it stays and nothing is renamed.
void RESTORESNAMES(std::string_view folderText) {
  const std::string folder = os::withFinalSeparator(folderText);
  const std::string table = folder + "snames.dbf";
  if (!os::fileExists(table)) return;
  constexpr const char* alias = "QZSNAMES";
  if (!dbf::useTable(table, dbf::UseOptions{alias, true, true})) return;
  if (dbf::WorkArea* names = dbf::areaOf(alias)) {
    (void)names->setOrderNumber(0);
    for (names->goTop(); !names->eof(); names->skip()) {
      base::Value longName, shortName;
      // A missing column would be missing in every record, so the loop ends instead of skipping
      // the record.
      if (!names->fieldGet("LName", longName) || !names->fieldGet("SName", shortName)) break;
      const std::string to = base::allTrim(longName.textOr(""));
      const std::string from = base::allTrim(shortName.textOr(""));
      // Only plain names of the folder: a name read from the table may not lead out of it.
      const auto plain = [](const std::string& n) {
        // Separators and the drive colon are refused, and so are names made only of dots and
        // blanks, such as "..".
        return !n.empty() && n.find_first_of("\\/:") == std::string::npos && staysInsideFolder(n) &&
               n.find_first_not_of(". ") != std::string::npos;
      };
      if (!plain(to) || !plain(from) || !os::fileExists(folder + from)) continue;
      // As the command's rename does: a long name another file has already is left alone.
      (void)os::renameFile(folder + from, folder + to);
    }
    // Closed before eraseTable, since Windows does not normally delete a file that is still open.
    dbf::closeArea(names->number());
  }
  (void)dbf::eraseTable(table);
}

}  // namespace backup
