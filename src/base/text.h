// xBase text routines over Windows-1252 bytes: case, blanks, padding, substrings, search, tokens.
//
// Every routine works on bytes: one byte is one character, and positions and widths are byte counts
// (std::string::size() is the xBase Len()). Positions are 1-based as in xBase; counts and positions
// are signed because the xBase routines give negative and zero arguments a meaning, documented on
// each routine. Routines never fail: an argument out of range gives the result xBase gives.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace base {

// ---------------------------------------------------------------------------------------------
// Characters and case
//
// Letters are ASCII A-Z a-z plus the Western letters of Windows-1252: À-Ö Ø-Þ à-ö ø-ÿ, Š Œ Ž
// (0x8A 0x8C 0x8E) with š œ ž (0x9A 0x9C 0x9E), and Ÿ (0x9F) with ÿ (0xFF). ß (0xDF) is a
// lower-case letter without an upper case. µ (0xB5), ª (0xAA) and º (0xBA) are symbols here, not letters: in
// the data they are units and ordinals ("nº", "1ª"), never parts of words. × and ÷ are symbols.
// The collation (collate.h) uses the same letters.
// ---------------------------------------------------------------------------------------------

char upperChar(char c);
char lowerChar(char c);
bool isUpperChar(char c);
bool isLowerChar(char c);
bool isAlphaChar(char c);  // a letter of either case (IsAlpha)
bool isDigitChar(char c);  // '0'..'9' only (IsDigit)

std::string upper(std::string_view s);  // Upper(): letters to upper case, other bytes unchanged
std::string lower(std::string_view s);  // Lower()
// The same into a buffer the caller reuses (index keys: no allocation once the buffer is warm).
void upperInto(std::string_view s, std::string& out);
void lowerInto(std::string_view s, std::string& out);
// Upper() of s into s.size() bytes at out (a fixed buffer of the caller's).
void upperInto(std::string_view s, char* out);

// ---------------------------------------------------------------------------------------------
// Blanks
//
// As the xBase runtime does it: RTrim()/Trim() drop trailing spaces only (a trailing tab or CR LF
// stays), LTrim() drops leading spaces, tabs, CR and LF, and AllTrim() does both of those.
// Empty() of a text is true when it holds only spaces, tabs, CR and LF.
// ---------------------------------------------------------------------------------------------

std::string trim(std::string_view s);  // Trim() = RTrim()
std::string rTrim(std::string_view s);
std::string lTrim(std::string_view s);
std::string allTrim(std::string_view s);
bool isBlank(std::string_view s);  // Empty() of a text
// The same cuts as views of s, for callers that only look at the text.
std::string_view rTrimmed(std::string_view s);
std::string_view allTrimmed(std::string_view s);

// ---------------------------------------------------------------------------------------------
// Building and cutting
// ---------------------------------------------------------------------------------------------

// PadR()/PadL()/PadC(): pad with `fill` to `width`, or cut to `width`. Cutting always keeps the
// leftmost `width` bytes, also for PadL and PadC. PadC puts the odd fill byte on the right.
// A width of 0 or less gives "".
std::string padR(std::string_view s, std::ptrdiff_t width, char fill = ' ');
std::string padL(std::string_view s, std::ptrdiff_t width, char fill = ' ');
std::string padC(std::string_view s, std::ptrdiff_t width, char fill = ' ');

std::string replicate(std::string_view s, std::ptrdiff_t times);  // "" when times <= 0
std::string space(std::ptrdiff_t count);                          // "" when count <= 0

// SubStr(): from the 1-based `start`, to the end or `count` bytes.
// start 0 is taken as 1; a negative start counts from the end (-1 = the last byte) and one before
// the beginning is taken as the beginning; a start past the end, or a count of 0 or less, gives "".
std::string subStr(std::string_view s, std::ptrdiff_t start);
std::string subStr(std::string_view s, std::ptrdiff_t start, std::ptrdiff_t count);

// Left()/Right(): the first/last `count` bytes; all of `s` when count >= Len, "" when count <= 0.
std::string left(std::string_view s, std::ptrdiff_t count);
std::string right(std::string_view s, std::ptrdiff_t count);

// Stuff(): deletes `deleteCount` bytes at the 1-based `start` and inserts `insert` there.
// start 0 means 1; a start past the end (or negative) appends; a delete count running past the end
// (or negative) deletes to the end.
std::string stuff(std::string_view s, std::ptrdiff_t start, std::ptrdiff_t deleteCount,
                  std::string_view insert);

// ---------------------------------------------------------------------------------------------
// Search and replace
// ---------------------------------------------------------------------------------------------

// At()/RAt(): 1-based position of the first/last occurrence of `needle` in `haystack`; 0 when there
// is none or `needle` is empty. The argument order is xBase's: what to look for comes first.
std::ptrdiff_t at(std::string_view needle, std::string_view haystack);
std::ptrdiff_t rAt(std::string_view needle, std::string_view haystack);

// StrTran(): replaces occurrences of `search` by `replace`. Occurrences are found left to right
// without overlapping; `start` is the number of the first occurrence replaced (1 = the first) and
// `count` how many are replaced, a negative count meaning all. An empty `search`, a start below 1
// or a count of 0 leave the text as it is.
std::string strTran(std::string_view s, std::string_view search, std::string_view replace = {},
                    std::ptrdiff_t start = 1, std::ptrdiff_t count = -1);

// ---------------------------------------------------------------------------------------------
// Tokens (the xBase tools' NumToken()/Token())
//
// A token is a run of bytes that are not delimiters. Runs of delimiters count as one, and
// delimiters at the start or the end delimit nothing, so "  a,, b " holds two tokens.
// The default delimiters are those of the xBase tools library: NUL, tab, LF, form feed, Ctrl-Z,
// space and , . ; : ! ? / \ < > ( ) # & % + - *  — plus CR, so that CR LF line ends split like LF
// ones. The tools' two OEM soft line-break bytes are left out: in Windows-1252 those bytes are
// the letters Š and Œ.
// ---------------------------------------------------------------------------------------------

inline constexpr char kTokenDelimiterBytes[] = "\0\t\n\f\r\x1A ,.;:!?/\\<>()#&%+-*";
inline constexpr std::string_view kTokenDelimiters{kTokenDelimiterBytes,
                                                   sizeof(kTokenDelimiterBytes) - 1};

std::ptrdiff_t numToken(std::string_view s, std::string_view delimiters = kTokenDelimiters);
// The n-th token (1-based); "" when n is below 1 or past the last token.
std::string token(std::string_view s, std::ptrdiff_t n,
                  std::string_view delimiters = kTokenDelimiters);

// Splits at every occurrence of `separator`, keeping empty fields: "a,,b" gives {"a", "", "b"},
// "" gives {""} and "a," gives {"a", ""}. An empty separator gives {s}.
std::vector<std::string> splitText(std::string_view s, std::string_view separator);

}  // namespace base
