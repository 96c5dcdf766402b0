// Documents attached to records: the documents tables (gestdoc, gdoctipo) and the company's images
// folder, the set that opens them as one view with a scratch table, the generated file names, and
// deleting, renaming and copying the documents of a record inside or outside a small transaction.
//
// gestdoc.DBF                                   gestdoc.CDX, tags over the records not deleted:
//   TIPODOC  C3    document type (gdoctipo)        IDX_TIPO   TIPODOC
//   IDDOC    C30   owning record's identifier      IDX_IDDOC  IDDOC      (order 2, used below)
//   DOCNAME  C12   file name in the images folder  IDX_DOC    DOCNAME
//   DESCRIP  C255  description
//   FLAG     C1    "L" moved in this session, "N" added in the open transaction
// gdoctipo.DBF: TIPODOC C3, DESCRIP C255; gdoctipo.CDX: IDX_TIPO on TIPODOC.
//
// Document files are named "GD" + a zero-padded number + "." + the attached file's extension
// (GD000042.jpg). DOCNAME keeps its 12 characters, so the number takes six digits with extensions
// of up to three letters and five with four letters (GD00042.docx); a longer extension is refused.
// The number is one more than the largest among the images folder's "GD" names, and the file is
// created with O_EXCL, so two users attaching at once never take the same name.
//
// The module keeps one set per process; resetDocuments() puts it back to its defaults (tests).
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/value.h"
#include "frame/delrecord.h"

namespace services {

inline constexpr int kDocNameWidth = 12;
inline constexpr int kDocIdWidth = 30;

// ---- Set and folders ---------------------------------------------------------------------------

// CREATEGDOCFILES(): creates gestdoc and gdoctipo in cFolder (default the documents' table folder)
// when missing, builds their tags when either was created, and makes sure the images folder exists.
bool CREATEGDOCFILES(std::string_view cFolder = {});
// LOPENGESTDOCFILES(): creates what is missing, opens gestdoc, gdoctipo and an empty scratch table as
// one view (orders 2, 1, 1); answers whether the set is open.
bool LOPENGESTDOCFILES(bool lExclusive = false);
// The same for the target folders, creating nothing.
bool LOPENGESTDOCFILES_TARGET();
// LCLOSEGESTDOCFILES(): clears the session's "L" flags, closes the view and forgets the folders.
bool LCLOSEGESTDOCFILES();
bool LCLOSEGESTDOCFILES_TARGET();
bool ISGESTDOCOPENED();
bool ISGESTDOCTARGETOPENED();

std::string CPATHGESTDOC();
std::string CPATHGESTDOC(std::string_view cPath);
std::string CPATHGESTDOCTARGET();
std::string CPATHGESTDOCTARGET(std::string_view cPath);
std::string CPATHGESTDOC_DBF();
std::string CPATHGESTDOC_DBF(std::string_view cPath);
std::string CPATHGESTDOC_DBF_TARGET();
// Setting it also sets the target images folder to cPath + "Images\".
std::string CPATHGESTDOC_DBF_TARGET(std::string_view cPath);
bool LGDTRANSACTIONAL();
bool LGDTRANSACTIONAL(bool lValue);

// The aliases {documents, types, scratch} of the set and of the target set.
std::vector<std::string> _AGESTDOCDBFS();
void _AGESTDOCDBFS(const std::vector<std::string>& aAliases);
std::vector<std::string> _AGESTDOCDBFS_TARGET();
void _AGESTDOCDBFS_TARGET(const std::vector<std::string>& aAliases);
// The alias the record windows work on: gestdoc's, or the scratch table's during a transaction.
std::string currentDocumentsAlias();
// _GD_STATICS(): the module state as an array; its sixth item is the current documents alias.
base::Value _GD_STATICS();

// CGETNEXTGESTDOCFILENAME(): "GD" + the next number (six digits), without extension, for cFolder
// (default the images folder). It reserves nothing: attaching goes through reserveDocumentFile.
std::string CGETNEXTGESTDOCFILENAME(std::string_view cFolder = {});

// ---- Repair --------------------------------------------------------------------------------------

// What the repair reports while it works (the progress dialog implements it).
class ReindexProgress {
 public:
  virtual ~ReindexProgress() = default;
  virtual void step(int nStep) = 0;  // 1: documents, 2: types
};

// The repair without a window: refuses (false, nothing touched) while the images folder cannot be
// reached, since every entry would look orphaned; otherwise rebuilds both indexes and removes the
// entries whose file is in the images folder neither under DOCNAME nor under a longer name DOCNAME
// was cut from. False when a table cannot be had alone.
[[nodiscard]] bool reindexDocuments(ReindexProgress* progress = nullptr);
// The message of the refusal.
std::string unreachableImagesText(std::string_view folder);

// ---- Documents of a record ------------------------------------------------------------------------

// LDELENTRYFROMGESTDOC(): deletes the current entry of the current documents alias (confirmed with
// lAsk); its file is erased now, or when the transaction closes. False when nothing was deleted.
bool LDELENTRYFROMGESTDOC(frame::BrowseLink* oBrowse, bool lAsk);
// LDELETEDOCUMENT(): deletes the current gestdoc entry, or with lAll every entry of cId, with files.
bool LDELETEDOCUMENT(std::string_view cId, bool lAll = false);
// LRENAMEDOCUMENT(): moves the entries of cOldId to cNewId, flagged "L". Each entry is tried once: an
// entry another user holds locked stays under cOldId and the answer is .F.
bool LRENAMEDOCUMENT(std::string_view cNewId, std::string_view cOldId);
// LCOPYDOCUMENT(): copies the entries of cOldId with copies of their files to cNewId, within gestdoc,
// or with lCross from the target set into the main one (nDirection 2) or the other way (1). Refused
// with a message when cNewId already has documents there. The rows travel in memory, so an open
// transaction's scratch rows stay as they are. .T. when every entry was copied with its file.
bool LCOPYDOCUMENT(std::string_view cNewId, std::string_view cOldId, bool lCross = false, int nDirection = 2);
// LCOPYDOCUMENTFILE(): copies one document file under the next free name of the receiving folder;
// the new name, "" when no name could be had or the copy failed.
std::string LCOPYDOCUMENTFILE(std::string_view cDocName, bool lCross = false, int nDirection = 2);

bool GD_BEGINTRANSACTION(std::string_view cId);
// GD_COMMITTRANSACTION(): the scratch rows of cOldId become gestdoc's entries of cNewId, replacing the
// old entries of cOldId unless lKeepOld, all or nothing: an old entry another user holds, or a write
// the table refuses, leaves gestdoc as it was, says kCommitRefusedText and answers .F.
inline constexpr const char* kCommitRefusedText =
    "No se han podido guardar los documentos: otro usuario está usando alguno de ellos o no se pudo escribir. "
    "Los documentos quedan como estaban.";
bool GD_COMMITTRANSACTION(std::string_view cNewId, std::optional<std::string> cOldId = std::nullopt,
                          bool lKeepOld = false);
// GD_CLOSETRANSACTION(): erases the files of the entries deleted in the transaction that no entry
// names any more, and closes the set; after a refused commit it ends the transaction as a rollback.
bool GD_CLOSETRANSACTION();
// GD_ROLLBACKTRANSACTION(): erases the files added in the transaction (no entry names them) and
// closes the set.
bool GD_ROLLBACKTRANSACTION();

// ---- Files ---------------------------------------------------------------------------------------

std::string GETFULLPATHNAMEOFDOCUMENT(std::string_view cName);
// GD_QZCOPYFILE(): 0, or the failure's code; the copy replaces the target and is left writable.
int GD_QZCOPYFILE(std::string_view cFrom, std::string_view cTo);
bool GD_SETCURRENTDIRECTORY(std::string_view cFolder);
bool GD_CREATEDIRECTORYIFNOTEXIST(std::string_view cPath);

// The document file name of a number and an extension that fits DOCNAME; nullopt when it cannot.
std::optional<std::string> documentFileName(long nNumber, std::string_view cExt);
// The number of a "GD" name: the value of the six characters after "GD", whole part; 0 when none.
long documentNumberOf(std::string_view cName);
// Creates a new empty file in cFolder under the next free document name with cExt, exclusively, and
// answers the name; nullopt when none could be created.
std::optional<std::string> reserveDocumentFile(std::string_view cFolder, std::string_view cExt);
// The path of an entry's file in cFolder: DOCNAME itself, or for a DOCNAME that fills the field the
// longer name it was cut from; nullopt when neither is there.
std::optional<std::string> documentFilePath(std::string_view cDocName, std::string_view cFolder);

// Why a file cannot be attached.
enum class AttachRefusalKind { None, Missing, Executable, LongExtension };
AttachRefusalKind attachRefusal(std::string_view cFile);
inline constexpr const char* kExecutableText = "No es posible asociar un archivo ejecutable a un documento.";
inline constexpr const char* kExecutableTitle = " Atención, Error";

// Copies cFile into the images folder under a new name and appends its entry to the current documents
// alias (flagged "N" during a transaction). The new DOCNAME, or nullopt with a message shown.
std::optional<std::string> attachDocument(std::string_view cId, std::string_view cFile, std::string_view cType = {},
                                          std::string_view cDescription = {});
// Opens an entry's file with the desktop's opener; false when it is missing or cannot be opened.
bool openDocument(std::string_view cDocName);
// The opener (tests replace it; nullptr puts xdg-open back).
void setDocumentOpener(bool (*opener)(const std::string& hostPath));

void resetDocuments();

}  // namespace services
