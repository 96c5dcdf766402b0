// The documents' routines by name.
#include "base/args.h"
#include "base/registry.h"
#include "services/documents.h"
#include "services/documents_dialogs.h"
#include "services/registration.h"

namespace services {

namespace {

using base::Args;
using base::Value;
using base::args::arg;
using base::args::changes;
using base::args::given;
using base::args::logical;
using base::args::text;
using base::args::whole;

// Packs names into an array value in their given order, which the callers read by position:
// documents, types, scratch.
Value textList(const std::vector<std::string>& items) {
  base::Array a;
  for (const std::string& i : items) a.push_back(Value(i));
  return Value::makeArray(std::move(a));
}

// The inverse of textList. An item that is not text becomes "" instead of being dropped, so the
// aliases after it keep their positions; a value that is not an array gives an empty list.
std::vector<std::string> textsOf(const Value& v) {
  std::vector<std::string> out;
  if (v.isArray())
    for (const Value& i : *v.array()) out.push_back(i.textOr(""));
  return out;
}

// A folder routine: get, or set and get.
base::Function folderRoutine(std::string_view name, std::string (*get)(), std::string (*set)(std::string_view)) {
  // The function outlives this call, so it keeps its own copy of the name: a string_view could be
  // left pointing at text that is gone. The two routines are plain function pointers and need no
  // such care.
  return [name = std::string(name), get, set](Args a) {
    // The setter runs only when changes() agrees, which is told whether the first argument is
    // text. Otherwise the call just reads the folder.
    return Value(changes(name, arg(a, 0).isText()) ? set(arg(a, 0).text()) : get());
  };
}

}  // namespace

// Puts the documents' routines into the registry under their names. Each entry unpacks the
// positional arguments, fills in the defaults the C++ signatures have, and wraps the answer in a
// Value. The Effects word tells the registry what a call may change, so it has to be looked at
// again when a routine starts writing files or tables.
void registerDocumentFunctions() {
  // A program's start begins with the default folders, whatever an earlier run in this process set.
  if (!ISGESTDOCOPENED()) resetDocuments();
  base::registerFunction("CREATEGDOCFILES", base::Effects::TouchesFiles, [](Args a) { return Value(CREATEGDOCFILES(text(a, 0))); });
  base::registerFunction("LOPENGESTDOCFILES", base::Effects::ChangesSettings, [](Args a) { return Value(LOPENGESTDOCFILES(logical(a, 0))); });
  base::registerFunction("LOPENGESTDOCFILES_TARGET", base::Effects::ChangesSettings, [](Args) { return Value(LOPENGESTDOCFILES_TARGET()); });
  base::registerFunction("LCLOSEGESTDOCFILES", base::Effects::ChangesSettings, [](Args) { return Value(LCLOSEGESTDOCFILES()); });
  base::registerFunction("LCLOSEGESTDOCFILES_TARGET", base::Effects::ChangesSettings, [](Args) { return Value(LCLOSEGESTDOCFILES_TARGET()); });
  base::registerFunction("ISGESTDOCOPENED", base::Effects::None, [](Args) { return Value(ISGESTDOCOPENED()); });
  base::registerFunction("ISGESTDOCTARGETOPENED", base::Effects::None, [](Args) { return Value(ISGESTDOCTARGETOPENED()); });
  // Both arguments name the same overloaded function. The parameter types of folderRoutine pick
  // the one without arguments for reading and the one taking a path for setting.
  base::registerFunction("CPATHGESTDOC", base::Effects::None, folderRoutine("CPATHGESTDOC", &CPATHGESTDOC, &CPATHGESTDOC));
  base::registerFunction("CPATHGESTDOCTARGET", base::Effects::None, folderRoutine("CPATHGESTDOCTARGET", &CPATHGESTDOCTARGET, &CPATHGESTDOCTARGET));
  base::registerFunction("CPATHGESTDOC_DBF", base::Effects::None, folderRoutine("CPATHGESTDOC_DBF", &CPATHGESTDOC_DBF, &CPATHGESTDOC_DBF));
  base::registerFunction("CPATHGESTDOC_DBF_TARGET", base::Effects::None, folderRoutine("CPATHGESTDOC_DBF_TARGET", &CPATHGESTDOC_DBF_TARGET, &CPATHGESTDOC_DBF_TARGET));
  // Without a logical first argument the present setting is answered and left alone.
  base::registerFunction("LGDTRANSACTIONAL", base::Effects::None, [](Args a) {
    return Value(changes("LGDTRANSACTIONAL", arg(a, 0).isLogical()) ? LGDTRANSACTIONAL(arg(a, 0).logical()) : LGDTRANSACTIONAL());
  });
  // The list is read again after setting, so the answer is what is now in force and not what was
  // passed.
  base::registerFunction("_AGESTDOCDBFS", base::Effects::None, [](Args a) {
    if (changes("_AGESTDOCDBFS", arg(a, 0).isArray())) _AGESTDOCDBFS(textsOf(arg(a, 0)));
    return textList(_AGESTDOCDBFS());
  });
  base::registerFunction("_AGESTDOCDBFS_TARGET", base::Effects::None, [](Args a) {
    if (changes("_AGESTDOCDBFS_TARGET", arg(a, 0).isArray())) _AGESTDOCDBFS_TARGET(textsOf(arg(a, 0)));
    return textList(_AGESTDOCDBFS_TARGET());
  });
  base::registerFunction("_GD_STATICS", base::Effects::None, [](Args) { return _GD_STATICS(); });
  // By name the repair comes with its progress dialog. Code that must run without a window calls
  // reindexDocuments directly.
  base::registerFunction("GD_REINDEX", base::Effects::WritesTables, [](Args) { return Value(GD_REINDEX()); });
  base::registerFunction("CGETNEXTGESTDOCFILENAME", base::Effects::None, [](Args a) { return Value(CGETNEXTGESTDOCFILENAME(text(a, 0))); });
  // Position 0 is the browse, which has no counterpart here, so nullptr is passed. The question
  // flag is still read from position 1.
  base::registerFunction("LDELENTRYFROMGESTDOC", base::Effects::WritesTables, [](Args a) { return Value(LDELENTRYFROMGESTDOC(nullptr, logical(a, 1))); });
  base::registerFunction("LDELETEDOCUMENT", base::Effects::TouchesFiles, [](Args a) { return Value(LDELETEDOCUMENT(text(a, 0), logical(a, 1))); });
  base::registerFunction("LRENAMEDOCUMENT", base::Effects::TouchesFiles, [](Args a) { return Value(LRENAMEDOCUMENT(text(a, 0), text(a, 1))); });
  // A missing direction counts as 2, from the target set into the main one, the same default as in
  // the header.
  base::registerFunction("LCOPYDOCUMENT", base::Effects::TouchesFiles, [](Args a) {
    return Value(LCOPYDOCUMENT(text(a, 0), text(a, 1), logical(a, 2), whole(a, 3, 2)));
  });
  base::registerFunction("LCOPYDOCUMENTFILE", base::Effects::TouchesFiles, [](Args a) {
    return Value(LCOPYDOCUMENTFILE(text(a, 0), logical(a, 1), whole(a, 2, 2)));
  });
  base::registerFunction("GD_BEGINTRANSACTION", base::Effects::ChangesSettings, [](Args a) { return Value(GD_BEGINTRANSACTION(text(a, 0))); });
  // An omitted second argument has to stay apart from an empty text: the first arrives as nullopt,
  // the second as an empty identifier.
  base::registerFunction("GD_COMMITTRANSACTION", base::Effects::WritesTables, [](Args a) {
    return Value(GD_COMMITTRANSACTION(text(a, 0), given(a, 1) ? std::optional<std::string>(text(a, 1)) : std::nullopt,
                                      logical(a, 2)));
  });
  base::registerFunction("GD_CLOSETRANSACTION", base::Effects::ChangesSettings, [](Args) { return Value(GD_CLOSETRANSACTION()); });
  base::registerFunction("GD_ROLLBACKTRANSACTION", base::Effects::WritesTables, [](Args) { return Value(GD_ROLLBACKTRANSACTION()); });
  base::registerFunction("GETFULLPATHNAMEOFDOCUMENT", base::Effects::None, [](Args a) { return Value(GETFULLPATHNAMEOFDOCUMENT(text(a, 0))); });
  base::registerFunction("GD_QZCOPYFILE", base::Effects::TouchesFiles, [](Args a) { return Value(GD_QZCOPYFILE(text(a, 0), text(a, 1))); });
  base::registerFunction("GD_SETCURRENTDIRECTORY", base::Effects::TouchesFiles, [](Args a) { return Value(GD_SETCURRENTDIRECTORY(text(a, 0))); });
  base::registerFunction("GD_CREATEDIRECTORYIFNOTEXIST", base::Effects::TouchesFiles, [](Args a) { return Value(GD_CREATEDIRECTORYIFNOTEXIST(text(a, 0))); });
  // By name the chosen file is the answer's business only: the caller's variable is not reachable.
  base::registerFunction("GETDOCUMENTFROMDISK", base::Effects::TouchesFiles, [](Args a) {
    // Positions 0 and 1 are the file variable and the get, neither used here, so the key is read
    // from position 2 and the mode from position 3. The answer tells whether a file was accepted.
    std::string file;
    return Value(GETDOCUMENTFROMDISK(file, nullptr, text(a, 2), whole(a, 3, frame::kModeClaveEmpresaUsuario)));
  });
  // Positions 1 and 2, the window and the get, are passed over. When no target was chosen the
  // answer is .F.; when nothing was scanned it is an empty text, so a caller must look at the type
  // before using it as a name.
  base::registerFunction("GOGETSCAN", base::Effects::ShowsWindows, [](Args a) {
    const std::optional<std::string> file =
        GOGETSCAN(whole(a, 0, 1), nullptr, nullptr, text(a, 3), whole(a, 4, frame::kModeClaveEmpresaUsuario));
    return file ? Value(*file) : Value(false);
  });
}

}  // namespace services
