// Registration by name of the utilities, document routines and ODBC routines (contract in
// utility_registration.h).
#include "frame/utility_registration.h"

#include "base/registry.h"
#include "controls/edits/tget.h"
#include "controls/kit/tsay.h"
#include "controls/kit/twindow.h"
#include "frame/document_routines.h"
#include "frame/printer_notice.h"
#include "frame/product_family.h"
#include "frame/registration_p.h"
#include "frame/sql_odbc.h"
#include "frame/system_calls.h"
#include "frame/utilities.h"
#include "frame/validators.h"

namespace frame {

namespace {

using namespace registering;

int integer(Args a, std::size_t i, double fallback) { return static_cast<int>(number(a, i, fallback)); }

Value textArray(const std::vector<std::string>& items) {
  base::Array out;
  for (const std::string& s : items) out.emplace_back(s);
  return Value::makeArray(std::move(out));
}

// A fixed list: entry n when a number is given, else a copy of the whole list.
void registerList(std::string_view name, const std::vector<std::string>& (*list)()) {
  reg(name, base::Effects::None, [list](Args a) { return given(a, 0) ? Value(listEntry(list(), number(a, 0, 0))) : textArray(list()); });
}

template <class T>
T* objectArg(Args a, std::size_t i) {
  return arg(a, i).isObject() ? dynamic_cast<T*>(arg(a, i).object().get()) : nullptr;
}

void registerWorkingDateAndTexts() {
  reg("DGETDATE", base::Effects::ShowsWindows, [](Args a) { return DGETDATE(objectArg<controls::TWindow>(a, 0)); });
  reg("CMES", base::Effects::None, [](Args a) { return Value(CMES(integer(a, 0, 0))); });
  reg("DADDMONTHS", base::Effects::None, [](Args a) {
    return Value(DADDMONTHS(arg(a, 0).dateOr(base::Date{}), integer(a, 1, 0)));
  });
  reg("TRADUCE", base::Effects::None, [](Args a) { return arg(a, 0).isText() ? Value(TRADUCE(a[0].text())) : arg(a, 0); });
  reg("EVALTEXTOMENU", base::Effects::None, [](Args a) { return arg(a, 0).isText() ? Value(EVALTEXTOMENU(a[0].text())) : arg(a, 0); });
  reg("GETTOKENS", base::Effects::None, [](Args a) {
    base::Array rows;
    if (arg(a, 0).isText())
      for (const TextToken& t : GETTOKENS(a[0].text())) rows.push_back(Value::makeArray({Value(t.text), Value(t.marked)}));
    return Value::makeArray(std::move(rows));
  });
  reg("ASTR2ARRAY", base::Effects::None, [](Args a) { return textArray(ASTR2ARRAY(text(a, 0), given(a, 1) ? text(a, 1) : ",")); });
  reg("STRTOCB", base::Effects::None, [](Args a) { return Value(STRTOCB(text(a, 0))); });
  reg("STRTRIM", base::Effects::None, [](Args a) { return Value(STRTRIM(number(a, 0, 0))); });
  reg("DOBREAK", base::Effects::ShowsWindows, [](Args) -> Value { DOBREAK(); });
  reg("FINDCHAR", base::Effects::None, [](Args a) { return Value(FINDCHAR(text(a, 0), text(a, 1), integer(a, 2, 1))); });
  reg("LFN2SFNEX", base::Effects::None, [](Args a) { return Value(LFN2SFNEX(text(a, 0))); });
}

void registerValidatorsAndNumbers() {
  reg("LNOTEXIST", base::Effects::ShowsWindows, [](Args a) { return Value(LNOTEXIST(arg(a, 0), text(a, 1), integer(a, 2, 1), arg(a, 3))); });
  reg("LEXIST", base::Effects::ShowsWindows, [](Args a) {
    return Value(LEXIST(arg(a, 0), text(a, 1), integer(a, 2, 1), arg(a, 3), integer(a, 4, 1),
                        objectArg<controls::TSay>(a, 5), objectArg<controls::TGet>(a, 6)));
  });
  reg("LNOTEMPTY", base::Effects::ShowsWindows, [](Args a) { return Value(LNOTEMPTY(arg(a, 0), arg(a, 1))); });
  reg("NRANDOM", base::Effects::None, [](Args a) { return Value(NRANDOM(integer(a, 0, 65535))); });
  reg("NHEX", base::Effects::None, [](Args a) { return Value(NHEX(text(a, 0))); });
  reg("DECTOHEX", base::Effects::None, [](Args a) { return Value(DECTOHEX(number(a, 0, 0))); });
  reg("HEXVAL", base::Effects::None, [](Args a) { return Value(HEXVAL(integer(a, 0, 0))); });
}

void registerSystemCalls() {
  reg("NSYSSIZE", base::Effects::None, [](Args a) { return Value(NSYSSIZE(integer(a, 0, 0))); });
  reg("QZCOPYFILE", base::Effects::TouchesFiles, [](Args a) { return Value(QZCOPYFILE(text(a, 0), text(a, 1))); });
  reg("GETLOCALEINFO", base::Effects::None, [](Args a) {
    std::string buffer = text(a, 2);
    GETLOCALEINFO(integer(a, 0, 0), integer(a, 1, 0), buffer, integer(a, 3, static_cast<double>(buffer.size())));
    if (a.size() > 2) a[2] = Value(buffer);
    return Value();
  });
  reg("QZCGETDIR", base::Effects::TouchesFiles, [](Args a) { return Value(QZCGETDIR(text(a, 0))); });
  reg("SHELLEXE16", base::Effects::StartsPrograms, [](Args a) {
    return Value(SHELLEXE16(text(a, 1), text(a, 2), text(a, 3), text(a, 4), integer(a, 5, 1)));
  });
  reg("FINDEXECUTABLE", base::Effects::None, [](Args a) {
    std::string buffer;
    const int result = FINDEXECUTABLE(text(a, 0), text(a, 1), buffer);
    if (a.size() > 2) a[2] = Value(buffer);
    return Value(result);
  });
  reg("INITPRNMSG", base::Effects::ShowsWindows, [](Args) { return Value(INITPRNMSG()); });
}

void registerProductFamily() {
  reg("__CPRODUCTO", base::Effects::None, [](Args) { return Value(CPRODUCTO__()); });
  reg("_LCONTA", base::Effects::None, [](Args) { return Value(LCONTA_()); });
  reg("_LGESTION", base::Effects::None, [](Args) { return Value(LGESTION_()); });
  reg("_LNOMIN", base::Effects::None, [](Args) { return Value(LNOMIN_()); });
  reg("CVERSIONEX", base::Effects::None, [](Args) { return Value(CVERSIONEX()); });
  reg("_AINFO", base::Effects::None, [](Args) {
    const ProductTexts t = AINFO_();
    return Value::makeArray({Value(t.name), Value(t.edition), Value(t.version)});
  });
  registerList("APRODUCTOS", &productNames);
  registerList("AANNOS", &productYears);
  registerList("ALINEASPRODUCTO", &productEditionLines);
}

void registerDocumentRoutines() {
  reg("NLENNUMFACCLI", base::Effects::None, [](Args) { return Value(NLENNUMFACCLI()); });
  reg("NLENNUMFACIMPRDOC", base::Effects::None, [](Args a) { return Value(NLENNUMFACIMPRDOC(text(a, 0))); });
  reg("NLENNUMTICKETS", base::Effects::None, [](Args a) { return Value(NLENNUMTICKETS(integer(a, 0, 0))); });
  reg("LANTICIPO", base::Effects::None, [](Args a) {
    return Value(LANTICIPO(arg(a, 0), text(a, 1), logical(a, 2), logical(a, 3), logical(a, 4)));
  });
  reg("LMATRIZ", base::Effects::None, [](Args a) { return Value(LMATRIZ(text(a, 0), text(a, 1))); });
  reg("DBUSCARRECIBOCONFECHAVENCIMIENTOMAYOR", base::Effects::None, [](Args a) {
    return Value(DBUSCARRECIBOCONFECHAVENCIMIENTOMAYOR(text(a, 0), text(a, 1), number(a, 2, 0), logical(a, 3)));
  });
  reg("RECCOPY", base::Effects::TouchesFiles, [](Args a) { return Value(RECCOPY(text(a, 0))); });
  reg("ASCANCOL", base::Effects::None, [](Args a) { return Value(ASCANCOL(arg(a, 0), arg(a, 1), integer(a, 2, 1))); });
  reg("FILEVERCONT", base::Effects::None, [](Args) { return Value(FILEVERCONT()); });
  reg("CPATHIMAGES", base::Effects::TouchesFiles, [](Args a) { return Value(CPATHIMAGES(arg(a, 0))); });
  reg("CURDIRS", base::Effects::None, [](Args) { return Value(CURDIRS()); });
  reg("BORRACORRUPTOS", base::Effects::TouchesFiles, [](Args a) {
    return Value(BORRACORRUPTOS(text(a, 0), text(a, 1), text(a, 2), text(a, 3), text(a, 4)));
  });
  reg("LCHKRECCOUNTFILE", base::Effects::None, [](Args a) { return Value(LCHKRECCOUNTFILE(text(a, 0))); });
}

void registerOdbcRoutines() {
  reg("GETSTRCONNECT", base::Effects::None, [](Args a) {
    const CSqlOdbc* connection = objectArg<CSqlOdbc>(a, 0);
    return Value(connection ? GETSTRCONNECT(*connection) : std::string());
  });
  reg("INSERTINTO", base::Effects::Connects, [](Args a) { return Value(INSERTINTO(text(a, 0), text(a, 1), text(a, 2), arg(a, 3), text(a, 4))); });
  reg("EXECUTECOMMAND", base::Effects::Connects, [](Args a) { return Value(EXECUTECOMMAND(text(a, 0), text(a, 1))); });
  reg("GETVALORDEFECTO", base::Effects::None, [](Args a) {
    std::string value = text(a, 2);
    if (GETVALORDEFECTO(arg(a, 0), text(a, 1), value) && a.size() > 2) a[2] = Value(value);
    return Value();
  });
}

}  // namespace

void registerUtilityFunctions() {
  registerWorkingDateAndTexts();
  registerValidatorsAndNumbers();
  registerSystemCalls();
  registerProductFamily();
  registerDocumentRoutines();
  registerOdbcRoutines();
}

}  // namespace frame
