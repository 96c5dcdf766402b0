// The standard library of the expression language: the routines that index keys, filters and
// report columns use, registered by name in the function registry.
//
// Each routine checks its arguments as the xBase runtime does: a wrong type is an argument error
// naming the routine; a missing optional argument takes the routine's default.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <ctime>

#include "base/args.h"
#include "base/date.h"
#include "base/error.h"
#include "base/number.h"
#include "base/text.h"
#include "base/transform.h"
#include "expr/expression.h"
#include "expr/host.h"
#include "expr/intrinsic.h"

namespace expr {

using base::Value;
using Args = std::span<Value>;

void registerIntrinsic(const char* name, IntrinsicFn fn, bool pure) {
  base::registerFunction(name, base::Effects::None, IntrinsicCall{fn, pure});
}

void throwStringOverflow(const char* operation) {
  throw base::RuntimeError(base::EG_STROVERFLOW, "BASE", kSubStringOverflow, "String overflow", operation);
}

namespace {

using base::args::arg;

[[noreturn]] void argError(const char* fn, Args a) {
  base::throwArgumentError(0, fn, std::vector<Value>(a.begin(), a.end()));
}

const std::string& textArg(Args a, std::size_t i, const char* fn) {
  const Value& v = arg(a, i);
  if (!v.isText()) argError(fn, a);
  return v.text();
}

double numberArg(Args a, std::size_t i, const char* fn) {
  const Value& v = arg(a, i);
  if (!v.isNumber()) argError(fn, a);
  return v.number();
}

// An optional number: the default when nil, an argument error for another type.
double optNumber(Args a, std::size_t i, double fallback, const char* fn) {
  const Value& v = arg(a, i);
  if (v.isNil()) return fallback;
  if (!v.isNumber()) argError(fn, a);
  return v.number();
}

base::Date dateArg(Args a, std::size_t i, const char* fn) {
  const Value& v = arg(a, i);
  if (!v.isDate()) argError(fn, a);
  return v.date();
}

// A count or position argument as an integer. Converting a double beyond the integer's range is
// undefined, so values are saturated far beyond any text first (NaN counts as 0).
std::ptrdiff_t toCount(double n) {
  constexpr double kFar = 1e15;
  if (!(n == n)) return 0;
  return static_cast<std::ptrdiff_t>(std::trunc(std::clamp(n, -kFar, kFar)));
}
int toInt(double n) { return static_cast<int>(std::clamp<std::ptrdiff_t>(toCount(n), -1000000000, 1000000000)); }

// The width a routine pads or formats to: at most kMaxTextLength.
std::ptrdiff_t widthOf(double n, const char* fn) {
  const std::ptrdiff_t w = toCount(n);
  if (w > 0) checkTextLength(static_cast<std::size_t>(w), fn);
  return w;
}

// Str of a number in either form: the integer form prints every digit.
void strOf(const Value& n, int width, int decimals, std::string& out) {
  if (n.isInteger())
    base::strIntegerInto(n.integer(), width, decimals, out);
  else
    base::strInto(n.number(), width, decimals, out);
}

// ---------------------------------------------------------------------------------------------
// Texts
// ---------------------------------------------------------------------------------------------

void fnUpper(Args a, Value& out) {
  base::upperInto(textArg(a, 0, "UPPER"), out.textBuffer());
}

void fnLower(Args a, Value& out) {
  base::lowerInto(textArg(a, 0, "LOWER"), out.textBuffer());
}

void fnTrim(Args a, Value& out) {
  const std::string& s = textArg(a, 0, "TRIM");
  std::size_t n = s.size();
  while (n > 0 && s[n - 1] == ' ') --n;
  out.textBuffer().assign(s, 0, n);
}
void fnLTrim(Args a, Value& out) { out.setText(base::lTrim(textArg(a, 0, "LTRIM"))); }
void fnAllTrim(Args a, Value& out) { out.setText(base::allTrim(textArg(a, 0, "ALLTRIM"))); }

// PadL/PadR/PadC accept any value and pad its text form, as the xBase routines do with numbers
// and dates.
std::string padSource(Args a, const char* fn) {
  const Value& v = arg(a, 0);
  if (v.isText()) return v.text();
  if (v.isNumber()) {
    std::string s;
    strOf(v, -1, -1, s);
    return base::allTrim(s);
  }
  if (v.isDate()) return base::dToC(v.date());
  if (v.isLogical()) return v.logical() ? "T" : "F";
  if (v.isNil()) return {};
  argError(fn, a);
}
char padFill(Args a) {
  const Value& f = arg(a, 2);
  return f.isText() && !f.text().empty() ? f.text()[0] : ' ';
}
void fnPadR(Args a, Value& out) {
  out.setText(base::padR(padSource(a, "PADR"), widthOf(numberArg(a, 1, "PADR"), "PADR"), padFill(a)));
}
void fnPadL(Args a, Value& out) {
  out.setText(base::padL(padSource(a, "PADL"), widthOf(numberArg(a, 1, "PADL"), "PADL"), padFill(a)));
}
void fnPadC(Args a, Value& out) {
  out.setText(base::padC(padSource(a, "PADC"), widthOf(numberArg(a, 1, "PADC"), "PADC"), padFill(a)));
}

void fnLeft(Args a, Value& out) { out.setText(base::left(textArg(a, 0, "LEFT"), toCount(numberArg(a, 1, "LEFT")))); }
void fnRight(Args a, Value& out) {
  out.setText(base::right(textArg(a, 0, "RIGHT"), toCount(numberArg(a, 1, "RIGHT"))));
}
void fnSubStr(Args a, Value& out) {
  const std::string& s = textArg(a, 0, "SUBSTR");
  const auto start = toCount(numberArg(a, 1, "SUBSTR"));
  if (arg(a, 2).isNil())
    out.setText(base::subStr(s, start));
  else
    out.setText(base::subStr(s, start, toCount(numberArg(a, 2, "SUBSTR"))));
}

void fnLen(Args a, Value& out) {
  const Value& v = arg(a, 0);
  if (v.isText())
    out = static_cast<double>(v.text().size());
  else if (v.isArray())
    out = static_cast<double>(v.array()->size());
  else
    argError("LEN", a);
}

void fnAt(Args a, Value& out) {
  out = static_cast<double>(base::at(textArg(a, 0, "AT"), textArg(a, 1, "AT")));
}
void fnRAt(Args a, Value& out) {
  out = static_cast<double>(base::rAt(textArg(a, 0, "RAT"), textArg(a, 1, "RAT")));
}
void fnStrTran(Args a, Value& out) {
  const std::string& s = textArg(a, 0, "STRTRAN");
  const std::string& search = textArg(a, 1, "STRTRAN");
  const std::string replace = arg(a, 2).isNil() ? std::string() : textArg(a, 2, "STRTRAN");
  if (replace.size() > search.size() && !search.empty()) {
    // The text grows by every occurrence: count them before building a text too long to hold.
    std::size_t found = 0;
    for (std::size_t p = s.find(search); p != std::string::npos; p = s.find(search, p + search.size())) ++found;
    if (found > (kMaxTextLength - std::min(kMaxTextLength, s.size())) / (replace.size() - search.size()))
      checkTextLength(kMaxTextLength + 1, "STRTRAN");
  }
  out.setText(base::strTran(s, search, replace, toCount(optNumber(a, 3, 1, "STRTRAN")),
                            toCount(optNumber(a, 4, -1, "STRTRAN"))));
}
void fnStuff(Args a, Value& out) {
  checkTextLength(textArg(a, 0, "STUFF").size() + textArg(a, 3, "STUFF").size(), "STUFF");
  out.setText(base::stuff(textArg(a, 0, "STUFF"), toCount(numberArg(a, 1, "STUFF")),
                          toCount(numberArg(a, 2, "STUFF")), textArg(a, 3, "STUFF")));
}
void fnReplicate(Args a, Value& out) {
  const std::string& s = textArg(a, 0, "REPLICATE");
  const std::ptrdiff_t times = toCount(numberArg(a, 1, "REPLICATE"));
  if (times > 0 && !s.empty()) {
    // Compared by division: the product itself could overflow.
    if (static_cast<std::size_t>(times) > kMaxTextLength / s.size()) checkTextLength(kMaxTextLength + 1, "REPLICATE");
  }
  out.setText(base::replicate(s, times));
}
void fnSpace(Args a, Value& out) {
  out.textBuffer().assign(static_cast<std::size_t>(std::max<std::ptrdiff_t>(0, widthOf(numberArg(a, 0, "SPACE"), "SPACE"))), ' ');
}

void fnChr(Args a, Value& out) {
  const double n = numberArg(a, 0, "CHR");
  const long code = static_cast<long>(toCount(n) % 256);
  out.textBuffer().assign(1, static_cast<char>(code < 0 ? code + 256 : code));
}
void fnAsc(Args a, Value& out) {
  const std::string& s = textArg(a, 0, "ASC");
  out = s.empty() ? 0.0 : static_cast<double>(static_cast<unsigned char>(s[0]));
}

// ---------------------------------------------------------------------------------------------
// Numbers
// ---------------------------------------------------------------------------------------------

// Str's width and decimals: the width at most kMaxTextLength, both saturated into an int.
int strWidth(Args a, const char* fn) {
  const std::ptrdiff_t w = widthOf(optNumber(a, 1, -1, fn), fn);
  return w < 1 ? -1 : static_cast<int>(w);
}
int strDecimals(Args a, const char* fn) { return toInt(optNumber(a, 2, -1, fn)); }

void fnStr(Args a, Value& out) {
  numberArg(a, 0, "STR");
  const int width = strWidth(a, "STR");
  const int decimals = strDecimals(a, "STR");
  strOf(arg(a, 0), width, arg(a, 1).isNil() ? -1 : (decimals < 0 ? 0 : decimals), out.textBuffer());
}
void fnStrZero(Args a, Value& out) {
  numberArg(a, 0, "STRZERO");
  const int width = strWidth(a, "STRZERO");
  const int decimals = strDecimals(a, "STRZERO");
  std::string s;
  strOf(arg(a, 0), width, arg(a, 1).isNil() ? -1 : (decimals < 0 ? 0 : decimals), s);
  out.setText(base::zeroFilled(std::move(s)));
}
void fnVal(Args a, Value& out) {
  const base::ReadNumber n = base::valNumber(textArg(a, 0, "VAL"));
  if (n.isInteger)
    out = Value::makeInteger(n.integer);
  else
    out = n.value;
}
void fnTransform(Args a, Value& out) {
  const Value& pic = arg(a, 1);
  out.setText(base::transform(arg(a, 0), pic.isText() ? std::string_view(pic.text()) : std::string_view()));
}
// An integer stays an integer through Round to decimals, Int and Abs, as the runtime keeps it.
void fnRound(Args a, Value& out) {
  const double x = numberArg(a, 0, "ROUND");
  const int decimals = toInt(numberArg(a, 1, "ROUND"));
  if (arg(a, 0).isInteger() && decimals >= 0)
    out = arg(a, 0);
  else
    out = base::roundHalfAway(x, decimals);
}
void fnInt(Args a, Value& out) {
  const double x = numberArg(a, 0, "INT");
  if (arg(a, 0).isInteger())
    out = arg(a, 0);
  else
    out = std::trunc(x);
}
void fnAbs(Args a, Value& out) {
  const double x = numberArg(a, 0, "ABS");
  const Value& n = arg(a, 0);
  if (n.isInteger() && n.integer() != INT64_MIN)
    out = Value::makeInteger(n.integer() < 0 ? -n.integer() : n.integer());
  else
    out = std::fabs(x);
}
void fnMod(Args a, Value& out) {
  const double x = numberArg(a, 0, "MOD"), y = numberArg(a, 1, "MOD");
  if (y == 0) {
    out = 0.0;
    return;
  }
  // The result takes the sign of the divisor: Mod(-1, 3) is 2.
  double r = std::fmod(x, y);
  if (r != 0 && ((r < 0) != (y < 0))) r += y;
  out = r;
}
void minMax(Args a, Value& out, bool wantMax, const char* fn) {
  const Value& x = arg(a, 0);
  const Value& y = arg(a, 1);
  if (x.isNumber() && y.isNumber())
    out = (base::compare(x, y) < 0) == wantMax ? y : x;
  else if (x.isDate() && y.isDate())
    out = (x.date() < y.date()) == wantMax ? y.date() : x.date();
  else
    argError(fn, a);
}
void fnMax(Args a, Value& out) { minMax(a, out, true, "MAX"); }
void fnMin(Args a, Value& out) { minMax(a, out, false, "MIN"); }

// ---------------------------------------------------------------------------------------------
// Descend: the descending convention of index keys
// ---------------------------------------------------------------------------------------------

// The xBase runtime's values, which other engines store in index keys and seek with: a text turns
// each byte b into (256 - b) mod 256, so that its byte order is reversed (a blank becomes 0xE0, the
// digits 0..9 become 0xD0..0xC7, and the byte 0 stays 0); a number turns into its negation, a date
// into the number 5231808 minus its day number, a logical into its negation. Parts of a key of mixed
// kinds thus each sort in reverse. The collation does not reverse with the bytes (0xC7..0xD0 are
// letters of it), so a tag whose key calls Descend is ordered by its bytes (dbf/key.h).
void fnDescend(Args a, Value& out) {
  const Value& v = arg(a, 0);
  if (v.isText()) {
    const std::string& s = v.text();
    std::string& buf = out.textBuffer();
    buf.resize(s.size());
    for (std::size_t i = 0; i < s.size(); ++i)
      buf[i] = static_cast<char>((256 - static_cast<unsigned char>(s[i])) & 0xFF);
  } else if (v.isNumber()) {
    out = v.number() == 0 ? 0.0 : -v.number();
  } else if (v.isDate()) {
    out = 5231808.0 - v.date().julian;
  } else if (v.isLogical()) {
    out = !v.logical();
  } else {
    out = Value();
  }
}

// ---------------------------------------------------------------------------------------------
// Dates and times
// ---------------------------------------------------------------------------------------------

void fnDToS(Args a, Value& out) { out.setText(base::dToS(dateArg(a, 0, "DTOS"))); }
void fnDToC(Args a, Value& out) { out.setText(base::dToC(dateArg(a, 0, "DTOC"))); }
void fnCToD(Args a, Value& out) { out = base::cToD(textArg(a, 0, "CTOD")); }
void fnSToD(Args a, Value& out) {
  const Value& v = arg(a, 0);
  out = v.isText() ? base::sToD(v.text()) : base::Date{};
}
void fnDate(Args, Value& out) { out = base::today(); }
void fnTime(Args, Value& out) { out.setText(base::timeOfDay()); }
void fnYear(Args a, Value& out) { out = base::yearOf(dateArg(a, 0, "YEAR")); }
void fnMonth(Args a, Value& out) { out = base::monthOf(dateArg(a, 0, "MONTH")); }
void fnDay(Args a, Value& out) { out = base::dayOf(dateArg(a, 0, "DAY")); }
void fnDoW(Args a, Value& out) { out = base::dow(dateArg(a, 0, "DOW")); }
void fnCDoW(Args a, Value& out) { out.setText(base::cDoW(dateArg(a, 0, "CDOW"))); }
void fnCMonth(Args a, Value& out) { out.setText(base::cMonth(dateArg(a, 0, "CMONTH"))); }

// ---------------------------------------------------------------------------------------------
// Values, types and record state
// ---------------------------------------------------------------------------------------------

void fnEmpty(Args a, Value& out) { out = base::isEmpty(arg(a, 0)); }
void fnValType(Args a, Value& out) { out.textBuffer().assign(1, arg(a, 0).typeLetter()); }
void fnType(Args a, Value& out) { out.setText(typeOf(textArg(a, 0, "TYPE"), activeHost())); }
void fnIIf(Args a, Value& out) {
  // Reached only when called by name (a block or a macro built the call); the compiled form
  // evaluates just the chosen branch.
  const Value& c = arg(a, 0);
  if (!c.isLogical()) argError("IIF", a);
  out = c.logical() ? arg(a, 1) : arg(a, 2);
}
void fnEval(Args a, Value& out) {
  const Value& b = arg(a, 0);
  if (!b.isBlock()) argError("EVAL", a);
  std::vector<Value> rest(a.begin() + 1, a.end());
  out = b.block()->eval(rest);
}

void fnDeleted(Args, Value& out) { out = activeHost().deleted(); }
void fnRecNo(Args, Value& out) { out = activeHost().recNo(); }
void fnRecCount(Args, Value& out) { out = activeHost().recCount(); }
void fnEof(Args, Value& out) { out = activeHost().eof(); }
void fnBof(Args, Value& out) { out = activeHost().bof(); }
void fnFound(Args, Value& out) { out = activeHost().found(); }

struct Entry {
  const char* name;
  IntrinsicFn fn;
  bool pure;
};
constexpr Entry kEntries[] = {
    {"UPPER", fnUpper, true},       {"LOWER", fnLower, true},         {"TRIM", fnTrim, true},
    {"RTRIM", fnTrim, true},        {"LTRIM", fnLTrim, true},         {"ALLTRIM", fnAllTrim, true},
    {"PADR", fnPadR, true},         {"PADL", fnPadL, true},           {"PADC", fnPadC, true},
    {"LEFT", fnLeft, true},         {"RIGHT", fnRight, true},         {"SUBSTR", fnSubStr, true},
    {"LEN", fnLen, true},           {"AT", fnAt, true},               {"RAT", fnRAt, true},
    {"STRTRAN", fnStrTran, true},   {"STUFF", fnStuff, true},         {"REPLICATE", fnReplicate, true},
    {"SPACE", fnSpace, true},       {"CHR", fnChr, true},             {"ASC", fnAsc, true},
    {"STR", fnStr, true},           {"STRZERO", fnStrZero, true},     {"VAL", fnVal, true},
    {"TRANSFORM", fnTransform, true}, {"ROUND", fnRound, true},       {"INT", fnInt, true},
    {"ABS", fnAbs, true},           {"MOD", fnMod, true},             {"MAX", fnMax, true},
    {"MIN", fnMin, true},           {"DESCEND", fnDescend, true},     {"DTOS", fnDToS, true},
    {"DTOC", fnDToC, true},         {"CTOD", fnCToD, true},           {"STOD", fnSToD, true},
    {"DATE", fnDate, true},         {"TIME", fnTime, true},           {"YEAR", fnYear, true},
    {"MONTH", fnMonth, true},       {"DAY", fnDay, true},             {"DOW", fnDoW, true},
    {"CDOW", fnCDoW, true},         {"CMONTH", fnCMonth, true},       {"EMPTY", fnEmpty, true},
    {"VALTYPE", fnValType, true},   {"TYPE", fnType, true},           {"IIF", fnIIf, true},
    {"IF", fnIIf, true},            {"EVAL", fnEval, false},          {"DELETED", fnDeleted, true},
    {"RECNO", fnRecNo, true},       {"RECCOUNT", fnRecCount, true},   {"LASTREC", fnRecCount, true},
    {"EOF", fnEof, true},           {"BOF", fnBof, true},             {"FOUND", fnFound, true},
};

}  // namespace

void registerExprFunctions() {
  for (const Entry& e : kEntries) registerIntrinsic(e.name, e.fn, e.pure);
}

bool isLibraryRoutine(std::string_view name) {
  const base::Routine* routine = base::findRoutine(name);
  const auto* call = routine ? routine->fn.target<IntrinsicCall>() : nullptr;
  if (!call) return false;
  const std::string upper = base::upper(name);
  for (const Entry& e : kEntries)
    if (e.fn == call->fn && upper == e.name) return true;
  return false;
}

}  // namespace expr
