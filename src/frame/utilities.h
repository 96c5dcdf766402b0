// Small routines every program of the family shares: the working-date dialog and month arithmetic,
// text splitting and compiling, the leap out of a protected block, hexadecimal and a simple random
// number, occurrence search and short paths.
//
// Nothing here fails: an argument out of range answers an empty value ("", 0, the empty date), as
// documented on each routine.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "base/date.h"
#include "base/value.h"

namespace controls {
class TWindow;
}

namespace frame {

// ---- Working date ------------------------------------------------------------------------------

// DGETDATE(): the working-date dialog " Cambio fecha de trabajo" over oWnd (default the main window,
// OWND). While it is open the date format is "dd-mm-yyyy", afterwards "dd-mm-yy" again. An accepted
// date that is not empty becomes the working date (DSETDATE). Answers the working date, or .F. when
// the current user's level on the menu option "dGetDate" is "0" (CACCESOMENU).
base::Value DGETDATE(controls::TWindow* oWnd = nullptr);

// CMES(): the month name, "Enero " .. "Diciembre " (one trailing blank, none after "Septiembre");
// "" outside 1..12.
std::string CMES(int nMonth);

// DADDMONTHS(): the same day nMonths later. A day that the new month lacks (29, 30, 31) becomes 28 in
// February, also in a leap year, and 30 in April, June, September and November. The month is
// computed from the date's numbers, never through a two-digit year text, so every century keeps its
// dates. Negative months count backwards with the same rule. The empty date stays empty.
base::Date DADDMONTHS(base::Date dDate, int nMonths);

// ---- Texts --------------------------------------------------------------------------------------

// TRADUCE() and EVALTEXTOMENU(): the one point where menu and listing texts could be translated;
// the text comes back unchanged.
std::string TRADUCE(std::string_view cText);
std::string EVALTEXTOMENU(std::string_view cText);

// GETTOKENS(): the text cut into parts marked between pairs of "#" and plain parts. A "#" that opens a
// mark first closes the plain part before it (empty or not); an unclosed mark stays plain text.
// "ab#X#cd" gives {"ab", plain}, {"", plain}, {"X", marked}, {"cd", plain}.
struct TextToken {
  std::string text;
  bool marked = false;
  friend bool operator==(const TextToken&, const TextToken&) = default;
};
std::vector<TextToken> GETTOKENS(std::string_view cText);

// ASTR2ARRAY(): cText cut at every cSep, separators dropped, every piece kept (an empty text gives
// one empty piece, "a," gives "a" and "").
std::vector<std::string> ASTR2ARRAY(std::string_view cText, std::string_view cSep = ",");

// STRTOCB(): the code block "{ ||" + cExpr + "}" compiled by the expression language. A text that
// does not compile is the run-time error EG_SYNTAX, as any macro compiled at run time.
base::BlockPtr STRTOCB(std::string_view cExpr);

// STRTRIM(): the number as Str writes it by default, without blanks.
std::string STRTRIM(double nValue);

// DOBREAK(): leaves the innermost protected block (runProtected) at once.
struct BreakOut {};
[[noreturn]] void DOBREAK();
// A protected block (BEGIN SEQUENCE ... END): runs body and answers false when DOBREAK left it.
bool runProtected(const std::function<void()>& body);

// ---- Numbers ------------------------------------------------------------------------------------

// NRANDOM(): an integer from 0 to nMax. The first call seeds from the seconds since midnight; each
// value is seed x seconds-now modulo (nMax + 1), and the next seed is that value + seconds-now.
int NRANDOM(int nMax = 65535);
// NHEX(): the value of a hexadecimal text of any length ("ff" is 255, "" is 0).
double NHEX(std::string_view cHex);
// DECTOHEX(): n in hexadecimal, capital letters, no leading zeros ("0" for 0 and below).
std::string DECTOHEX(double n);
// HEXVAL(): the hexadecimal digit of 0..15; "" otherwise.
std::string HEXVAL(int n);

// ---- Search and paths ---------------------------------------------------------------------------

// FINDCHAR(): the 1-based position of the n-th occurrence of cSub in cText (occurrences may overlap);
// 0 when there are fewer, n is below 1 or cSub is empty.
int FINDCHAR(std::string_view cText, std::string_view cSub, int n = 1);
// LFN2SFNEX(): the path with its folder part in the short form and its last component as written;
// "" for an empty path, the path itself when it names no folder.
std::string LFN2SFNEX(std::string_view cPath);

// The random seed unset again (tests).
void resetUtilityState();

}  // namespace frame
