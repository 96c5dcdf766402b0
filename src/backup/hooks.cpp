// The answers vaultcopy gives to the application hooks, and its own simpler versions of framework
// routines whose modules it does not carry (contract in hooks.h).
//
//   OWND, LSWLOGO, CCODEMPRESA, CNOMEMPRESA, QZ_USERCONFIG, WL_AWLIST, CPATHIMAGES, TACTIVEX,
//   SAVEBMPTOFILE, SCRIPT, CARGARBOTONERA                               nothing
//   AINDEXCHAIN, AGETMENU, QZ_ACONFIG, PTS2EUROS, GETDLGNAMES            an empty list
//   IMPRESORA (oPrinter)   nothing, whatever it is given: this program never holds a printer object
//   __PRODUCT ([n])        stores n when given; the code of the stored product: 1 "CON", 2 "FAC",
//                          3 "NOM", "" while none (or another number) is stored
//   __NPRODUCT -1          APPMAINEXENAME "vaultcopy.Exe"      every TENGOACCESOA... hook .T.
//   LLOOK07 .T.            LLOOK10 .F.          _INIDEBUG .F.   LANZAACTUALIZACION .F.
//   QZCURDRIVE             the drive letter of the current folder, upper case
#include "backup/hooks.h"

#include "base/args.h"
#include "base/registry.h"
#include "base/text.h"
#include "base/value.h"
#include "frame/hooks.h"
#include "frame/system_routines.h"

namespace backup {

namespace {

using base::Args;
using base::Value;

double g_product = 0;  // product number kept by __PRODUCT; 0 while none is stored


std::string productCode(double number) {
  if (number == 1) return "CON";
  if (number == 2) return "FAC";
  if (number == 3) return "NOM";
  return "";
}

}  // namespace

void registerVaultcopyHooks() {
  for (const char* name : {"OWND", "LSWLOGO", "CCODEMPRESA", "CNOMEMPRESA", "QZ_USERCONFIG", "WL_AWLIST",
                           "CPATHIMAGES", "TACTIVEX", "SAVEBMPTOFILE", "SCRIPT", "CARGARBOTONERA", "IMPRESORA"})
    frame::answerHook(name, Value());
  // A new empty array on every call: callers may fill what they are given.
  for (const char* name : {"AINDEXCHAIN", "AGETMENU", "QZ_ACONFIG", "PTS2EUROS", "GETDLGNAMES"})
    base::registerFunction(name, base::Effects::None, [](Args) { return Value::makeArray(); });
  base::registerFunction("__PRODUCT", base::Effects::None, [](Args a) {
    if (base::args::changes("__PRODUCT", !a.empty() && a[0].isNumber())) g_product = a[0].number();
    return Value(productCode(g_product));
  });
  frame::answerHook("__NPRODUCT", Value(-1));
  frame::answerHook("APPMAINEXENAME", Value("vaultcopy.Exe"));
  for (const char* name : {"TENGOACCESOACATEGORIAGRAFICO", "TENGOACCESOACATEGORIAINFORME",
                           "TENGOACCESOACATEGORIALISTADO", "TENGOACCESOAGRAFICO", "TENGOACCESOAINFORME",
                           "TENGOACCESOALISTADO", "TENGOACCESOASUBCATEGORIAINFORME",
                           "TENGOACCESOASUBCATEGORIALISTADO"})
    frame::answerHook(name, Value(true));
  frame::answerHook("LLOOK07", Value(true));
  frame::answerHook("LLOOK10", Value(false));
  frame::answerHook("_INIDEBUG", Value(false));
  frame::answerHook("LANZAACTUALIZACION", Value(false));
  base::registerFunction("QZCURDRIVE", base::Effects::None, [](Args) {
    const std::string folder = frame::GETCURRENTDIRECTORY();
    return Value(folder.size() >= 2 && folder[1] == ':' ? base::upper(folder.substr(0, 1)) : std::string());
  });
}

void resetVaultcopyHooks() { g_product = 0; }

}  // namespace backup
