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

void registerListingEngineFunctions() {
  base::registerFunction("NPAGINAL", [](Args) { return Value(NPAGINAL()); });
  base::registerFunction("CONFDESTINO", [](Args a) {
    return Value(CONFDESTINO(base::args::given(a, 0) ? base::args::logical(a, 0) : true,
                             base::args::given(a, 1) ? base::args::whole(a, 1) : 1,
                             base::args::given(a, 2) ? base::args::logical(a, 2) : true));
  });
  base::registerFunction("DLGPRINT", [](Args) { return Value(DLGPRINT()); });
  base::registerFunction("NLINEAL", [](Args) { return Value(NLINEAL()); });
  base::registerFunction("NDESTINOLISTADO", [](Args a) {
    return Value(base::args::given(a, 0) ? NDESTINOLISTADO(base::args::whole(a, 0)) : NDESTINOLISTADO());
  });
  base::registerFunction("NMARGENIMP", [](Args a) {
    return Value(base::args::given(a, 0) ? NMARGENIMP(base::args::whole(a, 0)) : NMARGENIMP());
  });
  base::registerFunction("LSETDIRECTOAFICHERO", [](Args a) {
    return Value(base::args::given(a, 0) ? LSETDIRECTOAFICHERO(base::args::logical(a, 0)) : LSETDIRECTOAFICHERO());
  });
  base::registerFunction("CLISTADOFICHERO", [](Args) { return Value(CLISTADOFICHERO()); });
  base::registerFunction("LLSTFICHERO", [](Args) { return Value(LLSTFICHERO()); });
  base::registerFunction("LLSTIMPRESORA", [](Args) { return Value(LLSTIMPRESORA()); });
  base::registerFunction("ABORTAR", [](Args a) {
    ABORTAR(base::args::logical(a, 0, true));
    return Value();
  });
  base::registerFunction("LABORTADO", [](Args) { return Value(LABORTADO()); });
  base::registerFunction("LSALTARPAGINAPRN", [](Args) { return Value(LSALTARPAGINAPRN()); });
  base::registerFunction("NTXIMPRDBF", [](Args) { return Value(NTXIMPRDBF()); });
  base::registerFunction("ANOMIMPRE", [](Args a) {
    const std::optional<std::vector<std::string>> p = ANOMIMPRE(base::args::whole(a, 0, 1));
    if (!p) return Value(NOMBRESIMPRESORA(base::args::whole(a, 0, 1)));
    base::Array out;
    for (const std::string& s : *p) out.push_back(Value(s));
    return Value::makeArray(std::move(out));
  });
  base::registerFunction("CREAIMPRDBF", [](Args) { return Value(CREAIMPRDBF()); });
  base::registerFunction("CREAVENDBF", [](Args) { return Value(CREAVENDBF()); });
  base::registerFunction("NOMBRESIMPRESORA", [](Args a) { return Value(NOMBRESIMPRESORA(base::args::whole(a, 0, 1))); });
  base::registerFunction("LEEFONTDATOS", [](Args a) {
    return Value::makeArray(LEEFONTDATOS(base::args::whole(a, 0, 1), base::args::whole(a, 1, 1)));
  });
  base::registerFunction("CPASO", [](Args a) { return Value(CPASO(base::args::whole(a, 0))); });
  base::registerFunction("LISTT", [](Args a) { return Value(LISTT(base::args::whole(a, 0))); });
  base::registerFunction("LISDEVICE", [](Args a) { return Value(LISDEVICE(base::args::whole(a, 0))); });
  base::registerFunction("ERRORFONTS", [](Args) { return Value(ERRORFONTS()); });
  base::registerFunction("LVECTORTT", [](Args a) { return Value(LVECTORTT(base::args::whole(a, 0))); });
  base::registerFunction("BITAND", [](Args a) {
    return Value(BITAND(static_cast<long>(base::args::number(a, 0)), static_cast<long>(base::args::number(a, 1))));
  });
  base::registerFunction("ERRORLISTADO", [](Args a) {
    ERRORLISTADO(base::args::whole(a, 0));
    return Value();
  });
  // SAYLISTADO(line, column, value, picture, compressed, expanded, bold, right, centred)
  base::registerFunction("SAYLISTADO", [](Args a) {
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
  base::registerFunction("SELDESTINO", [](Args a) {
    int destination = base::args::whole(a, 1, 0);
    std::string model = base::args::text(a, 3);
    int margin = base::args::whole(a, 4, 0);
    int copies = base::args::whole(a, 5, 1);
    const int result =
        SELDESTINO(base::args::whole(a, 0, kAllDestinations), destination, base::args::logical(a, 2), model, margin, copies);
    if (a.size() > 1) a[1] = Value(destination);
    if (a.size() > 3) a[3] = Value(model);
    if (a.size() > 4) a[4] = Value(margin);
    if (a.size() > 5) a[5] = Value(copies);
    return Value(result);
  });
  base::registerFunction("LINLISTADO", [](Args a) {
    LINLISTADO(base::args::whole(a, 0), base::args::whole(a, 1), base::args::whole(a, 2), base::args::whole(a, 3), base::args::whole(a, 4),
               base::args::whole(a, 5), base::args::whole(a, 6));
    return Value();
  });
  const struct {
    const char* name;
    void (*fn)();
  } switches[] = {{"COMPRESSED", COMPRESSED},         {"EXPANDED", EXPANDED},
                  {"NORMALTYPE", NORMALTYPE},         {"EXPANDACTIVATE", EXPANDED},
                  {"EXPANDDEACTIVATE", NORMALTYPE},   {"BOLDACTIVATE", BOLDACTIVATE},
                  {"BOLDDEACTIVATE", BOLDDEACTIVATE}};
  for (const auto& s : switches) {
    auto fn = s.fn;
    base::registerFunction(s.name, [fn](Args) {
      fn();
      return Value();
    });
  }
}

namespace {

void registerViewerFunctions() {
  base::registerFunction("LWINOWN", [](Args) { return Value(LWINOWN()); });
  base::registerFunction("WLISTFIN", [](Args) {
    WLISTFIN();
    return Value();
  });
  base::registerFunction("EVALFINLISTADO", [](Args) { return Value(EVALFINLISTADO()); });
  // WL_ISRUNNING() tests; WL_ISRUNNING(.F.) clears (a window is registered from C++).
  base::registerFunction("WL_ISRUNNING", [](Args a) {
    if (base::args::given(a, 0) && !base::args::logical(a, 0)) WL_ISRUNNING(nullptr);
    return Value(WL_ISRUNNING());
  });
}

}  // namespace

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
