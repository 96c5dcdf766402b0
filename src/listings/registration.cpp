// Registers the listing engine's output routines and accessors, and the document routines, by name.
#include "listings/registration.h"

#include "base/args.h"
#include "base/registry.h"
#include "listings/engine.h"
#include "listings/font_units.h"
#include "listings/listing_headers.h"
#include "listings/listing_viewer.h"
#include "listings/office.h"
#include "listings/print2.h"
#include "listings/printer_setup.h"
#include "listings/printer_table.h"
#include "listings/tfont2.h"
#include "listings/viewer_return.h"
#include "listings/web_listing.h"
#include "listings/window_font_table.h"

namespace listings {

namespace {

using base::Args;
using base::Value;

}  // namespace

// Each adapter reads its arguments by position, calls the engine routine of the same name and
// wraps the answer in a Value. The defaults of omitted arguments are written here, so a change to
// a default in the engine's own signature does not reach callers by name. Routines without a
// result answer an empty Value.
void registerListingEngineFunctions() {
  base::registerFunction("NPAGINAL", base::Effects::None, [](Args) { return Value(NPAGINAL()); });
  // Each argument is tested with given() before it is read, so an omitted one becomes true, 1 and
  // true, while a false or 0 that the caller does pass reaches the engine unchanged.
  base::registerFunction("CONFDESTINO", base::Effects::ShowsWindows, [](Args a) {
    return Value(CONFDESTINO(base::args::given(a, 0) ? base::args::logical(a, 0) : true,
                             base::args::given(a, 1) ? base::args::whole(a, 1) : 1,
                             base::args::given(a, 2) ? base::args::logical(a, 2) : true));
  });
  base::registerFunction("DLGPRINT", base::Effects::ShowsWindows, [](Args) { return Value(DLGPRINT()); });
  base::registerFunction("NLINEAL", base::Effects::None, [](Args) { return Value(NLINEAL()); });
  // One name serves two overloads: with a number it sets the destination, without one it reads it.
  // The setting form first passes through changes() under the routine's name, so the string given
  // there must stay equal to the registered one. NMARGENIMP works the same way.
  base::registerFunction("NDESTINOLISTADO", base::Effects::None, [](Args a) {
    return Value(base::args::changes("NDESTINOLISTADO", base::args::given(a, 0)) ? NDESTINOLISTADO(base::args::whole(a, 0)) : NDESTINOLISTADO());
  });
  base::registerFunction("NMARGENIMP", base::Effects::None, [](Args a) {
    return Value(base::args::changes("NMARGENIMP", base::args::given(a, 0)) ? NMARGENIMP(base::args::whole(a, 0)) : NMARGENIMP());
  });
  base::registerFunction("LSETDIRECTOAFICHERO", base::Effects::ChangesSettings, [](Args a) {
    return Value(base::args::given(a, 0) ? LSETDIRECTOAFICHERO(base::args::logical(a, 0)) : LSETDIRECTOAFICHERO());
  });
  base::registerFunction("CLISTADOFICHERO", base::Effects::None, [](Args) { return Value(CLISTADOFICHERO()); });
  base::registerFunction("LLSTFICHERO", base::Effects::None, [](Args) { return Value(LLSTFICHERO()); });
  base::registerFunction("LLSTIMPRESORA", base::Effects::None, [](Args) { return Value(LLSTIMPRESORA()); });
  // Called without an argument it means true, so a bare ABORTAR() stops the listing; false has to
  // be passed explicitly.
  base::registerFunction("ABORTAR", base::Effects::ChangesSettings, [](Args a) {
    ABORTAR(base::args::logical(a, 0, true));
    return Value();
  });
  base::registerFunction("LABORTADO", base::Effects::None, [](Args) { return Value(LABORTADO()); });
  base::registerFunction("LSALTARPAGINAPRN", base::Effects::ShowsWindows, [](Args) { return Value(LSALTARPAGINAPRN()); });
  // Effects are flags joined with |, so one routine can declare several; a routine that gains a
  // new kind of effect needs its flag added here.
  base::registerFunction("NTXIMPRDBF", base::Effects::TouchesFiles | base::Effects::WritesTables, [](Args) { return Value(NTXIMPRDBF()); });
  // The answer has two shapes. When ANOMIMPRE has a list, it is copied text by text into an array;
  // when it has none, the caller gets what NOMBRESIMPRESORA answers for the same number. Both
  // calls must keep the same default of 1, or the fallback would speak of another printer.
  base::registerFunction("ANOMIMPRE", base::Effects::TouchesFiles | base::Effects::WritesTables, [](Args a) {
    const std::optional<std::vector<std::string>> p = ANOMIMPRE(base::args::whole(a, 0, 1));
    if (!p) return Value(NOMBRESIMPRESORA(base::args::whole(a, 0, 1)));
    base::Array out;
    for (const std::string& s : *p) out.push_back(Value(s));
    return Value::makeArray(std::move(out));
  });
  base::registerFunction("CREAIMPRDBF", base::Effects::TouchesFiles, [](Args) { return Value(CREAIMPRDBF()); });
  base::registerFunction("CREAVENDBF", base::Effects::TouchesFiles, [](Args) { return Value(CREAVENDBF()); });
  base::registerFunction("NOMBRESIMPRESORA", base::Effects::None, [](Args a) { return Value(NOMBRESIMPRESORA(base::args::whole(a, 0, 1))); });
  // The arguments are the font set and then the printer, each 1 when omitted, the same order in
  // which TFont2::New calls the routine directly. The record goes back as an array.
  base::registerFunction("LEEFONTDATOS", base::Effects::ChangesSettings, [](Args a) {
    return Value::makeArray(LEEFONTDATOS(base::args::whole(a, 0, 1), base::args::whole(a, 1, 1)));
  });
  base::registerFunction("CPASO", base::Effects::None, [](Args a) { return Value(CPASO(base::args::whole(a, 0))); });
  base::registerFunction("LISTT", base::Effects::ShowsWindows, [](Args a) { return Value(LISTT(base::args::whole(a, 0))); });
  base::registerFunction("LISDEVICE", base::Effects::None, [](Args a) { return Value(LISDEVICE(base::args::whole(a, 0))); });
  base::registerFunction("ERRORFONTS", base::Effects::ShowsWindows, [](Args) { return Value(ERRORFONTS()); });
  base::registerFunction("LVECTORTT", base::Effects::None, [](Args a) { return Value(LVECTORTT(base::args::whole(a, 0))); });
  // Both numbers are cast to long before the call, so a fraction is dropped: 6.9 takes part as 6.
  base::registerFunction("BITAND", base::Effects::None, [](Args a) {
    return Value(BITAND(static_cast<long>(base::args::number(a, 0)), static_cast<long>(base::args::number(a, 1))));
  });
  base::registerFunction("ERRORLISTADO", base::Effects::ShowsWindows, [](Args a) {
    ERRORLISTADO(base::args::whole(a, 0));
    return Value();
  });
  // SAYLISTADO(line, column, value, picture, compressed, expanded, bold, right, centred)
  base::registerFunction("SAYLISTADO", base::Effects::ShowsWindows, [](Args a) {
    SayOptions o;
    o.picture = base::args::text(a, 3);
    o.compressed = base::args::logical(a, 4);
    o.expanded = base::args::logical(a, 5);
    o.bold = base::args::logical(a, 6);
    o.right = base::args::logical(a, 7);
    o.centred = base::args::logical(a, 8);
    SAYLISTADO(base::args::given(a, 0) ? base::args::whole(a, 0) : -1, base::args::whole(a, 1), base::args::arg(a, 2), o);
    return Value();
  });
  // SELDESTINO(mask, @destination, no header, @header model, @margin, @copies) -> 1
  base::registerFunction("SELDESTINO", base::Effects::ShowsWindows, [](Args a) {
    // The engine routine changes its last four parameters by reference, so the arguments are read
    // into locals first, and the locals carry the results back after the call.
    int destination = base::args::whole(a, 1, 0);
    std::string model = base::args::text(a, 3);
    int margin = base::args::whole(a, 4, 0);
    int copies = base::args::whole(a, 5, 1);
    const int result =
        SELDESTINO(base::args::whole(a, 0, kAllDestinations), destination, base::args::logical(a, 2), model, margin, copies);
    // Results are written back only into positions the caller supplied, since writing past the
    // argument list would be out of range. With four arguments, positions 1 and 3 are updated and
    // the margin and copies are dropped.
    if (a.size() > 1) a[1] = Value(destination);
    if (a.size() > 3) a[3] = Value(model);
    if (a.size() > 4) a[4] = Value(margin);
    if (a.size() > 5) a[5] = Value(copies);
    return Value(result);
  });
  // All seven arguments are whole numbers handed over strictly by position, so their order here
  // must follow the engine's parameter list.
  base::registerFunction("LINLISTADO", base::Effects::ShowsWindows, [](Args a) {
    LINLISTADO(base::args::whole(a, 0), base::args::whole(a, 1), base::args::whole(a, 2), base::args::whole(a, 3), base::args::whole(a, 4),
               base::args::whole(a, 5), base::args::whole(a, 6));
    return Value();
  });
  // Several names may share one routine: EXPANDACTIVATE runs EXPANDED, and EXPANDDEACTIVATE runs
  // NORMALTYPE, so switching expanded type off does exactly what asking for normal type does. An
  // entry must be a plain function without parameters or result.
  const struct {
    const char* name;
    void (*fn)();
  } switches[] = {{"COMPRESSED", COMPRESSED},         {"EXPANDED", EXPANDED},
                  {"NORMALTYPE", NORMALTYPE},         {"EXPANDACTIVATE", EXPANDED},
                  {"EXPANDDEACTIVATE", NORMALTYPE},   {"BOLDACTIVATE", BOLDACTIVATE},
                  {"BOLDDEACTIVATE", BOLDDEACTIVATE}};
  for (const auto& s : switches) {
    // The pointer is copied so that the lambda owns its value. The table is local to this
    // function, and a captured reference to its entry would dangle once registration has returned.
    auto fn = s.fn;
    // Switches of the listing's print style.
    base::registerFunction(s.name, base::Effects::ChangesSettings, [fn](Args) {
      fn();
      return Value();
    });
  }
}

namespace {

void registerViewerFunctions() {
  base::registerFunction("LWINOWN", base::Effects::ShowsWindows, [](Args) { return Value(LWINOWN()); });
  base::registerFunction("WLISTFIN", base::Effects::ShowsWindows, [](Args) {
    WLISTFIN();
    return Value();
  });
  base::registerFunction("EVALFINLISTADO", base::Effects::ShowsWindows, [](Args) { return Value(EVALFINLISTADO()); });
  // WL_ISRUNNING() tests; WL_ISRUNNING(.F.) clears (a window is registered from C++).
  base::registerFunction("WL_ISRUNNING", base::Effects::None, [](Args a) {
    // Only an explicit false clears; true or no argument leaves the state alone. The state is read
    // afterwards, so a clearing call already answers with the new state.
    if (base::args::changes("WL_ISRUNNING", base::args::given(a, 0) && !base::args::logical(a, 0))) WL_ISRUNNING(nullptr);
    return Value(WL_ISRUNNING());
  });
}

}  // namespace

// The single entry point of the layer: until it has run, none of these names can be found by name.
// Functions are registered first, then the web destinations and the viewer are installed.
void registerListingsFunctions() {
  registerViewerFunctions();
  registerListingEngineFunctions();
  registerListingHeaderFunctions();
  registerOfficeFunctions();
  registerPrint2Functions();
  installWebDestinations();
  installListingViewer();
}

}  // namespace listings
