// CENCRIPTA / CDESENCRIPTA: the reversible scrambling of a 9-character text, and RANDOM255.
#pragma once

#include <string>
#include <string_view>

namespace frame {

// A number 0..255 from the clock: the digits at positions 5, 7 and 8 of the time "hh:mm:ss" (the
// last digit of the minutes and both of the seconds) read as one number, modulo 256.
int RANDOM255();

// Enciphers a 9-character text (a shorter one is filled with blanks, a longer one cut) into 10
// characters: a character of code RANDOM255() is appended, then for i = 9 down to 1 character i
// becomes (code i + (code i+1 modulo 87)) modulo 256, character i+1 being already enciphered.
std::string CENCRIPTA(std::string_view text);
// The same with a chosen last character (tests; RANDOM255 decides it otherwise).
std::string CENCRIPTA(std::string_view text, unsigned char salt);
// Deciphers: for i = 1 up to 9, code i minus (code i+1 modulo 87), modulo 256, against the still
// enciphered character i+1; answers the first 9 characters. A text shorter than 10 is filled with
// blanks first.
std::string CDESENCRIPTA(std::string_view text);

}  // namespace frame
