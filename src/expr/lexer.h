// Tokens of the table expression language (private to expr/).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace expr::detail {

enum class TokenKind {
  End,
  Number,      // 12, 1.5, .5
  String,      // "..." '...' [...]
  Date,        // 0d20100701
  Logical,     // .T. .F. .Y. .N.
  Nil,         // NIL
  Name,        // identifiers
  Op,          // operators and punctuation: + - * / % ** ^ = == != <> # < > <= >= $ := ( ) { } [ ] , | -> & : .AND. .OR. .NOT. !
};

struct Token {
  TokenKind kind = TokenKind::End;
  std::string text;  // operator spelled in upper case (".AND."), name as written, string contents
  double number = 0;
  std::int64_t integer = 0;  // an integral number literal within 64 bits keeps its integer form
  bool isInteger = false;
  bool logical = false;
  int position = 0;  // 1-based column of the token's first character
};

// Names and operator words are ASCII: their upper case leaves every other byte (the code page's
// letters too) as it is.
inline char upperAscii(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }
inline std::string upperAscii(std::string s) {
  for (char& c : s) c = upperAscii(c);
  return s;
}

// Splits text into tokens. On a lexical error answers false with the message and position.
bool tokenize(std::string_view text, std::vector<Token>& tokens, std::string& error, int& errorPosition);

}  // namespace expr::detail
