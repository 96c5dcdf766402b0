// Key forms answered from record images (contract in keyform.h).
#include "dbf/keyform.h"

#include "base/date.h"
#include "base/number.h"
#include "base/registry.h"
#include "base/text.h"
#include "dbf/fieldcodec.h"
#include "dbf/table.h"
#include "expr/expression.h"

namespace dbf {

// Named: the folder's sources are compiled together, and these short names are common ones.
namespace keyform_text {

// Reads a key expression into parts and builds keys from them straight out of a record image.
// KeyForm::read splits the text into tokens and FormReader turns them into a sum of terms; bind
// then ties each part to a table field, and keyOf joins the texts of the parts or encodes a lone
// field that is not text. Each stage gives up with false or null on what it does not cover. A
// bound form keeps pointers to the form's parts and the table's fields, so both must outlive it
// and stay in place.
enum class TokenKind { Name, Number, Text, Plus, Open, Close, Comma, Not, End };

// The text is a view into the expression, which must stay alive while the tokens are read. For a
// quoted text it excludes the quotes.
struct Token {
  TokenKind kind = TokenKind::End;
  std::string_view text;
};

bool isNameStart(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_'; }
bool isDigit(char c) { return c >= '0' && c <= '9'; }
bool isNameChar(char c) { return isNameStart(c) || isDigit(c); }

// The tokens of text, or false at anything beyond the few the forms are made of (rule 1): a number
// is plain digits not followed by a point or a letter (which would make another token of it), a
// text is quoted with " or ' and holds printable ASCII only.
bool tokenize(std::string_view text, std::vector<Token>& tokens) {
  std::size_t i = 0;
  while (i < text.size()) {
    const char c = text[i];
    if (c == ' ' || c == '\t') {
      ++i;
      continue;
    }
    const std::size_t start = i;
    if (isNameStart(c)) {
      while (i < text.size() && isNameChar(text[i])) ++i;
      const std::string_view name = text.substr(start, i - start);
      // NIL is a literal of the language, so it must not pass as a field name.
      if (base::upper(name) == "NIL") return false;
      tokens.push_back({TokenKind::Name, name});
      continue;
    }
    if (isDigit(c)) {
      while (i < text.size() && isDigit(text[i])) ++i;
      if (i < text.size() && (text[i] == '.' || isNameChar(text[i]))) return false;
      // At most three digits are taken, so numberOf yields no more than 999 and cannot overflow.
      if (i - start > 3) return false;
      tokens.push_back({TokenKind::Number, text.substr(start, i - start)});
      continue;
    }
    if (c == '"' || c == '\'') {
      const std::size_t close = text.find(c, i + 1);
      if (close == std::string_view::npos) return false;
      for (std::size_t k = i + 1; k < close; ++k)
        if (text[k] < ' ' || text[k] > '~') return false;
      tokens.push_back({TokenKind::Text, text.substr(i + 1, close - i - 1)});
      i = close + 1;
      continue;
    }
    TokenKind kind;
    switch (c) {
      case '+': kind = TokenKind::Plus; break;
      case '(': kind = TokenKind::Open; break;
      case ')': kind = TokenKind::Close; break;
      case ',': kind = TokenKind::Comma; break;
      case '!':
        if (i + 1 < text.size() && text[i + 1] == '=') return false;  // the operator "!="
        kind = TokenKind::Not;
        break;
      default: return false;
    }
    tokens.push_back({kind, text.substr(i, 1)});
    ++i;
  }
  // The closing End token lets the reader look at the current token without checking bounds.
  tokens.push_back({TokenKind::End, {}});
  return true;
}

int numberOf(std::string_view digits) {
  int n = 0;
  for (char c : digits) n = n * 10 + (c - '0');
  return n;
}

// A recursive-descent reader with one token of lookahead; at_ moves only when a token is accepted.
// After a failure the parts read so far may remain in the output, which KeyForm::read discards
// along with the form.
class FormReader {
 public:
  explicit FormReader(const std::vector<Token>& tokens) : tokens_(tokens) {}

  // term ('+' term)* End
  bool read(std::vector<KeyForm::Part>& parts) {
    // "Upper(a)+b" gives two parts. A trailing '+' fails because term needs a name, and leftover
    // tokens fail the check for End.
    do {
      KeyForm::Part part;
      if (!term(part)) return false;
      parts.push_back(std::move(part));
    } while (accept(TokenKind::Plus));
    return accept(TokenKind::End);
  }

 private:
  bool accept(TokenKind kind) {
    if (tokens_[at_].kind != kind) return false;
    // End is not stepped over, so at_ stays inside the vector.
    if (kind != TokenKind::End) ++at_;
    return true;
  }
  bool take(TokenKind kind, std::string_view& text) {
    text = tokens_[at_].text;
    return accept(kind);
  }

  // name | UPPER(name) | DTOS(name) | STR(name[, n[, n]]) | IIF([!]name, "t", "t") (IF as IIF)
  bool term(KeyForm::Part& part) {
    std::string_view name;
    if (!take(TokenKind::Name, name)) return false;
    // A name without a parenthesis is a plain field, whatever the name is.
    if (!accept(TokenKind::Open)) {
      part.kind = KeyForm::PartKind::Field;
      part.name = std::string(name);
      return true;
    }
    const std::string routine = base::upper(name);
    const bool iif = routine == "IIF" || routine == "IF";
    // '!' is consumed only inside IIf. In "Upper(!x)" it stays as the current token, and taking
    // the field name fails.
    part.negated = iif && accept(TokenKind::Not);
    std::string_view field;
    if (!take(TokenKind::Name, field)) return false;
    part.name = std::string(field);
    if (routine == "UPPER" || routine == "DTOS") {
      part.kind = routine == "UPPER" ? KeyForm::PartKind::Upper : KeyForm::PartKind::DToS;
      return accept(TokenKind::Close);
    }
    if (routine == "STR") {
      part.kind = KeyForm::PartKind::Str;
      std::string_view n;
      // "Str(n, 10)" leaves decimals at -1, which keyOf tells apart from a given 0.
      if (accept(TokenKind::Comma)) {
        if (!take(TokenKind::Number, n)) return false;
        part.width = numberOf(n);
        if (accept(TokenKind::Comma)) {
          if (!take(TokenKind::Number, n)) return false;
          part.decimals = numberOf(n);
        }
      }
      return accept(TokenKind::Close);
    }
    if (iif) {
      part.kind = KeyForm::PartKind::IIf;
      std::string_view t, f;
      // Both branches must be quoted texts; a field or number there makes the whole expression no
      // form.
      if (!accept(TokenKind::Comma) || !take(TokenKind::Text, t) || !accept(TokenKind::Comma) ||
          !take(TokenKind::Text, f))
        return false;
      part.whenTrue = std::string(t);
      part.whenFalse = std::string(f);
      return accept(TokenKind::Close);
    }
    return false;
  }

  const std::vector<Token>& tokens_;
  std::size_t at_ = 0;
};

bool isText(FieldCodecKind codec) { return codec == FieldCodecKind::Text || codec == FieldCodecKind::Raw; }
bool isNumber(FieldCodecKind codec) {
  return codec == FieldCodecKind::Numeric || codec == FieldCodecKind::Integer || codec == FieldCodecKind::Double ||
         codec == FieldCodecKind::Currency;
}
bool isDate(FieldCodecKind codec) { return codec == FieldCodecKind::Date || codec == FieldCodecKind::DateTime; }

// The routine a part calls by name in the registry (IIf is the language's own).
const char* routineOf(KeyForm::PartKind kind) {
  switch (kind) {
    case KeyForm::PartKind::Upper: return "UPPER";
    case KeyForm::PartKind::Str: return "STR";
    case KeyForm::PartKind::DToS: return "DTOS";
    default: return nullptr;
  }
}

}  // namespace keyform_text

std::shared_ptr<const KeyForm> KeyForm::read(std::string_view keyExpr) {
  std::vector<keyform_text::Token> tokens;
  if (!keyform_text::tokenize(keyExpr, tokens)) return nullptr;
  auto form = std::make_shared<KeyForm>();
  if (!keyform_text::FormReader(tokens).read(form->parts_)) return nullptr;
  return form;
}

bool BoundKeyForm::bind(const KeyForm& form, const Table& table) {
  // Clearing first means that a failed bind leaves the form unbound instead of tied to an earlier
  // table.
  parts_.clear();
  imageLength_ = 0;
  // Parts are gathered locally and moved in only when every one of them fits, so no half-bound
  // form can answer.
  std::vector<BoundPart> parts;
  const bool alone = form.parts().size() == 1;
  for (const KeyForm::Part& part : form.parts()) {
    const int index = table.fieldIndex(part.name);
    if (index < 0) return false;
    const Field& f = table.field(index);
    if (f.isMemo()) return false;
    bool takes = false;
    switch (part.kind) {
      case KeyForm::PartKind::Field: takes = alone || keyform_text::isText(f.codec); break;  // + joins texts only
      case KeyForm::PartKind::Upper: takes = keyform_text::isText(f.codec); break;
      case KeyForm::PartKind::Str: takes = keyform_text::isNumber(f.codec); break;
      case KeyForm::PartKind::DToS: takes = keyform_text::isDate(f.codec); break;
      case KeyForm::PartKind::IIf: takes = f.codec == FieldCodecKind::Logical; break;
    }
    if (!takes) return false;
    const auto offset = static_cast<std::uint32_t>(f.offset);
    const auto length = static_cast<std::uint32_t>(f.length);
    parts.push_back({&part, &f, offset, length});
    // Keeps the furthest end of the fields: offsets 1 and 20 with lengths 6 and 8 give 28, and
    // keyOf refuses any shorter image.
    if (offset + length > imageLength_) imageLength_ = offset + length;
  }
  parts_ = std::move(parts);
  // The routine check depends on which parts are bound, so it has to be made again.
  checked_ = false;
  return true;
}

bool BoundKeyForm::keyOf(std::string_view image, KeyType type, int length, std::string& out) {
  if (parts_.empty() || length <= 0 || image.size() < imageLength_) return false;
  // Checking the routines means a lookup for each part, so the result is kept until the registry's
  // generation changes.
  const unsigned long generation = base::registryGeneration();
  if (!checked_ || generation != registryGeneration_) {
    routinesOwn_ = true;
    for (const BoundPart& p : parts_)
      if (const char* routine = keyform_text::routineOf(p.part->kind); routine && !expr::isLibraryRoutine(routine)) routinesOwn_ = false;
    registryGeneration_ = generation;
    checked_ = true;
  }
  if (!routinesOwn_) return false;

  const char* const bytes = image.data();
  // A lone number, date or logical field keeps its own type, so its value goes through makeKey
  // instead of becoming text.
  if (parts_.size() == 1 && parts_[0].part->kind == KeyForm::PartKind::Field && !keyform_text::isText(parts_[0].field->codec)) {
    decodeField(*parts_[0].field, bytes + parts_[0].offset, value_);
    return keyTypeOf(value_) == type && makeKey(value_, type, length, out);
  }
  // What remains yields text, so only a character tag can take it.
  if (type != KeyType::Character) return false;
  out.clear();
  for (const BoundPart& p : parts_) {
    const std::string_view field(bytes + p.offset, p.length);
    switch (p.part->kind) {
      case KeyForm::PartKind::Field:
        out.append(field);
        break;
      case KeyForm::PartKind::Upper: {
        const std::size_t at = out.size();
        // Room is made first so that the capitals are written directly into the key, with no
        // temporary string.
        out.resize(at + field.size());
        base::upperInto(field, out.data() + at);
        break;
      }
      case KeyForm::PartKind::Str: {
        // As Str() reads its arguments: a width below 1 is none; decimals count only with a width.
        const int width = p.part->width < 1 ? -1 : p.part->width;
        // Str(n) passes -1 for both; Str(n, 10) passes 10 and 0; Str(n, 10, 2) passes 10 and 2.
        const int decimals = p.part->width < 0 ? -1 : (p.part->decimals < 0 ? 0 : p.part->decimals);
        // A whole number as the field writes it (blanks, an optional '-', at most 15 digits) is its
        // own Str text without decimals: right-aligned in the width, or asterisks when it does not fit.
        if (width >= 2 && decimals == 0 && p.field->codec == FieldCodecKind::Numeric && p.field->decimals == 0 &&
            isEncodedNumberText(field, 0)) {
          // With width 5, the field "     42" gives three blanks and "42", while "1234567" gives
          // "*****".
          const std::string_view digits = field.substr(field.find_first_not_of(' '));
          const auto w = static_cast<std::size_t>(width);
          if (digits.size() <= w) {
            out.append(w - digits.size(), ' ');
            out.append(digits);
          } else {
            out.append(w, '*');
          }
          break;
        }
        decodeField(*p.field, field.data(), value_);
        // Integers are formatted as integers, without a detour through a double.
        if (value_.isInteger())
          base::strIntegerInto(value_.integer(), width, decimals, text_);
        else
          base::strInto(value_.number(), width, decimals, text_);
        out.append(text_);
        break;
      }
      case KeyForm::PartKind::DToS:
        decodeField(*p.field, field.data(), value_);
        out.append(base::dToS(value_.date()));
        break;
      case KeyForm::PartKind::IIf:
        decodeField(*p.field, field.data(), value_);
        // Comparing with negated flips the condition when '!' was read: a true field with negated
        // set selects whenFalse.
        out.append(value_.logical() != p.part->negated ? p.part->whenTrue : p.part->whenFalse);
        break;
    }
  }
  // Pads or cuts just as makeKey does for a text: parts joining to 12 bytes lose the last 2 in a
  // tag of length 10.
  out.resize(static_cast<std::size_t>(length), ' ');
  return true;
}

}  // namespace dbf
