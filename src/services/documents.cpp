// Documents attached to records (contract in documents.h).
//
// Sections: module state and folders; names and files; the set; repair; documents of a record;
// the transaction.
#include "services/documents.h"

#include <algorithm>
#include <functional>

#include "base/text.h"
#include "dbf/tablefiles.h"
#include "dbf/workarea.h"
#include "frame/folders.h"
#include "frame/msgbox.h"
#include "frame/netuse.h"
#include "frame/table_routines.h"
#include "frame/views.h"
#include "os/directory.h"
#include "os/error.h"
#include "os/file.h"
#include "os/file_mode.h"
#include "os/path.h"
#include "os/process.h"
#include "os/share.h"
#include "os/winpath.h"

namespace services {

namespace {

// ================================================================================================
// Module state and folders
// ================================================================================================

const std::vector<std::string> kDefaultAliases = {"gestdoc", "gdoctipo", "TGD"};
// Code reaches these lists by position: 0 is the documents table, 1 the types, 2 the scratch
// table. After a successful open the names here are replaced by the aliases the view really got.
const std::vector<std::string> kDefaultTargetAliases = {"gestdoc", "gdoctipo", "TGDT"};

// One instance serves the whole module. LCLOSEGESTDOCFILES puts it back to these defaults, keeping
// only targetAliases, targetView and targetOpen, so folders and the transactional switch must be
// set again before the next open.
struct DocumentsState {
  std::optional<std::string> images;        // CPATHGESTDOC; nullopt = the default
  std::optional<std::string> imagesTarget;  // CPATHGESTDOCTARGET
  std::optional<std::string> tables;        // CPATHGESTDOC_DBF
  std::optional<std::string> tablesTarget;  // CPATHGESTDOC_DBF_TARGET
  bool transactional = false;               // LGDTRANSACTIONAL
  bool open = false;
  bool targetOpen = false;
  int view = 0;                             // the set's view, 0 while closed
  int targetView = 0;
  std::vector<std::string> aliases = kDefaultAliases;
  std::vector<std::string> targetAliases = kDefaultTargetAliases;
  // Equals aliases[0] outside a transaction and aliases[2] once GD_BEGINTRANSACTION has run;
  // attachDocument and LDELENTRYFROMGESTDOC work on whichever table it names.
  std::string current = "gestdoc";          // the current documents alias
  // Filled by LDELENTRYFROMGESTDOC while the transactional switch is on. GD_CLOSETRANSACTION
  // erases these files; a rollback just empties the list, which leaves them on disk.
  std::vector<std::string> toErase;         // files of entries deleted in the open transaction
  // Turns a later GD_CLOSETRANSACTION into a rollback. A new begin or a successful commit clears
  // it.
  bool commitRefused = false;               // the transaction's last commit changed nothing
};

// The object is built on the first call and lives until exit. Resets assign into it, so a
// reference taken before a reset stays valid and sees the new values.
DocumentsState& documentsState() {
  static DocumentsState s;
  return s;
}

// While null, openDocument starts xdg-open instead.
bool (*g_opener)(const std::string&) = nullptr;

// The result ends in a separator, so callers may append a file or folder name directly.
std::string dataFolder() {
  const std::string dbf = frame::CPATHDBF();
  return dbf.empty() ? std::string(".\\") : os::withFinalSeparator(dbf);
}

// Puts the caller's current work area back when it goes.
class AreaGuard {
 public:
  // Remembers only the area's number. Record position and order inside that area are not restored,
  // so code that moves them must save them itself.
  AreaGuard() : area_(dbf::currentAreaNumber()) {}
  ~AreaGuard() { (void)dbf::selectArea(area_); }
  AreaGuard(const AreaGuard&) = delete;
  AreaGuard& operator=(const AreaGuard&) = delete;

 private:
  int area_;
};

// A missing field and a value that is not text both read as an empty string, so callers can
// compare the result without a check of their own.
std::string field(dbf::WorkArea& area, std::string_view name) {
  base::Value v;
  return area.fieldGet(name, v) && v.isText() ? v.text() : std::string();
}

// Table fields come padded to their width while callers pass identifiers of any length, so padding
// must not count in the comparison.
bool sameId(std::string_view a, std::string_view b) { return base::trim(a) == base::trim(b); }

// The record numbers of cId's entries in an area, read before anything moves: through the
// identifier tag, sought by the whole padded key, where the table has it; else record by record.
std::vector<std::uint32_t> entriesOf(dbf::WorkArea& area, std::string_view cId) {
  // Callers change identifiers or delete rows as they go, which could disturb a walk along the
  // index; a finished list of record numbers is not affected. Deleted rows are left out, and the
  // area's order and record are put back at the end.
  std::vector<std::uint32_t> found;
  const std::uint32_t saved = area.recNo();
  const int order = area.orderNumber();
  const int byId = area.orderNumberOf("IDX_IDDOC");
  if (byId > 0 && area.setOrderNumber(byId)) {
    // Padding to the full width stops a short identifier from matching a longer one that starts
    // the same way: "12" is sought as "12" plus blanks, so it does not land on "123".
    const base::Value key(base::padR(base::trim(cId), kDocIdWidth));
    for (bool more = area.seek(key, false); more && !area.eof(); more = area.skip(1)) {
      // In tag order equal identifiers stand together, so the first different one ends the walk.
      if (!sameId(field(area, "IDDOC"), cId)) break;
      if (!area.deleted()) found.push_back(area.recNo());
    }
  } else {
    // Without the tag, matching rows may lie anywhere, so a different identifier is no reason to
    // stop and the walk runs to the end.
    for (bool more = area.goTop(); more && !area.eof(); more = area.skip(1))
      if (!area.deleted() && sameId(field(area, "IDDOC"), cId)) found.push_back(area.recNo());
  }
  (void)area.setOrderNumber(order);
  (void)area.goTo(saved);
  return found;
}

// One row of the documents' structure, carried in memory.
struct DocumentRow {
  // The order of these members matters: readRow and attachDocument fill them by position.
  std::string type, id, name, description, flag;
};

DocumentRow readRow(dbf::WorkArea& area) {
  return {field(area, "TIPODOC"), field(area, "IDDOC"), field(area, "DOCNAME"), field(area, "DESCRIP"),
          field(area, "FLAG")};
}

// Writes the row's fields into the current record.
bool putRow(dbf::WorkArea& area, const DocumentRow& row) {
  // Stops at the first field that is refused, leaving the earlier ones written, so a caller that
  // gets false has a partly filled record on its hands.
  return area.fieldPut("TIPODOC", base::Value(row.type)) && area.fieldPut("IDDOC", base::Value(row.id)) &&
         area.fieldPut("DOCNAME", base::Value(row.name)) && area.fieldPut("DESCRIP", base::Value(row.description)) &&
         area.fieldPut("FLAG", base::Value(row.flag));
}

bool appendRow(dbf::WorkArea& area, const DocumentRow& row) {
  if (!area.append()) return false;
  // The commit and the unlock run even when a field was refused, so the new record does not stay
  // locked; the answer is true only if both writing and commit succeeded.
  const bool written = putRow(area, row);
  const bool committed = area.commit();
  (void)area.unlock();
  return written && committed;
}

// Runs change on the record under its lock; false (nothing changed) when the lock is refused.
bool underLock(dbf::WorkArea& area, std::uint32_t recno, const std::function<bool()>& change) {
  // The area is left on recno afterwards. Callers that care about the position restore it
  // themselves.
  if (!area.goTo(recno) || !area.rLock(recno)) return false;
  const bool changed = change();
  // Commit comes before unlock, so the change is written out before another user can take the
  // record.
  const bool committed = area.commit();
  (void)area.unlock();
  return changed && committed;
}

// This is the permanent documents table even during a transaction, when the current alias points
// at the scratch table. It is looked up by alias at each call, and callers check for null.
dbf::WorkArea* documentsArea() { return dbf::areaOf(documentsState().aliases[0]); }
dbf::WorkArea* scratchArea() { return dbf::areaOf(documentsState().aliases[2]); }

const std::vector<dbf::FieldSpec>& documentsStructure() {
  // Static because CREATEGDOCFILES keeps references to this list and to the one in typesStructure.
  static const std::vector<dbf::FieldSpec> fields = {
      {"TIPODOC", 'C', 3, 0}, {"IDDOC", 'C', kDocIdWidth, 0}, {"DOCNAME", 'C', kDocNameWidth, 0},
      {"DESCRIP", 'C', 255, 0}, {"FLAG", 'C', 1, 0}};
  return fields;
}

const std::vector<dbf::FieldSpec>& typesStructure() {
  static const std::vector<dbf::FieldSpec> fields = {{"TIPODOC", 'C', 3, 0}, {"DESCRIP", 'C', 255, 0}};
  return fields;
}

// Works on the current work area, which withTableAlone has just selected. openSet and
// LRENAMEDOCUMENT select the identifier tag by number, as order 2, so adding or moving a tag here
// can change which one they get.
bool buildDocumentTags() {
  return frame::LIB_INDEXDATA("IDX_TIPO", "TIPODOC") && frame::LIB_INDEXDATA("IDX_IDDOC", "IDDOC") &&
         frame::LIB_INDEXDATA("IDX_DOC", "DOCNAME");
}
bool buildTypeTags() { return frame::LIB_INDEXDATA("IDX_TIPO", "TIPODOC"); }

// Opens a table of the documents alone under a private alias, runs work on it and closes it.
bool withTableAlone(const std::string& path, const std::function<bool(dbf::WorkArea&)>& work) {
  // Declared first so that it goes last: the table is closed before the caller's area is selected
  // again, and the early return is covered too.
  AreaGuard guard;
  if (!frame::LNETUSE(path, true, 1, "GDALONE")) return false;
  dbf::WorkArea* area = dbf::currentArea();
  // The table is closed whether the work succeeded or not, so the private alias is free for the
  // next call.
  const bool done = area != nullptr && work(*area);
  (void)dbf::closeCurrentArea();
  return done;
}

// Erases a document file by its entry's name, wherever the full name is.
void eraseDocumentFile(std::string_view cDocName, std::string_view cFolder) {
  if (std::optional<std::string> path = documentFilePath(cDocName, cFolder)) (void)os::eraseFile(*path);
}

// Clears the "L" flag of every entry of gestdoc (entries another user holds keep it).
void clearMovedFlags() {
  // The "L" flag is set by LRENAMEDOCUMENT and has a meaning only until the set closes. Record
  // numbers are gathered first because underLock moves the area's current record.
  dbf::WorkArea* area = documentsArea();
  if (!area) return;
  std::vector<std::uint32_t> flagged;
  for (bool more = area->goTop(); more && !area->eof(); more = area->skip(1))
    if (field(*area, "FLAG") == "L") flagged.push_back(area->recNo());
  for (std::uint32_t recno : flagged)
    (void)underLock(*area, recno, [area] { return area->fieldPut("FLAG", base::Value("")); });
}

}  // namespace

std::string CPATHGESTDOC() { return documentsState().images.value_or(dataFolder() + "Images\\"); }
std::string CPATHGESTDOC(std::string_view cPath) {
  documentsState().images = std::string(cPath);
  return CPATHGESTDOC();
}
// Until a target folder is set this follows CPATHGESTDOC, so a cross copy made without one stays
// in the same folder.
std::string CPATHGESTDOCTARGET() { return documentsState().imagesTarget.value_or(CPATHGESTDOC()); }
std::string CPATHGESTDOCTARGET(std::string_view cPath) {
  documentsState().imagesTarget = std::string(cPath);
  return CPATHGESTDOCTARGET();
}
std::string CPATHGESTDOC_DBF() { return documentsState().tables.value_or(dataFolder()); }
std::string CPATHGESTDOC_DBF(std::string_view cPath) {
  documentsState().tables = std::string(cPath);
  return CPATHGESTDOC_DBF();
}
std::string CPATHGESTDOC_DBF_TARGET() { return documentsState().tablesTarget.value_or(CPATHGESTDOC_DBF() + "Images\\"); }
std::string CPATHGESTDOC_DBF_TARGET(std::string_view cPath) {
  documentsState().tablesTarget = std::string(cPath);
  documentsState().imagesTarget = std::string(cPath) + "Images\\";
  return CPATHGESTDOC_DBF_TARGET();
}
bool LGDTRANSACTIONAL() { return documentsState().transactional; }
bool LGDTRANSACTIONAL(bool lValue) { return documentsState().transactional = lValue; }

std::vector<std::string> _AGESTDOCDBFS() { return documentsState().aliases; }
// A list that does not hold exactly three names is ignored without notice, because positions 0 and
// 2 are read elsewhere without a check.
void _AGESTDOCDBFS(const std::vector<std::string>& aAliases) {
  if (aAliases.size() == 3) documentsState().aliases = aAliases;
}
std::vector<std::string> _AGESTDOCDBFS_TARGET() { return documentsState().targetAliases; }
void _AGESTDOCDBFS_TARGET(const std::vector<std::string>& aAliases) {
  if (aAliases.size() == 3) documentsState().targetAliases = aAliases;
}
std::string currentDocumentsAlias() { return documentsState().current; }

// A snapshot of eleven items whose positions are what callers go by, so a new item belongs at the
// end. Folders come through their getters and therefore show the default in force where none was
// set. The view numbers and commitRefused are not included.
base::Value _GD_STATICS() {
  const DocumentsState& s = documentsState();
  auto list = [](const std::vector<std::string>& items) {
    base::Array a;
    for (const std::string& i : items) a.push_back(base::Value(i));
    return base::Value::makeArray(std::move(a));
  };
  return base::Value::makeArray({base::Value(CPATHGESTDOC()), base::Value(CPATHGESTDOCTARGET()),
                                 base::Value(CPATHGESTDOC_DBF()), base::Value(CPATHGESTDOC_DBF_TARGET()),
                                 base::Value(s.transactional), base::Value(s.current), base::Value(s.open),
                                 base::Value(s.targetOpen), list(s.aliases), list(s.targetAliases),
                                 list(s.toErase)});
}

// Closes nothing: the numbers of views still open are forgotten with the rest, so the sets should
// be closed before this is called.
void resetDocuments() {
  documentsState() = DocumentsState{};
  g_opener = nullptr;
}

// ================================================================================================
// Names and files
// ================================================================================================

long documentNumberOf(std::string_view cName) {
  // The length is tested first, so the prefix is really two characters. The prefix may be in
  // either case, and a foreign name gives 0, a number documentFileName refuses to use.
  if (cName.size() < 2 || base::upper(cName.substr(0, 2)) != "GD") return 0;
  const std::string six = base::subStr(cName, 3, 6);
  // Val(): leading blanks, then the digits of the whole part.
  std::size_t i = 0;
  while (i < six.size() && six[i] == ' ') ++i;
  long n = 0;
  // Stops at the first character that is not a digit, which lets both name shapes through:
  // "GD000042.PDF" yields "000042" and 42, while "GD00042.JPEG" yields "00042." and also 42. Six
  // characters at most keep n below one million.
  for (; i < six.size() && base::isDigitChar(six[i]); ++i) n = n * 10 + (six[i] - '0');
  return n;
}

std::optional<std::string> documentFileName(long nNumber, std::string_view cExt) {
  // "GD" + digits + "." + extension within DOCNAME's 12 characters.
  if (cExt.size() > 4 || nNumber < 1) return std::nullopt;
  // A three letter extension leaves six digits (2 + 6 + 1 + 3 = 12) and a four letter one only
  // five (2 + 5 + 1 + 4 = 12). Number 42 becomes GD000042.PDF or GD00042.JPEG.
  const int digits = cExt.size() == 4 ? 5 : 6;
  const std::string number = std::to_string(nNumber);
  // A number too long for its digits gets no name rather than a shortened one: 100000 fits with
  // PDF but not with JPEG.
  if (static_cast<int>(number.size()) > digits) return std::nullopt;
  std::string name = "GD" + base::padL(number, digits, '0');
  if (!cExt.empty()) name += "." + std::string(cExt);
  return name;
}

// Numbers are compared across extensions, so GD000007.PDF and GD00012.JPEG in the folder give
// GD000013. An empty folder gives GD000001. The name has no extension and nothing is reserved;
// reserveDocumentFile does that.
std::string CGETNEXTGESTDOCFILENAME(std::string_view cFolder) {
  const std::string folder = os::withFinalSeparator(cFolder.empty() ? CPATHGESTDOC() : std::string(cFolder));
  long highest = 0;
  for (const os::DirectoryEntry& e : os::directory(folder + "GD*.*")) highest = std::max(highest, documentNumberOf(e.name));
  return "GD" + base::padL(std::to_string(highest + 1), 6, '0');
}

// Leaves an empty file on disk that holds the name. The caller must copy over it, or erase it when
// the copy fails. The extension is given without its dot.
std::optional<std::string> reserveDocumentFile(std::string_view cFolder, std::string_view cExt) {
  const std::string folder = os::withFinalSeparator(cFolder);
  long number = documentNumberOf(CGETNEXTGESTDOCFILENAME(folder));
  // Another user may create the same name between our look and our create: the exclusive create
  // tells, and the next number is tried.
  constexpr int kTries = 1000;
  for (int i = 0; i < kTries; ++i, ++number) {
    const std::optional<std::string> name = documentFileName(number, cExt);
    // Counting upwards can run out of digits for this extension, and no later number would fit
    // either.
    if (!name) return std::nullopt;
    std::optional<os::OpenFile> file =
        os::OpenFile::open(folder + *name, os::AccessMode::ReadWrite, os::ShareMode::Shared, os::CreateKind::CreateNew);
    if (file) {
      if (!file->close()) return std::nullopt;
      return name;
    }
    // Error 80 is the one that leads on to the next number. Any other failure, such as a folder
    // that cannot be written, would only repeat itself, so the search ends here.
    if (os::lastError() != 80) return std::nullopt;
  }
  return std::nullopt;
}

std::optional<std::string> documentFilePath(std::string_view cDocName, std::string_view cFolder) {
  const std::string name = base::allTrim(cDocName);
  // The name is joined to the folder and also used in a search pattern below. A wildcard would
  // match other documents' files, and a separator would lead out of the folder.
  if (name.empty() || name.find_first_of("*?\\/") != std::string::npos) return std::nullopt;
  const std::string folder = os::withFinalSeparator(cFolder);
  // The exact name wins. Only when it is absent and fills all 12 characters is a longer file
  // tried: the entry "GD000042.JPE" finds "GD000042.JPEG". A shorter entry was not cut, so it has
  // no second chance.
  if (os::fileExists(folder + name)) return folder + name;
  // Entries written before names were made to fit hold the first 12 characters of a longer name.
  if (name.size() == static_cast<std::size_t>(kDocNameWidth))
    for (const os::DirectoryEntry& e : os::directory(folder + name + "*"))
      if (e.name.size() > name.size() && base::upper(e.name.substr(0, name.size())) == base::upper(name))
        return folder + e.name;
  return std::nullopt;
}

// Turns the name into the host's path and back into the full system form; a name with no host path
// is returned as it came.
std::string GETFULLPATHNAMEOFDOCUMENT(std::string_view cName) {
  const std::string host = os::hostPath(cName);
  return host.empty() ? std::string(cName) : os::systemPath(host);
}

// Answers 0 for success and an error code otherwise, with 1 standing in when the failed copy left
// no code, so a failure cannot read as success. The copy is made writable even if its source was
// read-only, and failing to do so does not fail the copy.
int GD_QZCOPYFILE(std::string_view cFrom, std::string_view cTo) {
  if (!os::copyFile(cFrom, cTo, true)) return os::lastError() != 0 ? os::lastError() : 1;
  (void)os::setReadOnly(cTo, false);
  return 0;
}

bool GD_SETCURRENTDIRECTORY(std::string_view cFolder) { return os::setCurrentDirectory(cFolder); }

bool GD_CREATEDIRECTORYIFNOTEXIST(std::string_view cPath) {
  if (os::folderExists(cPath)) return true;
  return os::makeFolders(cPath);
}

// The file's existence is tested first, since the later checks look at the file itself. The four
// character limit on extensions is the one documentFileName applies, so the user gets a precise
// message instead of a failed reservation.
AttachRefusalKind attachRefusal(std::string_view cFile) {
  if (!os::fileExists(cFile)) return AttachRefusalKind::Missing;
  const std::string ext = base::upper(os::extensionOf(cFile));
  if (ext == "COM" || ext == "EXE" || ext == "BAT" || ext == "PIF") return AttachRefusalKind::Executable;
  // The extension alone let a program in under another name.
  if (os::hasExecuteBit(cFile)) return AttachRefusalKind::Executable;
  if (ext.size() > 4) return AttachRefusalKind::LongExtension;
  return AttachRefusalKind::None;
}

// The file is copied before the entry is added, so an entry never appears without its file; each
// later failure erases the copy again. The answer is the new document name, or nullopt when
// nothing was attached.
std::optional<std::string> attachDocument(std::string_view cId, std::string_view cFile, std::string_view cType,
                                          std::string_view cDescription) {
  switch (attachRefusal(cFile)) {
    case AttachRefusalKind::None:
      break;
    case AttachRefusalKind::Missing:
      frame::MsgStop(base::Value("No se encuentra el archivo " + std::string(cFile)), base::Value(" Atención, Error"));
      return std::nullopt;
    case AttachRefusalKind::Executable:
      frame::MsgStop(base::Value(kExecutableText), base::Value(kExecutableTitle));
      return std::nullopt;
    case AttachRefusalKind::LongExtension:
      frame::MsgStop(base::Value("La extensión del archivo " + std::string(cFile) +
                                 " tiene más de cuatro caracteres; no cabe en el nombre del documento."),
                     base::Value(" Atención, Error"));
      return std::nullopt;
  }
  // During a transaction this is the scratch table, so the entry stays out of the documents table
  // until the commit. The file itself goes into the image folder at once.
  dbf::WorkArea* area = dbf::areaOf(currentDocumentsAlias());
  if (!documentsState().open || area == nullptr) return std::nullopt;
  const std::string folder = os::withFinalSeparator(CPATHGESTDOC());
  std::optional<std::string> name;
  if (GD_CREATEDIRECTORYIFNOTEXIST(folder)) name = reserveDocumentFile(folder, os::extensionOf(cFile));
  // The name is empty when the folder could not be made or no name could be reserved. With a name
  // but a failed copy, the reserved file has to go.
  if (!name || GD_QZCOPYFILE(cFile, folder + *name) != 0) {
    if (name) (void)os::eraseFile(folder + *name);
    frame::MsgStop(base::Value("No se pudo copiar el archivo " + std::string(cFile) + " a la carpeta " + folder),
                   base::Value(" Atención, Error"));
    return std::nullopt;
  }
  // The "N" flag marks files a rollback has to erase; addedFiles looks for it. Rows copied in by
  // GD_BEGINTRANSACTION belong to entries that existed before.
  const bool inTransaction = currentDocumentsAlias() != documentsState().aliases[0];
  if (!appendRow(*area, {std::string(cType), std::string(cId), *name, std::string(cDescription), inTransaction ? "N" : ""})) {
    (void)os::eraseFile(folder + *name);
    frame::MsgStop(base::Value("No se pudo añadir el documento."), base::Value(" Atención, Error"));
    return std::nullopt;
  }
  return name;
}

void setDocumentOpener(bool (*opener)(const std::string& hostPath)) { g_opener = opener; }

// True means that a program was started or the opener agreed. It fails when the entry has no file
// or its path has no host form.
bool openDocument(std::string_view cDocName) {
  const std::optional<std::string> path = documentFilePath(cDocName, CPATHGESTDOC());
  if (!path) return false;
  const std::string host = os::hostPath(*path);
  if (host.empty()) return false;
  if (g_opener) return g_opener(host);
  return os::startProgram("xdg-open", {host}, false).has_value();
}

// ================================================================================================
// The set
// ================================================================================================

bool CREATEGDOCFILES(std::string_view cFolder) {
  // Existing tables are kept as they are; only absent ones are created. The image folder is
  // ensured on each call, even when both tables were there.
  const std::string folder = os::withFinalSeparator(cFolder.empty() ? CPATHGESTDOC_DBF() : std::string(cFolder));
  bool created = false;
  const struct {
    const char* name;
    const std::vector<dbf::FieldSpec>& fields;
    bool (*tags)();
  } tables[] = {{"gestdoc", documentsStructure(), &buildDocumentTags}, {"gdoctipo", typesStructure(), &buildTypeTags}};
  for (const auto& t : tables) {
    const std::string path = folder + t.name;
    // An index file without its table can only describe rows that are gone, so it is removed
    // before the new table is made.
    if (os::fileExists(path + ".DBF")) continue;
    (void)os::eraseFile(path + ".CDX");
    if (!dbf::createTable(path + ".DBF", t.fields)) return false;
    created = true;
  }
  // One new table is enough to have the tags of both built. Each table is opened alone for this,
  // so it must not be in use at that moment.
  if (created)
    for (const auto& t : tables)
      if (!withTableAlone(folder + t.name, [&](dbf::WorkArea&) { return t.tags(); })) return false;
  return GD_CREATEDIRECTORYIFNOTEXIST(CPATHGESTDOC());
}

namespace {

// Opens documents, types and a scratch table from the table folder as one view; 0 when it fails.
int openSet(const std::string& tables, bool exclusive, const std::string& scratchName, bool keepScratch,
            std::vector<std::string>& aliases) {
  const std::string mode = exclusive ? "EXCLUSIVE" : "";
  std::vector<std::string> opened;
  // The order of these calls fixes the positions in the alias list, which the rest of the module
  // relies on: documents, types, scratch.
  if (!frame::VIEWBEGIN() || !frame::VIEWADD("gestdoc", nullptr, {"gestdoc"}, mode, false, false, tables) ||
      !frame::VIEWADD("gdoctipo", nullptr, {"gdoctipo"}, mode, false, false, tables) ||
      !frame::VIEWADDTEMP(scratchName, nullptr, "1", keepScratch, {"TIPODOC", "IDDOC", "DOCNAME"}))
    return 0;
  const int view = frame::NOPENVIEW(&opened);
  // The size is checked because the three positions are read right below. On failure the caller's
  // alias list is left as it was.
  if (view == 0 || opened.size() != 3) return 0;
  aliases = opened;
  dbf::WorkArea* docs = dbf::areaOf(opened[0]);
  dbf::WorkArea* types = dbf::areaOf(opened[1]);
  dbf::WorkArea* scratch = dbf::areaOf(opened[2]);
  // Order 2 is the identifier tag built by buildDocumentTags; order 1 of the types table is its
  // only tag.
  if (docs) (void)docs->setOrderNumber(2);
  if (types) (void)types->setOrderNumber(1);
  if (scratch) {
    // Rows a crashed session left behind would pass for a transaction of the same record.
    (void)scratch->zap();
    (void)scratch->setOrderNumber(1);
  }
  return view;
}

}  // namespace

bool LOPENGESTDOCFILES(bool lExclusive) {
  DocumentsState& s = documentsState();
  // A set already open is kept as it is, so lExclusive has no effect on a second call.
  if (s.open) return true;
  AreaGuard guard;
  // Must come before openSet, which expects both tables to exist.
  if (!CREATEGDOCFILES()) return false;
  s.view = openSet(os::withFinalSeparator(CPATHGESTDOC_DBF()), lExclusive, "TGD", true, s.aliases);
  s.open = s.view != 0;
  // Taken after openSet because the documents table may have been opened under another alias than
  // the default.
  s.current = s.aliases[0];
  return s.open;
}

// Unlike the main set, the target's tables are not created here: they must already exist in the
// target table folder. The target may be open with or without the main set.
bool LOPENGESTDOCFILES_TARGET() {
  DocumentsState& s = documentsState();
  if (s.targetOpen) return true;
  AreaGuard guard;
  s.targetView = openSet(os::withFinalSeparator(CPATHGESTDOC_DBF_TARGET()), false, "TGDT", false, s.targetAliases);
  s.targetOpen = s.targetView != 0;
  return s.targetOpen;
}

// Also ends a transaction without touching any file, and answers true when nothing was open. The
// folder settings, the target's included, return to their defaults.
bool LCLOSEGESTDOCFILES() {
  DocumentsState& s = documentsState();
  if (s.open) {
    AreaGuard guard;
    // Needs the table still open, so it must run before the view is closed.
    clearMovedFlags();
    (void)frame::RESTOREVIEW(s.view);
    // Copied out by value because the assignment below overwrites the object that s refers to.
    const std::vector<std::string> targetAliases = s.targetAliases;
    const int targetView = s.targetView;
    const bool targetOpen = s.targetOpen;
    s = DocumentsState{};
    // The target set has its own life.
    s.targetAliases = targetAliases;
    s.targetView = targetView;
    s.targetOpen = targetOpen;
  }
  return !s.open;
}

// The state is reset even when the set was not open, which also drops aliases given through
// _AGESTDOCDBFS_TARGET.
bool LCLOSEGESTDOCFILES_TARGET() {
  DocumentsState& s = documentsState();
  if (s.targetOpen) {
    AreaGuard guard;
    (void)frame::RESTOREVIEW(s.targetView);
  }
  s.targetOpen = false;
  s.targetView = 0;
  s.targetAliases = kDefaultTargetAliases;
  return true;
}

bool ISGESTDOCOPENED() { return documentsState().open; }
bool ISGESTDOCTARGETOPENED() { return documentsState().targetOpen; }

// ================================================================================================
// Repair
// ================================================================================================

std::string unreachableImagesText(std::string_view folder) {
  return "No se puede acceder a la carpeta de imágenes " + std::string(folder) +
         ". Sin ella no se sabe qué documentos existen: la reparación se ha cancelado.";
}

// Both tables are opened alone, so the set should be closed first. The types table is touched only
// after the documents table succeeded, and any failure answers false.
bool reindexDocuments(ReindexProgress* progress) {
  const std::string images = os::withFinalSeparator(CPATHGESTDOC());
  // Every entry's file would look missing, and the repair would empty the table.
  if (!os::folderExists(images)) {
    frame::MsgStop(base::Value(unreachableImagesText(images)), base::Value("Atención"));
    return false;
  }
  const std::string tables = os::withFinalSeparator(CPATHGESTDOC_DBF());
  (void)os::eraseFile(tables + "gestdoc.cdx");
  (void)os::eraseFile(tables + "gdoctipo.CDX");
  (void)frame::CHECKMDX(tables + "gestdoc");
  (void)frame::CHECKMDX(tables + "gdoctipo");
  const bool documents = withTableAlone(tables + "gestdoc", [&](dbf::WorkArea& area) {
    if (progress) progress->step(1);
    for (bool more = area.goTop(); more && !area.eof(); more = area.skip(1)) {
      // The same lookup that opens documents decides here, so an entry holding the first 12
      // characters of a longer file name counts as present.
      if (area.deleted() || documentFilePath(field(area, "DOCNAME"), images)) continue;
      // A refused deletion stops the repair before the pack, so the rows marked so far are not yet
      // removed for good.
      if (!area.deleteRecord()) return false;
    }
    // Packing renumbers the records, so the tags are built after it.
    return area.pack() && buildDocumentTags();
  });
  if (!documents) return false;
  return withTableAlone(tables + "gdoctipo", [&](dbf::WorkArea& area) {
    if (progress) progress->step(2);
    return area.pack() && buildTypeTags();
  });
}

// ================================================================================================
// Documents of a record
// ================================================================================================

bool LDELENTRYFROMGESTDOC(frame::BrowseLink* oBrowse, bool lAsk) {
  // Acts on the record where the current documents table stands, which in a transaction is a
  // scratch row. An area at its end or on a deleted record has nothing to delete.
  dbf::WorkArea* area = dbf::areaOf(currentDocumentsAlias());
  if (area == nullptr || area->eof() || area->deleted()) return false;
  // Read before the deletion, since the record pointer may move and the name is needed afterwards
  // for the file.
  const std::string name = field(*area, "DOCNAME");
  bool deleted = false;
  {
    AreaGuard guard;
    (void)dbf::selectArea(area->number());
    if (lAsk) {
      const std::uint32_t recno = area->recNo();
      deleted = frame::LDELRECORD(oBrowse, true);
      if (deleted) {
        // LDELRECORD answers the user's consent; the record may have stayed when its lock failed.
        const std::uint32_t after = area->recNo();
        (void)area->goTo(recno);
        // The deleted mark on the original record is the proof; the position LDELRECORD chose is
        // then restored.
        deleted = area->deleted();
        (void)area->goTo(after);
      }
    } else {
      deleted = underLock(*area, area->recNo(), [area] { return area->deleteRecord(); });
      if (oBrowse && oBrowse->refresh) oBrowse->refresh();
    }
  }
  if (!deleted) return false;
  // The transactional switch decides, not the current alias. A postponed file stays on disk so
  // that a rollback still finds it in place.
  if (!LGDTRANSACTIONAL()) eraseDocumentFile(name, CPATHGESTDOC());
  else documentsState().toErase.push_back(base::allTrim(name));
  return true;
}

// With lAll false the current record is deleted and cId is not consulted. This works on the
// documents table directly, and files go at once even when the transactional switch is on. With no
// entry to delete the answer is true.
bool LDELETEDOCUMENT(std::string_view cId, bool lAll) {
  dbf::WorkArea* area = documentsArea();
  if (area == nullptr) return false;
  const int order = area->orderNumber();
  const std::uint32_t recno = area->recNo();
  std::vector<std::uint32_t> targets;
  if (lAll) targets = entriesOf(*area, cId);
  else if (!area->eof()) targets.push_back(area->recNo());
  bool all = true;
  for (std::uint32_t r : targets) {
    (void)area->goTo(r);
    const std::string name = field(*area, "DOCNAME");
    // The file goes only after its entry is gone. An entry another user holds keeps its file, the
    // others are still processed, and the answer becomes false.
    if (underLock(*area, r, [area] { return area->deleteRecord(); })) eraseDocumentFile(name, CPATHGESTDOC());
    else all = false;
  }
  (void)area->setOrderNumber(order);
  (void)area->goTo(recno);
  (void)area->goTop();
  return all;
}

// Entries already moved to cOldId by an earlier rename carry "L" and stay. So after A is renamed
// to B, renaming B to C moves B's own entries but not those that came from A.
bool LRENAMEDOCUMENT(std::string_view cNewId, std::string_view cOldId) {
  dbf::WorkArea* area = documentsArea();
  if (!documentsState().open || area == nullptr) return false;
  // Listed before any change, because writing IDDOC moves the row to another place in the
  // identifier tag.
  const std::vector<std::uint32_t> entries = entriesOf(*area, cOldId);
  bool hadFlagged = false;
  std::vector<std::uint32_t> toMove;
  for (std::uint32_t r : entries) {
    (void)area->goTo(r);
    if (field(*area, "FLAG") == "L") hadFlagged = true;
    else toMove.push_back(r);
  }
  // Each entry is tried once: one that another user holds stays where it is, and the answer says so.
  bool all = true;
  // The call stands before "&& all" on purpose: the other way round, the first failure would skip
  // the remaining entries. Identifier and flag are written under one lock.
  for (std::uint32_t r : toMove)
    all = underLock(*area, r, [&] {
            return area->fieldPut("IDDOC", base::Value(std::string(cNewId))) && area->fieldPut("FLAG", base::Value("L"));
          }) && all;
  // Having stayed out of one rename, these entries now count as cOldId's own, so their flag is
  // cleared and the next rename of that identifier moves them.
  if (hadFlagged)
    for (std::uint32_t r : entriesOf(*area, cOldId)) {
      (void)area->goTo(r);
      if (field(*area, "FLAG") == "L")
        (void)underLock(*area, r, [area] { return area->fieldPut("FLAG", base::Value("")); });
    }
  (void)area->setOrderNumber(2);
  return all;
}

// With lCross, direction 1 copies from the own folder to the target's and 2 the other way;
// otherwise the copy stays in the own folder under a new number. An empty answer means that no
// copy was made.
std::string LCOPYDOCUMENTFILE(std::string_view cDocName, bool lCross, int nDirection) {
  std::string from = CPATHGESTDOC(), to = CPATHGESTDOC();
  if (lCross && nDirection == 2) from = CPATHGESTDOCTARGET();
  if (lCross && nDirection == 1) to = CPATHGESTDOCTARGET();
  const std::optional<std::string> source = documentFilePath(cDocName, from);
  if (!source) return {};
  to = os::withFinalSeparator(to);
  // The extension comes from the file that was found, not from the entry, so an entry cut to
  // "GD000042.JPE" yields a copy with the full JPEG extension.
  const std::optional<std::string> name = reserveDocumentFile(to, os::extensionOf(*source));
  if (!name) return {};
  if (GD_QZCOPYFILE(GETFULLPATHNAMEOFDOCUMENT(*source), GETFULLPATHNAMEOFDOCUMENT(to + *name)) != 0) {
    (void)os::eraseFile(to + *name);
    return {};
  }
  return *name;
}

// Copies the entries and their files, giving each copy a file of its own so that deleting one
// record's documents leaves the other's alone.
bool LCOPYDOCUMENT(std::string_view cNewId, std::string_view cOldId, bool lCross, int nDirection) {
  DocumentsState& s = documentsState();
  if (!s.open) return false;
  // Both start as the own documents table; a cross copy replaces one of them with the target's.
  dbf::WorkArea* source = documentsArea();
  dbf::WorkArea* target = documentsArea();
  if (lCross) {
    if (!s.targetOpen) return false;
    dbf::WorkArea* other = dbf::areaOf(s.targetAliases[0]);
    if (nDirection == 2) source = other;
    else target = other;
  }
  if (source == nullptr || target == nullptr) return false;
  // Entries are not merged into an identifier that already has documents; the copy stops before
  // any file or row is written.
  if (!entriesOf(*target, cNewId).empty()) {
    frame::MsgStop(base::Value("Error grave, el nuevo Identificador de Documento YA existe en la base de datos. "
                               "Proceso cancelado"),
                   base::Value("Atención, error fatal"));
    return false;
  }
  // Source and target can be the same table, and appending moves its record pointer, so the rows
  // are read in full first.
  std::vector<DocumentRow> rows;
  for (std::uint32_t r : entriesOf(*source, cOldId)) {
    (void)source->goTo(r);
    rows.push_back(readRow(*source));
  }
  bool all = true;
  for (DocumentRow& row : rows) {
    row.id = std::string(cNewId);
    row.flag.clear();
    row.name = LCOPYDOCUMENTFILE(row.name, lCross, nDirection);
    // An entry whose file could not be copied would point at nothing.
    if (row.name.empty()) {
      // The remaining documents are still copied; only the answer tells that some are missing.
      all = false;
      continue;
    }
    all = appendRow(*target, row) && all;
  }
  return all;
}

// ================================================================================================
// The transaction
// ================================================================================================

namespace {

// Whether a live entry of the documents table names the file.
bool fileInUse(dbf::WorkArea& docs, std::string_view cDocName) {
  // Case is ignored and padding removed, so the name may come from a table field or from the
  // toErase list.
  const std::string name = base::upper(base::allTrim(cDocName));
  const std::uint32_t saved = docs.recNo();
  // Order 0 walks the table itself rather than an index. The order and the record are put back, so
  // a caller in the middle of its own loop is not disturbed.
  const int order = docs.orderNumber();
  bool used = false;
  (void)docs.setOrderNumber(0);
  for (bool more = docs.goTop(); more && !docs.eof() && !used; more = docs.skip(1))
    used = !docs.deleted() && base::upper(base::allTrim(field(docs, "DOCNAME"))) == name;
  (void)docs.setOrderNumber(order);
  (void)docs.goTo(saved);
  return used;
}

// The files of the scratch rows added in the transaction (flag "N"), deleted rows included: their
// files were copied when they were added.
std::vector<std::string> addedFiles(dbf::WorkArea& scratch) {
  std::vector<std::string> added;
  (void)scratch.setOrderNumber(0);
  // Going by record number reaches each row whatever its state, the deleted ones included. The
  // scratch table is left in order 1, at another record than before.
  for (std::uint32_t r = 1; r <= scratch.lastRec(); ++r)
    if (scratch.goTo(r) && field(scratch, "FLAG") == "N") added.push_back(field(scratch, "DOCNAME"));
  (void)scratch.setOrderNumber(1);
  return added;
}

}  // namespace

// Copies the record's entries into the scratch table and makes that the current one, so attaching
// and deleting single entries leaves the documents table untouched until the commit.
bool GD_BEGINTRANSACTION(std::string_view cId) {
  DocumentsState& s = documentsState();
  dbf::WorkArea* docs = documentsArea();
  dbf::WorkArea* scratch = scratchArea();
  if (!s.open || docs == nullptr || scratch == nullptr) return false;
  s.commitRefused = false;
  // A second begin for the same identifier finds its rows already there and does not add them
  // twice.
  if (entriesOf(*scratch, cId).empty())
    for (std::uint32_t r : entriesOf(*docs, cId)) {
      (void)docs->goTo(r);
      if (!appendRow(*scratch, readRow(*docs))) return false;
    }
  // Switched only after the rows are in: a failed copy returns earlier and leaves the documents
  // table current.
  s.current = s.aliases[2];
  (void)scratch->goTop();
  return true;
}

// Replaces the old entries with the live scratch rows under cNewId. Files are not touched, and the
// set stays open: GD_CLOSETRANSACTION or GD_ROLLBACKTRANSACTION ends the transaction. With no set
// open there is nothing to write and the answer is true.
bool GD_COMMITTRANSACTION(std::string_view cNewId, std::optional<std::string> cOldId, bool lKeepOld) {
  DocumentsState& s = documentsState();
  dbf::WorkArea* docs = documentsArea();
  dbf::WorkArea* scratch = scratchArea();
  if (!s.open || docs == nullptr || scratch == nullptr) return true;
  const std::string oldId = cOldId.value_or(std::string(cNewId));
  std::vector<DocumentRow> rows;
  // Scratch rows deleted during the transaction are not in this list. With entries A and B,
  // deleting A and attaching C leaves B and C to be written, and the old A and B then go.
  for (std::uint32_t r : entriesOf(*scratch, oldId)) {
    (void)scratch->goTo(r);
    DocumentRow row = readRow(*scratch);
    row.id = std::string(cNewId);
    row.flag.clear();
    rows.push_back(std::move(row));
  }
  // With lKeepOld the list is empty, so nothing is locked or deleted and the rows are simply
  // added.
  const std::vector<std::uint32_t> old = lKeepOld ? std::vector<std::uint32_t>{} : entriesOf(*docs, oldId);
  // All or nothing: every old entry is held first, the new rows go in beside them, and only then
  // do the old ones go; a refusal anywhere puts back what was done.
  const auto refuse = [&s] {
    s.commitRefused = true;
    frame::MsgStop(base::Value(kCommitRefusedText), base::Value(" Atención, Error"));
    return false;
  };
  // Each lock is added to those already held, and nothing has been written yet, so a refusal here
  // needs only the unlock.
  for (std::uint32_t r : old)
    if (!docs->goTo(r) || !docs->rLock(r, true)) {
      (void)docs->unlock();
      return refuse();
    }
  std::vector<std::uint32_t> added, deleted;
  bool written = true;
  for (const DocumentRow& row : rows) {
    if (!docs->append(true)) {
      written = false;
      break;
    }
    // Noted before the fields are written, so that a row refused halfway is undone too.
    added.push_back(docs->recNo());
    if (!putRow(*docs, row)) {
      written = false;
      break;
    }
  }
  for (std::size_t i = 0; written && i < old.size(); ++i) {
    written = docs->goTo(old[i]) && docs->deleteRecord();
    // Only rows really deleted are listed, so the undo does not recall others.
    if (written) deleted.push_back(old[i]);
  }
  if (!written) {
    // The undo runs while the locks are still held. The added rows stay in the table as deleted
    // records until a pack removes them.
    for (std::uint32_t r : added)
      if (docs->goTo(r)) (void)docs->deleteRecord();
    for (std::uint32_t r : deleted)
      if (docs->goTo(r)) (void)docs->recall();
  }
  // The commit stands first so that it runs after a failure too and writes the undo out. A commit
  // that fails also counts as a refusal.
  written = docs->commit() && written;
  (void)docs->unlock();
  if (!written) return refuse();
  s.commitRefused = false;
  return true;
}

// Ends a committed transaction: erases the postponed files and closes the set, which also resets
// the module's settings.
bool GD_CLOSETRANSACTION() {
  DocumentsState& s = documentsState();
  dbf::WorkArea* docs = documentsArea();
  if (s.commitRefused) {
    // Nothing of the transaction was kept: it ends as a rollback does.
    return GD_ROLLBACKTRANSACTION();
  }
  // A file goes only when no entry names it any more: an entry whose deletion was never committed
  // keeps its file.
  for (const std::string& name : s.toErase)
    if (docs == nullptr || !fileInUse(*docs, name)) eraseDocumentFile(name, CPATHGESTDOC());
  s.toErase.clear();
  return LCLOSEGESTDOCFILES();
}

// Erases the files attached since the begin and closes the set. Files of entries deleted in the
// transaction stay, because the list of them is merely emptied.
bool GD_ROLLBACKTRANSACTION() {
  DocumentsState& s = documentsState();
  if (dbf::WorkArea* scratch = scratchArea(); scratch && s.open) {
    dbf::WorkArea* docs = documentsArea();
    // Read while the scratch table is open, since closing the set takes its rows away. A file that
    // a live entry of the documents table names, for instance after a successful commit, is kept.
    for (const std::string& name : addedFiles(*scratch))
      if (docs == nullptr || !fileInUse(*docs, name)) eraseDocumentFile(name, CPATHGESTDOC());
  }
  s.toErase.clear();
  s.commitRefused = false;
  return LCLOSEGESTDOCFILES();
}

}  // namespace services
