// The lexer: numbers, strings, logical literals, names and operators, whitespace anywhere.
#include "expr/lexer.h"

#include "base/number.h"
#include "expr/expression.h"

namespace expr::detail {

namespace {

bool isNameStart(unsigned char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_'; }
bool isNameChar(unsigned char c) { return isNameStart(c) || (c >= '0' && c <= '9'); }
bool isDigit(unsigned char c) { return c >= '0' && c <= '9'; }

// ".AND.", ".T." ... at pos: answers the upper-case word between the dots, or "" when none.
std::string dottedWord(std::string_view s, std::size_t pos) {
  std::size_t end = pos + 1;
  while (end < s.size() && ((s[end] >= 'A' && s[end] <= 'Z') || (s[end] >= 'a' && s[end] <= 'z'))) ++end;
  if (end == pos + 1 || end >= s.size() || s[end] != '.') return {};
  std::string word;
  for (std::size_t i = pos + 1; i < end; ++i) word += upperAscii(s[i]);
  if (word == "AND" || word == "OR" || word == "NOT" || word == "T" || word == "F" || word == "Y" ||
      word == "N")
    return word;
  return {};
}

// Whether a '[' at this point opens a string: only where an operand is expected.
bool operandExpected(const std::vector<Token>& tokens) {
  if (tokens.empty()) return true;
  const Token& t = tokens.back();
  if (t.kind == TokenKind::Op) return t.text != ")" && t.text != "]" && t.text != "}";
  return false;
}

}  // namespace

bool tokenize(std::string_view s, std::vector<Token>& tokens, std::string& error, int& errorPosition) {
  tokens.clear();
  std::size_t i = 0;
  auto fail = [&](std::string message, std::size_t at) {
    error = std::move(message);
    errorPosition = static_cast<int>(at) + 1;
    return false;
  };
  while (i < s.size()) {
    const unsigned char c = static_cast<unsigned char>(s[i]);
    if (c == ' ' || c == '\t' || c == '\r' || c == '\n') {
      ++i;
      continue;
    }
    if (tokens.size() >= kMaxTokens) return fail("Expression too complex", i);
    Token t;
    t.position = static_cast<int>(i) + 1;
    if (c == '.') {
      std::string word = dottedWord(s, i);
      if (!word.empty()) {
        i += word.size() + 2;
        if (word == "T" || word == "Y" || word == "F" || word == "N") {
          t.kind = TokenKind::Logical;
          t.logical = (word == "T" || word == "Y");
        } else {
          t.kind = TokenKind::Op;
          t.text = "." + word + ".";
        }
        tokens.push_back(std::move(t));
        continue;
      }
    }
    if (c == '0' && i + 10 <= s.size() && (s[i + 1] == 'd' || s[i + 1] == 'D')) {
      bool digits = true;
      for (std::size_t k = i + 2; k < i + 10; ++k) digits = digits && isDigit(static_cast<unsigned char>(s[k]));
      if (digits && (i + 10 == s.size() || !isNameChar(static_cast<unsigned char>(s[i + 10])))) {
        t.kind = TokenKind::Date;
        t.text = std::string(s.substr(i + 2, 8));
        i += 10;
        tokens.push_back(std::move(t));
        continue;
      }
    }
    if (isDigit(c) || (c == '.' && i + 1 < s.size() && isDigit(static_cast<unsigned char>(s[i + 1])))) {
      std::size_t start = i;
      while (i < s.size() && isDigit(static_cast<unsigned char>(s[i]))) ++i;
      if (i < s.size() && s[i] == '.' && i + 1 < s.size() && isDigit(static_cast<unsigned char>(s[i + 1]))) {
        ++i;
        while (i < s.size() && isDigit(static_cast<unsigned char>(s[i]))) ++i;
      } else if (i < s.size() && s[i] == '.' && dottedWord(s, i).empty()) {
        ++i;  // "12." is a number with a point and no decimals
      }
      t.kind = TokenKind::Number;
      t.text = std::string(s.substr(start, i - start));
      // Read as the xBase runtime reads it, so keys computed by the products match ours.
      const base::ReadNumber read = base::readNumber(t.text);
      t.number = read.value;
      t.integer = read.integer;
      t.isInteger = read.isInteger;
      tokens.push_back(std::move(t));
      continue;
    }
    if (c == '"' || c == '\'' || (c == '[' && operandExpected(tokens))) {
      const char close = c == '[' ? ']' : static_cast<char>(c);
      std::size_t end = s.find(close, i + 1);
      if (end == std::string_view::npos) return fail("Unterminated string", i);
      t.kind = TokenKind::String;
      t.text = std::string(s.substr(i + 1, end - i - 1));
      i = end + 1;
      tokens.push_back(std::move(t));
      continue;
    }
    if (isNameStart(c)) {
      std::size_t start = i;
      while (i < s.size() && isNameChar(static_cast<unsigned char>(s[i]))) ++i;
      t.text = std::string(s.substr(start, i - start));
      std::string upper;
      for (char ch : t.text) upper += upperAscii(ch);
      t.kind = upper == "NIL" ? TokenKind::Nil : TokenKind::Name;
      // "&cVar." : the dot ends the macro's variable name and is not part of the expression.
      if (!tokens.empty() && tokens.back().kind == TokenKind::Op && tokens.back().text == "&" &&
          i < s.size() && s[i] == '.' && dottedWord(s, i).empty())
        ++i;
      tokens.push_back(std::move(t));
      continue;
    }
    // Operators, longest first.
    static const char* const kOps[] = {"**", "==", "!=", "<>", "<=", ">=", ":=", "->", "+", "-", "*", "/",
                                       "%",  "^",  "=",  "#",  "<",  ">",  "$",  "(",  ")", "{", "}", "[",
                                       "]",  ",",  "|",  "&",  "!",  ":"};
    bool matched = false;
    for (const char* op : kOps) {
      std::string_view o(op);
      if (s.substr(i, o.size()) == o) {
        t.kind = TokenKind::Op;
        t.text = std::string(o);
        i += o.size();
        matched = true;
        break;
      }
    }
    if (!matched) return fail(std::string("Unexpected character '") + static_cast<char>(c) + "'", i);
    // A lone '.' terminates a macro name ("&cVar."); it is dropped by the parser's macro rule.
    tokens.push_back(std::move(t));
  }
  Token end;
  end.kind = TokenKind::End;
  end.position = static_cast<int>(s.size()) + 1;
  tokens.push_back(end);
  return true;
}

}  // namespace expr::detail
