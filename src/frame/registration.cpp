// Registration of the frame's routines by name, and the reset for tests (contract in registration.h).
//
// Each wrapper reads its arguments as data passes them (missing ones are nil and take the routine's
// default) and answers a Value. Accessors store an argument that is not nil.
#include "frame/registration.h"

#include <functional>

#include "base/registry.h"
#include "base/text.h"
#include "expr/expression.h"
#include "controls/kit/tcontrol.h"
#include "frame/cipher.h"
#include "frame/company.h"
#include "frame/company_settings.h"
#include "frame/config_paths.h"
#include "frame/debug.h"
#include "frame/delrecord.h"
#include "frame/errorcode.h"
#include "frame/exit.h"
#include "frame/folders.h"
#include "frame/header_repair.h"
#include "frame/hooks.h"
#include "frame/integrity.h"
#include "frame/locks.h"
#include "frame/msgbox.h"
#include "frame/netuse.h"
#include "frame/productinfo.h"
#include "frame/record_copy.h"
#include "frame/registration_p.h"
#include "frame/startup.h"
#include "frame/startup_settings.h"
#include "frame/suite_files.h"
#include "frame/system_routines.h"
#include "frame/table_routines.h"
#include "frame/texstruct.h"
#include "frame/timestamp.h"
#include "frame/timestamp_fields.h"
#include "frame/users_state.h"
#include "frame/utilities.h"
#include "frame/utility_registration.h"
#include "frame/views.h"

namespace frame {

namespace {

using namespace registering;

// A text accessor: stores a text argument, answers the slot.
void textAccessor(std::string_view name, std::function<std::string()> get,
                  std::function<std::string(std::string_view)> set) {
  // Folders and codes are read by stored texts; only the program changes them.
  reg(name, base::Effects::None, [name = std::string(name), get, set](Args a) {
    if (!(given(a, 0) && a[0].isText())) return Value(get());
    base::refuseChangeFromStoredText(name);
    return Value(set(a[0].text()));
  });
}
void logicalAccessor(std::string_view name, std::function<bool()> get, std::function<bool(bool)> set) {
  reg(name, base::Effects::None, [name = std::string(name), get, set](Args a) {
    if (!(given(a, 0) && a[0].isLogical())) return Value(get());
    base::refuseChangeFromStoredText(name);
    return Value(set(a[0].logical()));
  });
}
Value optionalLogical(const std::optional<bool>& v) { return v ? Value(*v) : Value(); }

Value textArray(const std::vector<std::string>& items) {
  base::Array out;
  for (const std::string& s : items) out.emplace_back(s);
  return Value::makeArray(std::move(out));
}
std::vector<std::string> textsOf(const Value& v) {
  std::vector<std::string> out;
  if (v.isArray())
    for (const Value& e : *v.array())
      if (e.isText()) out.push_back(e.text());
  return out;
}
// Fills the caller's array (shared, as xBase arrays are) with the texts.
void fillArray(const Value& target, const std::vector<std::string>& items) {
  if (!target.isArray()) return;
  base::Array& out = *target.array();
  out.clear();
  for (const std::string& s : items) out.emplace_back(s);
}

void registerStartup() {
  reg("ARRANQUE", base::Effects::ChangesSettings, [](Args a) { return Value(ARRANQUE(text(a, 0), logical(a, 1, true))); });
  reg("UPDATEPRINTINGOPTIONS", base::Effects::ChangesSettings, [](Args) {
    UPDATEPRINTINGOPTIONS();
    return Value();
  });
  reg("LACTUALIZADO", base::Effects::None, [](Args) { return Value(LACTUALIZADO()); });
  reg("LMSGACTUALIZACION", base::Effects::ShowsWindows, [](Args) { return Value(LMSGACTUALIZACION()); });
  reg("MARCARMENSAJE", base::Effects::ShowsWindows, [](Args) { return Value(MARCARMENSAJE()); });
  textAccessor("CPATHSTART", [] { return CPATHSTART(); }, [](std::string_view v) { return CPATHSTART(v); });
  logicalAccessor("LNETWORK", [] { return LNETWORK(); }, [](bool v) { return LNETWORK(v); });
  reg("CTITLE", base::Effects::None, [](Args a) {
    if (changes("CTITLE", given(a, 0) && a[0].isText())) return Value(CTITLE(a[0].text()));
    const std::optional<std::string> t = CTITLE();
    return t ? Value(*t) : Value();
  });
  reg("AMENUMODE", base::Effects::None, [](Args a) {
    return changes("AMENUMODE", given(a, 0)) ? AMENUMODE(static_cast<int>(number(a, 0, 0)), arg(a, 1)) : AMENUMODE();
  });
  reg("OHAND", base::Effects::None, [](Args) { return OHAND() ? Value(base::ObjectPtr(OHAND())) : Value(); });
  textAccessor("CPATHEXE", [] { return CPATHEXE(); }, [](std::string_view v) { return CPATHEXE(v); });
  textAccessor("CPATHINFORME", [] { return CPATHINFORME(); }, [](std::string_view v) { return CPATHINFORME(v); });
  textAccessor("CPATHDBFDELEGACION", [] { return CPATHDBFDELEGACION(); },
               [](std::string_view v) { return CPATHDBFDELEGACION(v); });
  reg("LDEST_PANTALLA", base::Effects::None, [](Args) { return optionalLogical(LDEST_PANTALLA()); });
  reg("LDEST_IMPRESORA", base::Effects::None, [](Args) { return optionalLogical(LDEST_IMPRESORA()); });
  reg("LDEST_FICHERO", base::Effects::None, [](Args) { return optionalLogical(LDEST_FICHERO()); });
  reg("LDEST_HTML", base::Effects::None, [](Args) { return optionalLogical(LDEST_HTML()); });
  reg("LDEST_EXCEL", base::Effects::None, [](Args) { return optionalLogical(LDEST_EXCEL()); });
  reg("DSETDATE", base::Effects::ChangesSettings, [](Args a) { return Value(given(a, 0) && a[0].isDate() ? DSETDATE(a[0].date()) : DSETDATE()); });
  reg("CEMPCODIGO", base::Effects::ChangesSettings, [](Args a) { return Value(given(a, 0) ? CEMPCODIGO(text(a, 0)) : CEMPCODIGO()); });
  reg("EMPRESET", base::Effects::ChangesSettings, [](Args a) {
    return Value(given(a, 0) ? EMPRESET(text(a, 0)) : EMPRESET());
  });
  reg("NERRORCODE", base::Effects::ChangesSettings, [](Args a) {
    if (given(a, 0)) return Value(NERRORCODE(static_cast<int>(number(a, 0, 0))));
    const std::optional<int> code = storedErrorCode();
    return code ? Value(*code) : Value();
  });
  logicalAccessor("QZ_LPRIMERO", [] { return QZ_LPRIMERO(); }, [](bool v) { return QZ_LPRIMERO(v); });
  logicalAccessor("NETERR", [] { return NETERR(); }, [](bool v) { return NETERR(v); });
  reg("_OPRODUCTINFO", base::Effects::None, [](Args a) {
    if (changes("_OPRODUCTINFO", !a.empty())) OPRODUCTINFO_(a[0].isObject() ? std::dynamic_pointer_cast<TExStruct>(a[0].object()) : nullptr);
    return OPRODUCTINFO_() ? Value(base::ObjectPtr(OPRODUCTINFO_())) : Value();
  });
  reg("GETLRELEASEINFO", base::Effects::None, [](Args) { return Value(GETLRELEASEINFO()); });
  reg("CENCRIPTA", base::Effects::None, [](Args a) { return Value(CENCRIPTA(text(a, 0))); });
  reg("CDESENCRIPTA", base::Effects::None, [](Args a) { return Value(CDESENCRIPTA(text(a, 0))); });
  reg("RANDOM255", base::Effects::None, [](Args) { return Value(RANDOM255()); });
  reg("CFONTNAME", base::Effects::None, [](Args) { return Value(CFONTNAME()); });
  reg("NFONTHSIZE", base::Effects::None, [](Args) { return Value(NFONTHSIZE()); });
  reg("NFONTVSIZE", base::Effects::None, [](Args) { return Value(NFONTVSIZE()); });
  reg("OCURSORHAND", base::Effects::ChangesSettings, [](Args a) {
    const bool remove = logical(a, 1, false);
    auto controlOf = [](const Value& v) {
      return v.isObject() ? std::dynamic_pointer_cast<controls::TControl>(v.object()) : nullptr;
    };
    if (arg(a, 0).isArray()) {
      for (const Value& v : *arg(a, 0).array()) OCURSORHAND(controlOf(v), remove);
    } else {
      OCURSORHAND(controlOf(arg(a, 0)), remove);
    }
    return Value(true);
  });
  reg("GETCURRENTDIRECTORY", base::Effects::None, [](Args a) {
    // GetCurrentDirectoryA (nLen, @cBuffer): the buffer receives the folder; the length is answered.
    const std::string folder = GETCURRENTDIRECTORY();
    if (a.size() > 1) a[1] = Value(folder);
    return Value(static_cast<double>(folder.size()));
  });
  reg("SETCURRENTDIRECTORY", base::Effects::ChangesSettings, [](Args a) { return Value(SETCURRENTDIRECTORY(text(a, 0))); });
  reg("GETPATHSHORT", base::Effects::None, [](Args a) { return Value(GETPATHSHORT(text(a, 0))); });
  // Debug routines.
  reg("_LDEBUG", base::Effects::None, [](Args a) {
    return Value(changes("_LDEBUG", given(a, 0) && a[0].isLogical()) ? LDEBUG_(a[0].logical()) : LDEBUG_());
  });
  reg("MSGDEBUG", base::Effects::ShowsWindows, [](Args a) {
    MSGDEBUG(arg(a, 0), arg(a, 1));
    return Value();
  });
  for (const char* name : {"_MSGDEBUG", "_MD"}) {
    reg(name, base::Effects::ShowsWindows, [](Args a) {
      MSGDEBUG_(arg(a, 0), arg(a, 1), text(a, 2), static_cast<int>(number(a, 3, 0)), static_cast<int>(number(a, 4, 0)));
      return Value();
    });
  }
  reg("VERARRAY", base::Effects::ShowsWindows, [](Args a) {
    VERARRAY(arg(a, 0));
    return Value();
  });
  reg("_DBGYESNO", base::Effects::ShowsWindows, [](Args a) { return Value(DBGYESNO_(arg(a, 0))); });
  // Current user.
  reg("CCODUSUARIO", base::Effects::ChangesSettings, [](Args a) {
    if (given(a, 0) && a[0].isText()) return Value(CCODUSUARIO(a[0].text()));
    return isUserSet() ? Value(CCODUSUARIO()) : Value();
  });
  reg("CCODUSER", base::Effects::ChangesSettings, [](Args a) {
    if (given(a, 0) && a[0].isText()) return Value(CCODUSER(a[0].text()));
    return isUserSet() ? Value(CCODUSER()) : Value();
  });
  reg("CUSUARIO", base::Effects::None, [](Args) { return isUserSet() ? Value(CUSUARIO()) : Value(); });
}

void registerTableAccess() {
  reg("LNETUSE", base::Effects::ChangesSettings, [](Args a) {
    return Value(LNETUSE(text(a, 0), logical(a, 1, false), number(a, 2, 1), text(a, 3), logical(a, 6, true),
                         static_cast<int>(number(a, 7, 1))));
  });
  reg("LNETRECLOCK", base::Effects::WritesTables, [](Args a) { return Value(LNETRECLOCK(number(a, 0, 1))); });
  reg("FILLOCK", base::Effects::WritesTables, [](Args a) { return Value(FILLOCK(number(a, 0, 1))); });
  reg("LNETRECADD", base::Effects::WritesTables, [](Args a) { return Value(LNETRECADD(number(a, 0, 1))); });
  reg("LNETQSTLOCK", base::Effects::WritesTables, [](Args a) { return Value(LNETQSTLOCK(textsOf(arg(a, 0)))); });
  reg("LDELRECORD", base::Effects::WritesTables, [](Args a) { return Value(LDELRECORD(nullptr, logical(a, 1, true))); });
  reg("ACAMPOSLEE", base::Effects::None, [](Args) { return ACAMPOSLEE(); });
  reg("ACAMPOSGRABA", base::Effects::WritesTables, [](Args a) { return Value(ACAMPOSGRABA(arg(a, 0), logical(a, 1, true))); });
  reg("ACAMPOSBLANK", base::Effects::None, [](Args) { return ACAMPOSBLANK(); });
  reg("AGETFIELD", base::Effects::None, [](Args a) { return AGETFIELD(arg(a, 0), static_cast<int>(number(a, 1, 1)), text(a, 2)); });
  reg("ASETSTATUS", base::Effects::ChangesSettings, [](Args a) {
    const std::optional<TableStatus> s = ASETSTATUS(text(a, 0));
    return s ? Value::makeArray({Value(static_cast<double>(s->recno)), Value(s->order)}) : Value::makeArray();
  });
  reg("GETSTATUS", base::Effects::None, [](Args a) {
    const Value& pair = arg(a, 1);
    if (!pair.isArray() || pair.array()->size() < 2) return Value(false);
    const TableStatus s{static_cast<std::uint32_t>((*pair.array())[0].numberOr(0)),
                        static_cast<int>((*pair.array())[1].numberOr(0))};
    return Value(GETSTATUS(text(a, 0), s));
  });
  reg("UGETCAMPO", base::Effects::None, [](Args a) {
    return arg(a, 0).isNumber() ? UGETCAMPO(static_cast<int>(a[0].number())) : UGETCAMPO(text(a, 0));
  });
  reg("UPUTCAMPO", base::Effects::WritesTables, [](Args a) {
    return Value(arg(a, 0).isNumber() ? UPUTCAMPO(static_cast<int>(a[0].number()), arg(a, 1))
                                      : UPUTCAMPO(text(a, 0), arg(a, 1)));
  });
  reg("GRABATIMESTAMP", base::Effects::WritesTables, [](Args) { return Value(GRABATIMESTAMP()); });
  reg("CTIMESTAMP", base::Effects::None, [](Args a) {
    if (!given(a, 0) && !given(a, 1)) return Value(CTIMESTAMP());
    const base::Date d = given(a, 0) && a[0].isDate() ? a[0].date() : DSETDATE();
    return Value(CTIMESTAMP(d, given(a, 1) ? text(a, 1) : CTIMEFROMTIMESTAMP(CTIMESTAMP())));
  });
  reg("DDATEFROMTIMESTAMP", base::Effects::None, [](Args a) { return Value(DDATEFROMTIMESTAMP(text(a, 0))); });
  reg("CTIMEFROMTIMESTAMP", base::Effects::None, [](Args a) { return Value(CTIMEFROMTIMESTAMP(text(a, 0))); });
  reg("STOT", base::Effects::None, [](Args a) { return Value(STOT(number(a, 0, 0))); });
  reg("CDBFILENAME", base::Effects::None, [](Args) { return Value(CDBFILENAME()); });
  reg("CTEMPFILE", base::Effects::TouchesFiles, [](Args a) { return Value(CTEMPFILE(text(a, 0), text(a, 1))); });
  reg("SEGUNDOS", base::Effects::None, [](Args a) {
    SEGUNDOS(number(a, 0, 0));
    return Value();
  });
  reg("LIB_INDEXDATA", base::Effects::WritesTables, [](Args a) { return Value(LIB_INDEXDATA(text(a, 0), text(a, 2), logical(a, 3, false))); });
  reg("CHECKMDX", base::Effects::None, [](Args a) { return Value(CHECKMDX(text(a, 0))); });
  reg("DELDBFMDX", base::Effects::TouchesFiles, [](Args a) { return Value(DelDbfMdx(text(a, 0))); });
  reg("DELVENDBF", base::Effects::TouchesFiles, [](Args a) {
    DELVENDBF(text(a, 0));
    return Value();
  });
  reg("DELIMPRDBF", base::Effects::TouchesFiles, [](Args a) {
    DELIMPRDBF(text(a, 0));
    return Value();
  });
  reg("XDBSETDRIVER", base::Effects::None, [](Args) { return Value(XDBSETDRIVER()); });
  reg("SDEINDEX", base::Effects::WritesTables, [](Args) {
    SDEINDEX();
    return Value();
  });
  reg("CHECKINTEGRITYDATA", base::Effects::WritesTables, [](Args a) { return Value(CHECKINTEGRITYDATA(text(a, 0), logical(a, 1, false))); });
  reg("ADDUSRTIMESTAMPFIELDS", base::Effects::WritesTables, [](Args a) { return Value(ADDUSRTIMESTAMPFIELDS(text(a, 0))); });
  reg("ALASTUPDTABLES", base::Effects::None, [](Args) { return textArray(ALASTUPDTABLES()); });
  reg("REWRITETABLEINFO", base::Effects::WritesTables, [](Args a) { return REWRITETABLEINFO(text(a, 0)).toArray(); });
  reg("__DUMMY_DBFREPAIR", base::Effects::TouchesFiles, [](Args) { return Value(); });
}

void registerViews() {
  reg("VIEWBEGIN", base::Effects::ChangesSettings, [](Args a) { return Value(VIEWBEGIN(logical(a, 0, false))); });
  // The alias argument by reference cannot outlive the call here: data reads the aliases from the
  // array NOPENVIEW fills.
  reg("VIEWADD", base::Effects::ChangesSettings, [](Args a) {
    return Value(VIEWADD(text(a, 0), nullptr, textsOf(arg(a, 2)), text(a, 3), logical(a, 4, false),
                         logical(a, 5, false), text(a, 6), logical(a, 7, false), text(a, 8)));
  });
  reg("VIEWADDTEMP", base::Effects::ChangesSettings, [](Args a) {
    return Value(VIEWADDTEMP(text(a, 0), nullptr, text(a, 2), logical(a, 3, false), textsOf(arg(a, 4)), text(a, 5),
                             text(a, 6)));
  });
  reg("NOPENVIEW", base::Effects::ChangesSettings, [](Args a) {
    std::vector<std::string> aliases;
    const int id = NOPENVIEW(arg(a, 0).isArray() ? &aliases : nullptr, static_cast<int>(number(a, 1, 0)));
    fillArray(arg(a, 0), aliases);
    return Value(id);
  });
  reg("LVIEWEND", base::Effects::ChangesSettings, [](Args a) {
    std::vector<std::string> aliases;
    const bool ok = LVIEWEND(&aliases, static_cast<int>(number(a, 1, 0)));
    fillArray(arg(a, 0), aliases);
    return Value(ok);
  });
  reg("RESTOREVIEW", base::Effects::ChangesSettings, [](Args a) {
    std::vector<std::vector<std::string>> out;
    const bool ok = RESTOREVIEW(static_cast<int>(number(a, 0, 0)), arg(a, 1).isArray() ? &out : nullptr);
    if (arg(a, 1).isArray()) {
      base::Array& target = *a[1].array();
      for (std::size_t i = 0; i < out.size(); ++i) {
        if (i < target.size())
          target[i] = textArray(out[i]);
        else
          target.push_back(textArray(out[i]));
      }
    }
    return Value(ok);
  });
  reg("NENTORNO", base::Effects::None, [](Args) { return Value(NENTORNO()); });
  reg("CHANGEALIAS", base::Effects::ChangesSettings, [](Args a) {
    std::string name = text(a, 0);
    const int counter = CHANGEALIAS(name);
    if (!a.empty()) a[0] = Value(name);
    return Value(counter);
  });
  reg("TMPERASE", base::Effects::TouchesFiles, [](Args a) { return Value(TMPERASE(text(a, 0))); });
  reg("CALLINDEX", base::Effects::None, [](Args a) { return textArray(CALLINDEX(text(a, 0))); });
  textAccessor("CPATHDBF", [] { return CPATHDBF(); }, [](std::string_view v) { return CPATHDBF(v); });
  textAccessor("CPATHTMP", [] { return CPATHTMP(); }, [](std::string_view v) { return CPATHTMP(v); });
  textAccessor("CDBFCONTA", [] { return CDBFCONTA(); }, [](std::string_view v) { return CDBFCONTA(v); });
  textAccessor("CDBFCONTA2", [] { return CDBFCONTA2(); }, [](std::string_view v) { return CDBFCONTA2(v); });
  textAccessor("CCODEMP", [] { return CCODEMP(); }, [](std::string_view v) { return CCODEMP(v); });
  textAccessor("CCODEMP2", [] { return CCODEMP2(); }, [](std::string_view v) { return CCODEMP2(v); });
  logicalAccessor("LNEWCONTA", [] { return LNEWCONTA(); }, [](bool v) { return LNEWCONTA(v); });
  logicalAccessor("LDREMTAL", [] { return LDREMTAL(); }, [](bool v) { return LDREMTAL(v); });
  reg("NHANDLERS", base::Effects::None, [](Args a) {
    return Value(changes("NHANDLERS", given(a, 0)) ? NHANDLERS(static_cast<int>(number(a, 0, 0))) : NHANDLERS());
  });
  reg("_N_FILES", base::Effects::None, [](Args) { return Value(N_FILES_()); });
  reg("NCHGFILES", base::Effects::ChangesSettings, [](Args a) { return Value(NCHGFILES(static_cast<int>(number(a, 0, 0)))); });
  reg("_A_ENTORNO", base::Effects::None, [](Args) {
    base::Array rows;
    for (const OpenedTable& t : A_ENTORNO_())
      rows.push_back(Value::makeArray({Value(t.view), Value(t.alias), Value(t.path), Value(t.handles), Value(t.counter)}));
    return Value::makeArray(std::move(rows));
  });
  reg("SETALIAS", base::Effects::ChangesSettings, [](Args a) {
    SETALIAS(controls::textOfValue(arg(a, 0)));
    return Value();
  });
}

}  // namespace

void registerFrameFunctions() {
  registerHookDefaults();
  registerStructFunctions();
  registerFrameMsgBoxFunctions();
  registerStartup();
  registerTableAccess();
  registerViews();
  registerCompanySettings();
  registerConfigPathFunctions();
  registerUtilityFunctions();
}

void resetForTests() {
  resetHookState();
  resetStructState();
  resetErrorCodeState();
  resetUsersState();
  resetStartupSettings();
  resetProductInfo();
  resetDebugState();
  resetCompanyState();
  resetCompanySettings();
  resetFolders();
  resetViews();
  resetTimestampState();
  resetUtilityState();
  resetSuiteFilesState();
  resetExitState();
}

}  // namespace frame
