// The action catalogue, its wrappers and the start of the data update (contract in actions.h).
#include "users/actions.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "base/registry.h"
#include "base/text.h"
#include "base/value.h"
#include "frame/document_routines.h"
#include "frame/exit.h"
#include "frame/hooks.h"
#include "frame/productinfo.h"
#include "os/process.h"

namespace users {

namespace {

// Menu option names are translated into call texts, and the small functions some of those texts
// name are bound to product functions with certain arguments fixed. The catalogue is the single
// source for both the dictionary and the direct lookup; registerActionFunctions has to run before
// a call text that names a wrapper can work. The update start is separate: it launches the program
// with three arguments and then ends the product. The only state that can be changed is this
// handler for ending the process, and while it is empty std::exit(0) is used.
std::function<void()> g_processEnd;

}  // namespace

// Built on the first call and kept until the program ends, so the reference stays valid and later
// calls cost nothing.
const std::vector<std::pair<std::string, std::string>>& CARGATODASACCIONES() {
  static const std::vector<std::pair<std::string, std::string>> catalogue = [] {
    std::vector<std::pair<std::string, std::string>> pairs;
    // The options whose call is their own name.
    auto own = [&pairs](std::initializer_list<const char*> names) {
      // "Clientes" becomes the pair "Clientes" and "Clientes()".
      for (const char* name : names) pairs.emplace_back(name, std::string(name) + "()");
    };
    // Both bounds are included: "SistemaSepara" from 1 to 8 adds eight names.
    auto numbered = [&own](const char* base, int from, int to) {
      for (int n = from; n <= to; ++n) {
        const std::string name = std::string(base) + std::to_string(n);
        // The pointer is needed only during this call, because the pair stores its own copy of the
        // text.
        own({name.c_str()});
      }
    };
    own({"Empresa", "Terminar", "Divisas", "FPago", "Bancos", "Prop", "Familias", "TipLlama", "Zonas", "Naciones",
         "Rappels", "MCodBar", "Clientes", "Agentes", "Transpor", "Promocio", "Llamadas", "Rutas", "Inventarios",
         "PedProv", "AlbProv", "AlmMovim", "AlmRegul", "EntAlm", "Movim", "Personal", "OrdProd", "ManObra", "Presu",
         "PedCli", "AlbCli", "Plantillas", "Liquid", "Recibos", "Remesas", "PagDev", "AnexoBCH", "Gesgaran",
         "Trazabilidad", "Contab", "AccesoQZA", "VisuaFich", "ReIndex", "Usuarios", "ConfDestino", "Colores",
         "Entorno", "Botonera", "ConfProg", "ConfDocu", "Depura", "Avisos", "FormElec", "ECPlaMan", "GoDashboard",
         "Corvalis_LanzaRegistro", "Corvalis_LanzaBuscador", "Agenda", "Cajas", "CodCaja", "ModCajas", "Tickets",
         "MovimCaj", "Cierres", "Asientos", "Historico", "Dispositiv", "ConfKeys", "GlobalSepara1", "GlobalSepara2",
         "SistemaSubmenu1"});
    numbered("SistemaSepara", 1, 8);
    own({"SistemaSubmenu2", "AlmacenSubmenu1", "AlmacenSepara2", "AlmacenSepara3", "FabricaMenu", "FabricaSubmenu1",
         "FabricaSepara1", "FacturacionSepara1", "FacturacionSepara2", "FacturacionSepara3", "FacturacionSubmenu1"});
    numbered("FacturacionSepara", 4, 7);
    own({"CajaMenu", "CajaSepara1", "CajaSepara2", "InformesMenu", "InformesSepara1", "ZudevMenu", "ZudevSubmenu1",
         "UtilSepara1", "UtilSubmenu1", "UtilSubmenu2", "UtilSepara2", "UtilSubmenu3", "UtilSepara3", "UtilSepara4",
         "UtilSubmenu4", "UtilSubmenu5", "UtilSepara5", "UtilSepara6", "UtilSubmenu6", "UtilidadesMenu"});
    // The options that call another function or a wrapper.
    const std::pair<const char*, const char*> others[] = {
        {"Ivas", "TipoIva()"},
        {"GrpClil", "Grupos()"},
        {"Depart", "Departam()"},
        {"Provincias", "Provinc()"},
        {"CRemesas", "CtaRem()"},
        {"Grupos", "GrpVenta()"},
        {"GruposC", "GrpVenta_Menu_0()"},
        {"Proveedores", "Proveedo()"},
        {"Almacenes", "Almacen()"},
        {"Articulos", "Articulo()"},
        {"Terminal", "TeVenta()"},
        {"FacProv", "FacProv_Menu_1()"},
        {"FRecProv", "FacProv_Menu_3()"},
        {"RecProv", "Recibos_Menu_0()"},
        {"PagProv", "PagDev_Menu_0()"},
        {"Secciones", "Seccion()"},
        {"Operaciones", "Operaci()"},
        {"Componentes", "Componen()"},
        {"FacCli", "FacCli_Menu_1()"},
        {"FacRec", "FacCli_Menu_3()"},
        {"Abonos", "FacCli_Menu_2()"},
        {"Informes", "Listados_Menu_A()"},
        {"ArbolDeListados", "Listados_Menu_B()"},
        {"InfGraficos", "Listados_Menu_C()"},
        {"ExpDatCon1", "ExpDatCon_Menu_1()"},
        {"ExpDatCon2", "ExpDatCon_Menu_2()"},
        {"ExpDatCon3", "ExpDatCon_Menu_3()"},
        {"CopiaSeg", "CopiaFT_Menu_2()"},
        {"_setlook1", "_setlook_Menu_1()"},
        {"_setlook2", "_setlook_Menu_2()"},
        {"Correo", "ConfigurarCorreo()"},
        {"Office", "ConfigurarOffice()"},
        {"GesCono", "GesCono_Menu_0_FactuMen()"},
        {"RecCECA", "RecuperaCECA()"},
        {"VeriCECA", "VerificaCECA()"},
        {"AlmacenSepara1", "SistemaSubmenu2()"},
    };
    // An option's name may equal another option's call: "Grupos" runs GrpVenta(), while the text
    // "Grupos()" belongs to "GrpClil". Look entries up by name, never by call text.
    for (const auto& [name, call] : others) pairs.emplace_back(name, call);
    return pairs;
  }();
  return catalogue;
}

// Overwrites entries with the same name and leaves other keys of `oNames` in place, since the
// dictionary is not cleared first.
void CARGAACCIONES(ActionDictionary& oNames, ActionDictionary& oLevels) {
  (void)oLevels;
  for (const auto& [name, call] : CARGATODASACCIONES()) oNames[base::upper(name)] = call;
}

// Scans the catalogue with both names in capitals, so " clientes " finds "Clientes()". The text
// comes back with the catalogue's own case.
std::string actionOf(std::string_view name) {
  const std::string key = base::upper(base::allTrim(name));
  for (const auto& [option, call] : CARGATODASACCIONES())
    if (base::upper(option) == key) return call;
  return "";
}

// Turns the line into plain digits for the command line: a number is rounded to the nearest whole,
// so 3.0 gives "3". A text is used trimmed. A missing record, a blank text or a value of another
// type ends in "2".
std::string updateProductLine() {
  if (frame::OPRODUCTINFO_()) {
    const base::Value line = frame::productInfoMember("nLineaProducto");
    if (line.isNumber()) return std::to_string(static_cast<long long>(std::llround(line.number())));
    if (line.isText() && !base::allTrim(line.text()).empty()) return base::allTrim(line.text());
  }
  return "2";
}

// The empty first element is a real argument; dropping it would move the folder and the product
// line one position forward.
std::vector<std::string> updateArguments() { return {"", frame::CURDIRS(), updateProductLine()}; }

// The update program is started first, since nothing after the end of the product could start it.
void LANZAACTUALIZACION() {
  // Each parameter is one argument of its own: a program folder with blanks or quotes stays whole.
  (void)os::startProgram(kUpdateProgram, updateArguments(), false);
  // A nil OWND means there is no main window to close, so the process is ended directly below.
  if (!frame::callHook("OWND").isNil()) {
    (void)frame::LTERMINAR(false);
    frame::TERMINAR();
    // Keeps the direct end from running as well once the window has been told to close.
    return;
  }
  // An installed handler may return, and then this function returns to its caller. std::exit does
  // not return; it runs the exit handlers but not the destructors of local objects.
  if (g_processEnd) g_processEnd();
  else std::exit(0);
}

// Passing an empty function brings std::exit(0) back.
void setProcessEnd(std::function<void()> end) { g_processEnd = std::move(end); }

namespace {

// A wrapper passes its arguments on, with `fixed` put in at `position` (0-based) of the call.
base::Function wrapper(std::string target, std::vector<std::pair<std::size_t, base::Value>> fixed,
                       std::size_t passed) {
  // `passed` counts the caller's arguments and `total` adds the fixed ones, so each fixed position
  // must lie below the total to be used. With 3 fixed at position 0 and five passed, a call with
  // (x, y) reaches the target as (3, x, y, nil, nil, nil). The values are captured by copy because
  // the function outlives this call.
  return [target = std::move(target), fixed = std::move(fixed), passed](base::Args args) {
    std::vector<base::Value> call;
    std::size_t next = 0;
    const std::size_t total = passed + fixed.size();
    for (std::size_t i = 0; i < total; ++i) {
      auto it = std::find_if(fixed.begin(), fixed.end(), [i](const auto& f) { return f.first == i; });
      // Arguments the caller left out are filled with nil, so a fixed value further on keeps its
      // position. Arguments beyond `passed` are not handed on.
      if (it != fixed.end()) call.push_back(it->second);
      else call.push_back(next < args.size() ? args[next++] : base::Value());
    }
    // Arguments written back by the product function reach the caller.
    base::Value answer = base::callFunction(target, call);
    for (std::size_t i = 0, a = 0; i < call.size() && a < args.size(); ++i) {
      // Fixed positions advance `i` but not `a`, so with position 0 fixed, call[1] goes back to
      // args[0]. Fixed values are never written to the caller, and the loop stops at the arguments
      // the caller really gave.
      if (std::find_if(fixed.begin(), fixed.end(), [i](const auto& f) { return f.first == i; }) != fixed.end()) continue;
      args[a++] = call[i];
    }
    return answer;
  };
}

}  // namespace

// The names are those of the catalogue's call texts in capitals, so a change to one needs the same
// change in the other. A wrapper holds only its target's name and passes it to callFunction when
// it runs.
void registerActionFunctions() {
  using base::Value;
  // Here the fixed value comes last: a call with (x, y) becomes GRPVENTA(x, y, true).
  base::registerFunction("GRPVENTA_MENU_0", base::Effects::ShowsWindows, wrapper("GRPVENTA", {{2, Value(true)}}, 2));
  base::registerFunction("FACPROV_MENU_1", base::Effects::ShowsWindows, wrapper("FACPROV", {{0, Value(1)}}, 4));
  base::registerFunction("FACPROV_MENU_3", base::Effects::ShowsWindows, wrapper("FACPROV", {{0, Value(3)}}, 4));
  // Six passed and one fixed make seven arguments, with true in the sixth place: the caller's
  // first five come before it and the sixth after it.
  base::registerFunction("RECIBOS_MENU_0", base::Effects::ShowsWindows, wrapper("RECIBOS", {{5, Value(true)}}, 6));
  base::registerFunction("PAGDEV_MENU_0", base::Effects::ShowsWindows, wrapper("PAGDEV", {{2, Value(true)}}, 2));
  base::registerFunction("FACCLI_MENU_1", base::Effects::ShowsWindows, wrapper("FACCLI", {{0, Value(1)}}, 5));
  base::registerFunction("FACCLI_MENU_2", base::Effects::ShowsWindows, wrapper("FACCLI", {{0, Value(2)}}, 5));
  base::registerFunction("FACCLI_MENU_3", base::Effects::ShowsWindows, wrapper("FACCLI", {{0, Value(3)}}, 5));
  // With nothing passed on, the target receives just the letter, and arguments given by the caller
  // are ignored.
  base::registerFunction("LISTADOS_MENU_A", base::Effects::ShowsWindows, wrapper("LISTADOS", {{0, Value("A")}}, 0));
  base::registerFunction("LISTADOS_MENU_B", base::Effects::ShowsWindows, wrapper("LISTADOS", {{0, Value("B")}}, 0));
  base::registerFunction("LISTADOS_MENU_C", base::Effects::ShowsWindows, wrapper("LISTADOS", {{0, Value("C")}}, 0));
  base::registerFunction("EXPDATCON_MENU_1", base::Effects::ShowsWindows, wrapper("EXPDATCON", {{0, Value(1)}}, 1));
  base::registerFunction("EXPDATCON_MENU_2", base::Effects::ShowsWindows, wrapper("EXPDATCON", {{0, Value(2)}}, 1));
  base::registerFunction("EXPDATCON_MENU_3", base::Effects::ShowsWindows, wrapper("EXPDATCON", {{0, Value(3)}}, 1));
  base::registerFunction("COPIAFT_MENU_2", base::Effects::ShowsWindows, wrapper("COPIAFT", {{0, Value(2)}}, 0));
  base::registerFunction("_SETLOOK_MENU_1", base::Effects::ShowsWindows, wrapper("_SETLOOK", {{0, Value(1)}}, 0));
  base::registerFunction("_SETLOOK_MENU_2", base::Effects::ShowsWindows, wrapper("_SETLOOK", {{0, Value(2)}}, 0));
  // Two fixed values fill positions 0 and 1, so the caller's two arguments arrive as the third and
  // fourth.
  base::registerFunction("GESCONO_MENU_0_FACTUMEN", base::Effects::ShowsWindows, wrapper("GESCONO", {{0, Value(0)}, {1, Value("FactuMen")}}, 2));
  // The catalogue gives these popups a call of their own name, so a function must exist for it; it
  // answers nil.
  for (const char* popup : {"FABRICAMENU", "CAJAMENU", "UTILIDADESMENU"})
    base::registerFunction(popup, base::Effects::None, [](base::Args) { return base::Value(); });
}

// Clears only the end handler; the catalogue and the registered functions stay as they are.
void resetActions() { g_processEnd = nullptr; }

}  // namespace users
