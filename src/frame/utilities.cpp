// Working date, month names and arithmetic, texts, hexadecimal, random numbers, occurrence search and
// short paths (contract in utilities.h).
#include "frame/utilities.h"

#include <cmath>
#include <optional>

#include "base/error.h"
#include "base/number.h"
#include "base/registry.h"
#include "base/settings.h"
#include "base/text.h"
#include "controls/choices/tbutton.h"
#include "controls/edits/tget.h"
#include "controls/kit/tdialog.h"
#include "controls/kit/tfont.h"
#include "controls/kit/tsay.h"
#include "expr/expression.h"
#include "frame/hooks.h"
#include "frame/startup_settings.h"
#include "frame/system_routines.h"
#include "gui/color.h"
#include "os/clock.h"
#include "os/path.h"
#include "os/winpath.h"

namespace frame {

namespace {

std::optional<double> g_randomSeed;  // NRANDOM's seed; unset until the first call

// The level of the current user on a menu option. The menu bar answers it ("0" for an option it does
// not hold); a program without the users layer leaves every option open ("2").
std::string menuAccessLevel(std::string_view option) {
  base::Value args[] = {base::Value(option), base::Value(false)};
  const std::optional<base::Value> level = base::tryCallFunction("CACCESOMENU", args);
  return level && level->isText() ? level->text() : std::string("2");
}

}  // namespace

// =============================================================================================
// Working date
// =============================================================================================

base::Value DGETDATE(controls::TWindow* oWnd) {
  if (menuAccessLevel("dGetDate") == "0") return base::Value(false);
  if (!oWnd) {
    const base::Value main = callHook("OWND");
    if (main.isObject()) oWnd = dynamic_cast<controls::TWindow*>(main.object().get());
  }

  // The dialog shows four-digit years; the rest of the program works with two.
  base::settings().dateFormat = "dd-mm-yyyy";

  base::Date date = DSETDATE();
  auto font = controls::TFont::New(CFONTNAME(), 0, NFONTHSIZE());
  auto dlg = controls::TDialog::New(100, 150, 200, 350, " Cambio fecha de trabajo", {}, oWnd, true, gui::kNoColor,
                                    gui::kNoColor, {}, font);
  controls::TSay::New(5, 30, controls::TextSource("Nueva fecha"), *dlg, {}, font, false, false, false, true,
                      gui::rgb(0, 0, 128));
  auto get = controls::TGet::New(15, 30, controls::SetGet(date), *dlg, 35, 10, "99-99-9999", {}, true);
  // The calendar belongs to the shell's date picker; without it the button does nothing.
  auto calendar = controls::TButton::New(
      14, 70, "", *dlg,
      [raw = get.get()] {
        base::Value args[] = {raw->VarGet(), base::Value("Seleccione fecha"),
                              base::Value(base::ObjectPtr(raw->shared_from_this()))};
        const std::optional<base::Value> chosen = base::tryCallFunction("QZ_MSGDATE", args);
        if (chosen && chosen->isDate()) raw->SetValue(*chosen);
      },
      12, 12, font, false, true);
  calendar->cToolTip("Calendario");
  bool accepted = false;
  controls::TButton::New(
      35, 10, "&Aceptar", *dlg,
      [&accepted, raw = dlg.get()] {
        accepted = true;
        raw->End(gui::IDOK);
      },
      35, 10, font, false, true);
  controls::TButton::New(35, 55, "&Cancelar", *dlg, [raw = dlg.get()] { raw->End(gui::IDCANCEL); }, 35, 10, font,
                         false, true, true);
  dlg->Activate();

  if (accepted && !date.isEmpty()) DSETDATE(date);
  base::settings().dateFormat = "dd-mm-yy";
  return base::Value(DSETDATE());
}

std::string CMES(int nMonth) {
  static const char* const kMonths[] = {"Enero ", "Febrero ", "Marzo ",      "Abril ",   "Mayo ",      "Junio ",
                                        "Julio ", "Agosto ",  "Septiembre", "Octubre ", "Noviembre ", "Diciembre "};
  return nMonth >= 1 && nMonth <= 12 ? kMonths[nMonth - 1] : "";
}

base::Date DADDMONTHS(base::Date dDate, int nMonths) {
  if (dDate.isEmpty()) return {};
  // Months counted from year 0, so that the year carries over in both directions.
  const long total = static_cast<long>(base::yearOf(dDate)) * 12 + (base::monthOf(dDate) - 1) + nMonths;
  if (total < 12) return {};
  const int year = static_cast<int>(total / 12);
  const int month = static_cast<int>(total % 12) + 1;
  int day = base::dayOf(dDate);
  base::Date result = base::makeDate(year, month, day);
  if (result.isEmpty() && day >= 29) {
    // February falls back to the 28th even in a leap year: a month's end is the 28th everywhere.
    if (month == 2)
      day = 28;
    else if (month == 4 || month == 6 || month == 9 || month == 11)
      day = 30;
    result = base::makeDate(year, month, day);
  }
  return result;
}

// =============================================================================================
// Texts
// =============================================================================================

std::string TRADUCE(std::string_view cText) { return std::string(cText); }
std::string EVALTEXTOMENU(std::string_view cText) { return TRADUCE(cText); }

std::vector<TextToken> GETTOKENS(std::string_view cText) {
  std::vector<TextToken> tokens;
  std::size_t start = 0;
  const std::size_t first = cText.find('#');
  if (first != std::string_view::npos && first > 0) {
    tokens.push_back({std::string(cText.substr(0, first)), false});
    start = first;
  }
  std::string buffer;
  bool inMark = false;
  for (std::size_t i = start; i < cText.size(); ++i) {
    const char c = cText[i];
    if (c != '#') {
      buffer += c;
      continue;
    }
    tokens.push_back({buffer, inMark});
    buffer.clear();
    inMark = !inMark;
  }
  if (!buffer.empty()) tokens.push_back({buffer, false});
  return tokens;
}

std::vector<std::string> ASTR2ARRAY(std::string_view cText, std::string_view cSep) {
  return base::splitText(cText, cSep);
}

base::BlockPtr STRTOCB(std::string_view cExpr) {
  const std::string source = "{ ||" + std::string(cExpr) + "}";
  expr::CompileError error;
  base::BlockPtr block = expr::compileBlock(source, &error);
  if (!block) throw base::RuntimeError(base::EG_SYNTAX, "BASE", 1449, "Syntax error", source);
  return block;
}

std::string STRTRIM(double nValue) { return base::allTrim(base::str(nValue)); }

void DOBREAK() { throw BreakOut{}; }

bool runProtected(const std::function<void()>& body) {
  try {
    body();
    return true;
  } catch (const BreakOut&) {
    return false;
  }
}

// =============================================================================================
// Numbers
// =============================================================================================

int NRANDOM(int nMax) {
  const double now = os::seconds();
  if (!g_randomSeed) g_randomSeed = now;
  const double modulus = static_cast<double>(nMax) + 1;
  double value = modulus > 0 ? std::fmod(*g_randomSeed * now, modulus) : 0;
  if (value < 0) value += modulus;
  g_randomSeed = value + now;
  return static_cast<int>(value);
}

double NHEX(std::string_view cHex) {
  double value = 0;
  for (char c : cHex) {
    const int code = static_cast<unsigned char>(c);
    const int digit = code <= '9' ? code - 48 : static_cast<unsigned char>(base::upperChar(c)) - 55;
    value = value * 16 + digit;
  }
  return value;
}

std::string HEXVAL(int n) {
  static const char kDigits[] = "0123456789ABCDEF";
  return n >= 0 && n <= 15 ? std::string(1, kDigits[n]) : std::string();
}

std::string DECTOHEX(double n) {
  double rest = std::floor(n);
  if (!(rest > 0)) return "0";
  std::string hex;
  while (rest >= 16) {
    hex.insert(0, HEXVAL(static_cast<int>(std::fmod(rest, 16))));
    rest = std::floor(rest / 16);
  }
  hex.insert(0, HEXVAL(static_cast<int>(rest)));
  return hex;
}

// =============================================================================================
// Search and paths
// =============================================================================================

int FINDCHAR(std::string_view cText, std::string_view cSub, int n) {
  if (cSub.empty() || n < 1) return 0;
  int seen = 0;
  for (std::size_t pos = cText.find(cSub); pos != std::string_view::npos; pos = cText.find(cSub, pos + 1))
    if (++seen == n) return static_cast<int>(pos) + 1;
  return 0;
}

std::string LFN2SFNEX(std::string_view cPath) {
  if (cPath.empty()) return {};
  const std::string folder = os::folderOf(cPath);
  if (folder.empty()) return std::string(cPath);
  return os::shortPath(folder) + os::fileNameOf(cPath);
}

void resetUtilityState() { g_randomSeed.reset(); }

}  // namespace frame
