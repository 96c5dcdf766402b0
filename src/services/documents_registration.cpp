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
using base::args::given;
using base::args::logical;
using base::args::text;
using base::args::whole;

Value textList(const std::vector<std::string>& items) {
  base::Array a;
  for (const std::string& i : items) a.push_back(Value(i));
  return Value::makeArray(std::move(a));
}

std::vector<std::string> textsOf(const Value& v) {
  std::vector<std::string> out;
  if (v.isArray())
    for (const Value& i : *v.array()) out.push_back(i.textOr(""));
  return out;
}

// A folder routine: get, or set and get.
template <std::string (*Get)(), std::string (*Set)(std::string_view)>
Value folderRoutine(Args a) {
  return Value(arg(a, 0).isText() ? Set(arg(a, 0).text()) : Get());
}

}  // namespace

void registerDocumentFunctions() {
  // A program's start begins with the default folders, whatever an earlier run in this process set.
  if (!ISGESTDOCOPENED()) resetDocuments();
  base::registerFunction("CREATEGDOCFILES", [](Args a) { return Value(CREATEGDOCFILES(text(a, 0))); });
  base::registerFunction("LOPENGESTDOCFILES", [](Args a) { return Value(LOPENGESTDOCFILES(logical(a, 0))); });
  base::registerFunction("LOPENGESTDOCFILES_TARGET", [](Args) { return Value(LOPENGESTDOCFILES_TARGET()); });
  base::registerFunction("LCLOSEGESTDOCFILES", [](Args) { return Value(LCLOSEGESTDOCFILES()); });
  base::registerFunction("LCLOSEGESTDOCFILES_TARGET", [](Args) { return Value(LCLOSEGESTDOCFILES_TARGET()); });
  base::registerFunction("ISGESTDOCOPENED", [](Args) { return Value(ISGESTDOCOPENED()); });
  base::registerFunction("ISGESTDOCTARGETOPENED", [](Args) { return Value(ISGESTDOCTARGETOPENED()); });
  base::registerFunction("CPATHGESTDOC", &folderRoutine<&CPATHGESTDOC, &CPATHGESTDOC>);
  base::registerFunction("CPATHGESTDOCTARGET", &folderRoutine<&CPATHGESTDOCTARGET, &CPATHGESTDOCTARGET>);
  base::registerFunction("CPATHGESTDOC_DBF", &folderRoutine<&CPATHGESTDOC_DBF, &CPATHGESTDOC_DBF>);
  base::registerFunction("CPATHGESTDOC_DBF_TARGET", &folderRoutine<&CPATHGESTDOC_DBF_TARGET, &CPATHGESTDOC_DBF_TARGET>);
  base::registerFunction("LGDTRANSACTIONAL", [](Args a) {
    return Value(arg(a, 0).isLogical() ? LGDTRANSACTIONAL(arg(a, 0).logical()) : LGDTRANSACTIONAL());
  });
  base::registerFunction("_AGESTDOCDBFS", [](Args a) {
    if (arg(a, 0).isArray()) _AGESTDOCDBFS(textsOf(arg(a, 0)));
    return textList(_AGESTDOCDBFS());
  });
  base::registerFunction("_AGESTDOCDBFS_TARGET", [](Args a) {
    if (arg(a, 0).isArray()) _AGESTDOCDBFS_TARGET(textsOf(arg(a, 0)));
    return textList(_AGESTDOCDBFS_TARGET());
  });
  base::registerFunction("_GD_STATICS", [](Args) { return _GD_STATICS(); });
  base::registerFunction("GD_REINDEX", [](Args) { return Value(GD_REINDEX()); });
  base::registerFunction("CGETNEXTGESTDOCFILENAME", [](Args a) { return Value(CGETNEXTGESTDOCFILENAME(text(a, 0))); });
  base::registerFunction("LDELENTRYFROMGESTDOC", [](Args a) { return Value(LDELENTRYFROMGESTDOC(nullptr, logical(a, 1))); });
  base::registerFunction("LDELETEDOCUMENT", [](Args a) { return Value(LDELETEDOCUMENT(text(a, 0), logical(a, 1))); });
  base::registerFunction("LRENAMEDOCUMENT", [](Args a) { return Value(LRENAMEDOCUMENT(text(a, 0), text(a, 1))); });
  base::registerFunction("LCOPYDOCUMENT", [](Args a) {
    return Value(LCOPYDOCUMENT(text(a, 0), text(a, 1), logical(a, 2), whole(a, 3, 2)));
  });
  base::registerFunction("LCOPYDOCUMENTFILE", [](Args a) {
    return Value(LCOPYDOCUMENTFILE(text(a, 0), logical(a, 1), whole(a, 2, 2)));
  });
  base::registerFunction("GD_BEGINTRANSACTION", [](Args a) { return Value(GD_BEGINTRANSACTION(text(a, 0))); });
  base::registerFunction("GD_COMMITTRANSACTION", [](Args a) {
    return Value(GD_COMMITTRANSACTION(text(a, 0), given(a, 1) ? std::optional<std::string>(text(a, 1)) : std::nullopt,
                                      logical(a, 2)));
  });
  base::registerFunction("GD_CLOSETRANSACTION", [](Args) { return Value(GD_CLOSETRANSACTION()); });
  base::registerFunction("GD_ROLLBACKTRANSACTION", [](Args) { return Value(GD_ROLLBACKTRANSACTION()); });
  base::registerFunction("GETFULLPATHNAMEOFDOCUMENT", [](Args a) { return Value(GETFULLPATHNAMEOFDOCUMENT(text(a, 0))); });
  base::registerFunction("GD_QZCOPYFILE", [](Args a) { return Value(GD_QZCOPYFILE(text(a, 0), text(a, 1))); });
  base::registerFunction("GD_SETCURRENTDIRECTORY", [](Args a) { return Value(GD_SETCURRENTDIRECTORY(text(a, 0))); });
  base::registerFunction("GD_CREATEDIRECTORYIFNOTEXIST", [](Args a) { return Value(GD_CREATEDIRECTORYIFNOTEXIST(text(a, 0))); });
  // By name the chosen file is the answer's business only: the caller's variable is not reachable.
  base::registerFunction("GETDOCUMENTFROMDISK", [](Args a) {
    std::string file;
    return Value(GETDOCUMENTFROMDISK(file, nullptr, text(a, 2), whole(a, 3, frame::kModeClaveEmpresaUsuario)));
  });
  base::registerFunction("GOGETSCAN", [](Args a) {
    const std::optional<std::string> file =
        GOGETSCAN(whole(a, 0, 1), nullptr, nullptr, text(a, 3), whole(a, 4, frame::kModeClaveEmpresaUsuario));
    return file ? Value(*file) : Value(false);
  });
}

}  // namespace services
