// The chart control's and the chart window's routines by name.

#include "base/args.h"
#include "base/registry.h"
#include "gui/locale_info.h"
#include "output/chart_geometry.h"
#include "output/chart_print.h"
#include "output/chart_window.h"
#include "output/colour_chooser.h"
#include "output/tgraph.h"

namespace output {

namespace {

using base::Args;
using base::Value;

// Makes the chart routines callable by name, turning loosely typed arguments into C++ ones and
// wrapping the answers as values. registerChartFunctions fills the registry; each entry states its
// effects and holds a small lambda that unpacks the arguments, calls the routine and packs the
// result. The helpers above it do the shared conversions, and graphOf settles which chart a call
// is about. Routines that need a chart are skipped when there is none, and the entry then answers
// an empty value, an empty text or false.
std::vector<std::string> texts(const Value& v) {
  std::vector<std::string> out;
  if (!v.isArray()) return out;
  for (const Value& item : *v.array()) out.push_back(item.textOr(""));
  return out;
}

std::function<void()> blockOf(const Value& v) {
  // Anything but a block gives an empty function, which FINGRAFICO tests before calling.
  if (!v.isBlock()) return {};
  // The lambda holds the block itself, so it can still run after the call that passed it has
  // returned, as when a chart window closes later.
  return [block = v.block()] { (void)block->eval({}); };
}

Value colours(const std::vector<gui::Color>& list) {
  base::Array items;
  items.reserve(list.size());
  for (gui::Color c : list) items.emplace_back(static_cast<double>(c));
  return Value::makeArray(std::move(items));
}

// The chart an argument names, or the current one.
std::shared_ptr<TGraph> graphOf(Args a, size_t i) {
  // A missing argument, or an object that is not a TGraph, falls through to the current chart. The
  // result is null when there is no current chart either, so callers test it.
  const Value& v = base::args::arg(a, i);
  if (v.isObject())
    if (auto g = std::dynamic_pointer_cast<TGraph>(v.object())) return g;
  return OVBX();
}

Value nothing() { return Value(); }

}  // namespace

void registerChartFunctions() {
  // The colour chooser registers its own names.
  registerColourChooser();
  base::registerFunction("DETMAXVAL", base::Effects::None, [](Args a) { return Value(DETMAXVAL(base::args::number(a, 0))); });
  base::registerFunction("PI", base::Effects::None, [](Args) { return Value(PI()); });
  base::registerFunction("DEGTORAD", base::Effects::None, [](Args a) { return Value(DEGTORAD(base::args::number(a, 0))); });
  base::registerFunction("RADTODEG", base::Effects::None, [](Args a) { return Value(RADTODEG(base::args::number(a, 0))); });
  base::registerFunction("ANGLE360", base::Effects::None, [](Args a) { return Value(ANGLE360(base::args::number(a, 0))); });
  base::registerFunction("SIGNO", base::Effects::None, [](Args a) { return Value(static_cast<double>(SIGNO(base::args::number(a, 0)))); });
  base::registerFunction("SIN", base::Effects::None, [](Args a) {
    return Value(SIN(base::args::number(a, 0), base::args::logical(a, 1)));
  });
  base::registerFunction("COS", base::Effects::None, [](Args a) {
    return Value(COS(base::args::number(a, 0), base::args::logical(a, 1)));
  });
  base::registerFunction("AGETPALETA", base::Effects::None, [](Args a) {
    // Without arguments the call is aGetPaleta(44, 1).
    return colours(aGetPaleta(base::args::whole(a, 0, 44), base::args::whole(a, 1, 1)));
  });
  base::registerFunction("RGB2HSL", base::Effects::None, [](Args a) {
    const Hsl h = RGB2HSL(base::args::whole(a, 0), base::args::whole(a, 1), base::args::whole(a, 2));
    // The answer is a list in the order h, s, l.
    return Value::makeArray(base::Array{Value(static_cast<double>(h.h)), Value(static_cast<double>(h.s)),
                             Value(static_cast<double>(h.l))});
  });
  base::registerFunction("HSL2RGB", base::Effects::None, [](Args a) {
    return Value(static_cast<double>(HSL2RGB(base::args::whole(a, 0), base::args::whole(a, 1), base::args::whole(a, 2))));
  });
  base::registerFunction("DIBUJAGRAFICO", base::Effects::ShowsWindows, [](Args a) {
    // The arguments are the table's alias, the block to run at closing, the period labels, the
    // series names, the title, the period-axis title and the value-axis title. The period-axis
    // title comes before the value-axis one.
    return Value(DIBUJAGRAFICO(base::args::text(a, 0), blockOf(base::args::arg(a, 1)), texts(base::args::arg(a, 2)),
                               texts(base::args::arg(a, 3)), base::args::text(a, 4), base::args::text(a, 5), base::args::text(a, 6)));
  });
  base::registerFunction("CARGARDATOSVBX", base::Effects::ShowsWindows, [](Args a) {
    // The rows come from the table whose alias the last DIBUJAGRAFICO call stored; before any such
    // call there is no alias and the load answers false.
    return Value(CARGARDATOSVBX(texts(base::args::arg(a, 0)), texts(base::args::arg(a, 1))));
  });
  base::registerFunction("DATOSVBX", base::Effects::ShowsWindows, [](Args a) {
    return Value(DATOSVBX(texts(base::args::arg(a, 0)), texts(base::args::arg(a, 1)), base::args::text(a, 2), base::args::text(a, 3),
                          base::args::text(a, 4)));
  });
  base::registerFunction("CCREADBVAL", base::Effects::TouchesFiles | base::Effects::WritesTables, [](Args) { return Value(CCREADBVAL()); });
  base::registerFunction("FINGRAFICO", base::Effects::ShowsWindows, [](Args a) {
    FINGRAFICO(blockOf(base::args::arg(a, 0)));
    return nothing();
  });
  base::registerFunction("OVBX", base::Effects::None, [](Args a) {
    std::shared_ptr<TGraph> g = graphOf(a, 0);
    // The current chart is replaced only when the argument names a different one and the changes
    // check agrees. Without an argument g is the current chart itself, so the call is a plain
    // read.
    if (base::args::changes("OVBX", g && g != OVBX())) OVBX(g);
    return g ? Value(base::ObjectPtr(g)) : Value();
  });
  base::registerFunction("OVBXNIL", base::Effects::ChangesSettings, [](Args) {
    // A separate routine is needed to drop the chart, because OVBX takes a null chart as a request
    // to read.
    OVBXNIL();
    return nothing();
  });
  base::registerFunction("OGETDSHGRAPH", base::Effects::None, [](Args) {
    // The hidden window exists only after a chart was drawn directly to a file; otherwise the
    // answer is empty.
    std::shared_ptr<controls::TWindow> w = OGETDSHGRAPH();
    return w ? Value(base::ObjectPtr(w)) : Value();
  });
  base::registerFunction("NSETS", base::Effects::None, [](Args) { return Value(NSETS()); });
  base::registerFunction("CDATA", base::Effects::None, [](Args) { return Value(CDATA()); });
  base::registerFunction("SGCTIT0", base::Effects::None, [](Args a) {
    // Whether an argument was given decides between storing and reading, so an empty value that is
    // passed explicitly can be stored too.
    return base::args::changes("SGCTIT0", base::args::given(a, 0)) ? SGCTIT0(base::args::arg(a, 0)) : SGCTIT0();
  });
  base::registerFunction("TIPOGRAFICO", base::Effects::ChangesSettings, [](Args a) {
    // The chart is the second argument here; the first is the kind code.
    if (std::shared_ptr<TGraph> g = graphOf(a, 1)) TIPOGRAFICO(base::args::whole(a, 0), *g);
    return nothing();
  });
  base::registerFunction("TIPOSDEGRAFICOS", base::Effects::ShowsWindows, [](Args) {
    // Takes no chart argument and works on the current chart alone.
    if (std::shared_ptr<TGraph> g = OVBX()) TIPOSDEGRAFICOS(*g);
    return nothing();
  });
  base::registerFunction("TEXTOS", base::Effects::ShowsWindows, [](Args) {
    TEXTOS();
    return Value();
  });
  base::registerFunction("TEXTOSEX", base::Effects::ShowsWindows, [](Args) {
    TEXTOSEX();
    return Value();
  });
  base::registerFunction("TEXTOSEX2", base::Effects::ShowsWindows, [](Args a) {
    // The cast drops any fraction: 2.9 becomes 2.
    TEXTOSEX2(static_cast<int>(base::args::number(a, 0)));
    return Value();
  });
  base::registerFunction("PALETA", base::Effects::ShowsWindows, [](Args a) {
    // PALETA gets a plain pointer, null when there is no chart. The temporary shared pointer lives
    // until the whole expression ends, so the chart cannot go away during the call.
    std::shared_ptr<controls::TWindow> w = PALETA(graphOf(a, 0).get(), base::args::whole(a, 1, 1));
    return w ? Value(base::ObjectPtr(w)) : Value();
  });
  base::registerFunction("ATRIBUTOSEX", base::Effects::ShowsWindows, [](Args) {
    ATRIBUTOSEX();
    return Value();
  });
  base::registerFunction("TEXTOSGRAFICO", base::Effects::ShowsWindows, [](Args a) {
    if (std::shared_ptr<TGraph> g = graphOf(a, 0)) TEXTOSGRAFICO(*g);
    return nothing();
  });
  // Both names run the same routine. The name is used only for registering, so the lambda does not
  // capture it.
  for (const char* name : {"PROPGRAF", "ATRIBUTOS"}) {
    base::registerFunction(name, base::Effects::ShowsWindows, [](Args a) {
      if (std::shared_ptr<TGraph> g = graphOf(a, 0)) PROPGRAF(*g);
      return nothing();
    });
  }
  base::registerFunction("COLORESLEYENDAS", base::Effects::ShowsWindows, [](Args a) {
    if (std::shared_ptr<TGraph> g = graphOf(a, 0)) COLORESLEYENDAS(*g);
    return nothing();
  });
  for (const char* name : {"FICHEROEX", "FICHERO"}) {
    base::registerFunction(name, base::Effects::ShowsWindows | base::Effects::TouchesFiles, [](Args a) {
      if (std::shared_ptr<TGraph> g = graphOf(a, 0)) FICHEROEX(*g);
      return nothing();
    });
  }
  base::registerFunction("IMPRIMIR", base::Effects::ShowsWindows, [](Args) {
    // Arguments are ignored: the current chart is the one printed.
    if (std::shared_ptr<TGraph> g = OVBX()) g->Imprimir();
    return nothing();
  });
  base::registerFunction("GETSIZEFORM", base::Effects::Connects, [](Args a) {
    const auto [w, h] = GETSIZEFORM(base::args::text(a, 0), base::args::text(a, 1));
    // Width first, then height, in the unit GETSIZEFORM uses.
    return Value::makeArray(base::Array{Value(static_cast<double>(w)), Value(static_cast<double>(h))});
  });
  base::registerFunction("GETFORM", base::Effects::Connects, [](Args a) { return Value(GETFORM(base::args::text(a, 0))); });
  base::registerFunction("GETDECIMALSEPARATOR", base::Effects::None, [](Args) {
    // Two characters, as the locale setting answers it: the separator and its terminating zero.
    std::string out(1, gui::localeDecimalSeparator());
    // Appending a char counts the zero in the string's length, so the text really has two
    // characters; appending the literal "\0" would add nothing.
    out += '\0';
    return Value(out.substr(0, 2));
  });
  base::registerFunction("NWPIX2CM", base::Effects::None, [](Args a) {
    // The resolution is taken as 96 when none is given, the same figure TGPRINT2 uses for the
    // screen. At 96, 96 pixels are 2.54 cm. The three conversions below do likewise.
    return Value(NWPIX2CM(base::args::number(a, 0), base::args::whole(a, 1, 96)));
  });
  base::registerFunction("NHPIX2CM", base::Effects::None, [](Args a) {
    return Value(NHPIX2CM(base::args::number(a, 0), base::args::whole(a, 1, 96)));
  });
  base::registerFunction("NWCM2PIX", base::Effects::None, [](Args a) {
    return Value(static_cast<double>(NWCM2PIX(base::args::number(a, 0), base::args::whole(a, 1, 96))));
  });
  base::registerFunction("NHCM2PIX", base::Effects::None, [](Args a) {
    return Value(static_cast<double>(NHCM2PIX(base::args::number(a, 0), base::args::whole(a, 1, 96))));
  });
  base::registerFunction("GETPRTCOORS", base::Effects::None, [](Args a) {
    std::shared_ptr<TGraph> g = graphOf(a, 0);
    if (!g) return nothing();
    const std::optional<ChartPrintCoords> c = GETPRTCOORS(*g);
    // No chart and a cancelled dialog look the same to the caller: both answer an empty value.
    if (!c) return nothing();
    // The order is top, left, height, width, choice, with the sides in centimetres.
    return Value::makeArray(base::Array{Value(c->nTop), Value(c->nLeft), Value(c->nHeight), Value(c->nWidth),
                                        Value(static_cast<double>(c->nChoice))});
  });
  base::registerFunction("TGPRINT", base::Effects::ShowsWindows, [](Args a) {
    std::shared_ptr<TGraph> g = graphOf(a, 0);
    return g ? Value(TGPRINT(*g)) : Value(std::string());
  });
  base::registerFunction("TGPRINT2", base::Effects::ShowsWindows, [](Args a) {
    std::shared_ptr<TGraph> g = graphOf(a, 0);
    // The test of g comes first, so a missing chart answers false and is never dereferenced.
    return Value(g && TGPRINT2(*g, base::args::number(a, 1), base::args::number(a, 2)));
  });
  // Kept for the applications; they do nothing here.
  for (const char* name : {"MENUINHIBIR", "GRAFCHILD", "CARGARDATOSVBX2"})
    base::registerFunction(name, base::Effects::None, [](Args) { return nothing(); });
}

}  // namespace output
