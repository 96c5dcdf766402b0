// Transform(): a text, number, date or logical shown through an xBase picture ("@E 999,999.99").
//
// A picture is an optional function part, '@' and letters up to the first blank, then a template.
// Functions:
//   @!  upper case every letter of a text.           @R  template characters that are not picture
//   @E  numbers with '.' for thousands and ',' for        letters are inserted, not laid over the text.
//       the decimal point; dates day-month-year in   @B  numbers left-justified.
//       the order, keeping the format's separators. @Z  a zero number (or empty date) as blanks.
//   @(  a negative number in parentheses, '(' in the first position; @) puts it just before the digits.
//   @C  " CR" after a positive number.                @X  " DB" after a negative number.
//   @L / @0  numbers padded on the left with zeros.   @S<n> only the first n characters.
//   @K and @D are accepted and change nothing here (@K acts in edits; dates always follow the format).
// Templates:
//   numbers: 9 and # are digits, '.' the decimal point, ',' a thousands separator shown only after a
//     digit (else the fill in front of it), '$' and '*' digits whose leading blanks show as '$' or '*',
//     any other character is inserted. The number is rounded half away to the template's decimals; a
//     number that does not fit shows '*' in every digit and separator position, the decimal point and
//     inserted characters kept ("999,999.99" -> "*******.**"). Without a template a number reads as
//     Str(n) with its defaults (number.h).
//   texts: 9 # A N X L take the next character, '!' takes it in upper case, Y shows 'Y' for "T"/"Y"
//     and 'N' otherwise; other characters are laid over the text (inserted with @R). The text is cut
//     to the template; the template stops where the text ends unless @R, which fills with blanks.
//   logicals: the first Y gives "Y"/"N", the first L or # gives "T"/"F"; without @R only the first
//     template character counts. Without a template: "T" or "F".
//   dates: the date format of the settings (DToC), with @E as above.
// @E and @Z change nothing on texts and logicals. A value of another type (nil, array ...) is the
// argument error 1122 of TRANSFORM.
#pragma once

#include <string>
#include <string_view>

#include "base/value.h"

namespace base {

std::string transform(const Value& v, std::string_view picture);

}  // namespace base
