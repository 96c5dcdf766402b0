// StartupSettings slots and the working date (contract in startup_settings.h).
#include "frame/startup_settings.h"

namespace frame {

namespace {

struct Slots {
  std::string pathStart;                // 1 CPATHSTART
  bool network = false;                 // 2 LNETWORK
  std::optional<std::string> title;     // 3 CTITLE
  base::Value menuMode;                 // 4 AMENUMODE (an array once made)
  std::shared_ptr<TCursor> hand;        // 5 OHAND
  std::string pathExe;                  // 6 CPATHEXE
  std::string pathInforme;              // 7 CPATHINFORME
  std::string pathDelegacion;           // 8 CPATHDBFDELEGACION
  std::optional<bool> destPantalla;     // 9 LDEST_PANTALLA
  std::optional<bool> destImpresora;    // 10 LDEST_IMPRESORA
  std::optional<bool> destFichero;      // 11 LDEST_FICHERO
  std::optional<bool> destHtml;         // 12 LDEST_HTML
  std::optional<bool> destExcel;        // 13 LDEST_EXCEL
  std::optional<base::Date> workDate;   // DSETDATE
};

Slots& slots() {
  static Slots s;
  return s;
}

base::Value newMenuModes() { return base::Value::makeArray(base::Array(3)); }

}  // namespace

std::string CPATHSTART() { return slots().pathStart; }
std::string CPATHSTART(std::string_view path) { return slots().pathStart = std::string(path); }

bool LNETWORK() { return slots().network; }
bool LNETWORK(bool on) { return slots().network = on; }

std::optional<std::string> CTITLE() { return slots().title; }
std::string CTITLE(std::string_view title) {
  slots().title = std::string(title);
  return *slots().title;
}

base::Value AMENUMODE() {
  if (!slots().menuMode.isArray()) slots().menuMode = newMenuModes();
  return slots().menuMode;
}

base::Value AMENUMODE(int n, const base::Value& x) {
  base::Value modes = AMENUMODE();
  if (n >= 1 && n <= 3 && !base::isEmpty(x)) (*modes.array())[static_cast<std::size_t>(n - 1)] = x;
  return modes;
}

std::shared_ptr<TCursor> OHAND() { return slots().hand; }

std::string CPATHEXE() { return slots().pathExe; }
std::string CPATHEXE(std::string_view path) { return slots().pathExe = std::string(path); }

std::string CPATHINFORME() { return slots().pathInforme; }
std::string CPATHINFORME(std::string_view path) { return slots().pathInforme = std::string(path); }

std::string CPATHDBFDELEGACION() { return slots().pathDelegacion; }
std::string CPATHDBFDELEGACION(std::string_view path) { return slots().pathDelegacion = std::string(path); }

std::optional<bool> LDEST_PANTALLA() { return slots().destPantalla; }
std::optional<bool> LDEST_IMPRESORA() { return slots().destImpresora; }
std::optional<bool> LDEST_FICHERO() { return slots().destFichero; }
std::optional<bool> LDEST_HTML() { return slots().destHtml; }
std::optional<bool> LDEST_EXCEL() { return slots().destExcel; }

void UPDATEPRINTINGOPTIONS() {
  Slots& s = slots();
  s.destPantalla = s.destImpresora = s.destFichero = s.destHtml = s.destExcel = true;
}

base::Date DSETDATE() {
  // Defaults apply on first use: the day the program first asked keeps being its working date.
  if (!slots().workDate) slots().workDate = base::today();
  return *slots().workDate;
}

base::Date DSETDATE(base::Date date) { return *(slots().workDate = date); }

void clearStartupSlots() {
  Slots& s = slots();
  s.pathStart.clear();
  s.pathExe.clear();
  s.pathInforme.clear();
  s.network = true;
  s.menuMode = newMenuModes();
}

void setHandCursor(std::shared_ptr<TCursor> cursor) { slots().hand = std::move(cursor); }

void resetStartupSettings() { slots() = Slots{}; }

}  // namespace frame
