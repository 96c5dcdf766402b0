// The report run's quick arithmetic (rules in quick_calc.h).
#include "reports/run/quick_calc.h"

#include <cctype>
#include <cmath>

#include "base/number.h"
#include "reports/run/run_rows.h"

namespace reports {

// Recursive descent: additive calls multiplicative, unary and primary, and each answers a node
// index or -1. A refusal anywhere climbs back as -1 and ends in nullopt, as does text left over:
// for "A B" the reading stops at B, short of the end.
std::optional<QuickCalc> QuickCalc::compile(std::string_view text, const FieldOf& fieldOf) {
  QuickCalc calc;
  calc.text_ = text;
  const int root = calc.additive(fieldOf);
  calc.skipBlanks();
  if (root < 0 || calc.at_ != text.size() || !calc.ok_) return std::nullopt;
  calc.root_ = root;
  // The view points into the caller's characters, which need not outlive this call; evaluation
  // uses the nodes alone.
  calc.text_ = {};
  return calc;
}

// Works out the operands first, then the node. The only source of false is a field whose number
// can't be read; it passes up through every parent, and out is then not to be used.
bool QuickCalc::evalNode(const KeptRows& rows, std::size_t row, int index, Number& out, const double* known) const {
  const Node& n = nodes_[static_cast<std::size_t>(index)];
  switch (n.kind) {
    case NodeKind::Constant: out = n.constant; return true;
    case NodeKind::Field:
      // A field always counts as a double, so only constants combine as integers: 1 + 2 stays an
      // integer, a field plus 1 does not.
      out.isInteger = false;
      if (known != nullptr && !std::isnan(known[n.field])) {
        out.value = known[n.field];
        return true;
      }
      return rows.storedNumber(row, n.field, out.value);
    case NodeKind::Negate: {
      Number a;
      if (!evalNode(rows, row, n.left, a, known)) return false;
      std::int64_t negated = 0;
      // The smallest 64-bit integer has no positive counterpart, so negating it goes on as a
      // double.
      if (a.isInteger && !__builtin_sub_overflow(std::int64_t{0}, a.integer, &negated)) {
        out = {true, negated, 0};
      } else {
        const double v = a.number();
        out = {false, 0, v == 0 ? 0.0 : -v};
      }
      return true;
    }
    default: break;
  }
  Number a;
  Number b;
  if (!evalNode(rows, row, n.left, a, known) || !evalNode(rows, row, n.right, b, known)) return false;
  std::int64_t r = 0;
  // An overflowing result is worked out again from the operands as doubles: 9223372036854775807 +
  // 1 gives about 9.22e18 instead of wrapping.
  const bool integers = a.isInteger && b.isInteger;
  switch (n.kind) {
    case NodeKind::Add:
      if (integers && !__builtin_add_overflow(a.integer, b.integer, &r)) out = {true, r, 0};
      else out = {false, 0, a.number() + b.number()};
      return true;
    case NodeKind::Subtract:
      if (integers && !__builtin_sub_overflow(a.integer, b.integer, &r)) out = {true, r, 0};
      else out = {false, 0, a.number() - b.number()};
      return true;
    case NodeKind::Multiply:
      if (integers && !__builtin_mul_overflow(a.integer, b.integer, &r)) out = {true, r, 0};
      else out = {false, 0, a.number() * b.number()};
      return true;
    // Only Divide gets here, so 6 / 3 is the double 2.
    default:
      out = {false, 0, b.number() == 0 ? 0.0 : a.number() / b.number()};
      return true;
  }
}

void QuickCalc::skipBlanks() {
  while (at_ < text_.size() && (text_[at_] == ' ' || text_[at_] == '\t')) ++at_;
}

// Looks without consuming: the caller moves at_ past the operator.
bool QuickCalc::isOp(char c) {
  skipBlanks();
  if (at_ >= text_.size() || text_[at_] != c) return false;
  // "**" is a power and "->" an alias: neither is taken here.
  if (at_ + 1 < text_.size() && ((c == '*' && text_[at_ + 1] == '*') || (c == '-' && text_[at_ + 1] == '>'))) {
    ok_ = false;
    return false;
  }
  return true;
}

int QuickCalc::add(Node n) {
  // Operands are added before their parent and linked by index, so the links survive the vector
  // growing or the object moving.
  nodes_.push_back(n);
  return static_cast<int>(nodes_.size() - 1);
}

int QuickCalc::additive(const FieldOf& fieldOf) {
  int left = multiplicative(fieldOf);
  while (left >= 0 && ok_ && (isOp('+') || isOp('-'))) {
    const NodeKind kind = text_[at_++] == '+' ? NodeKind::Add : NodeKind::Subtract;
    const int right = multiplicative(fieldOf);
    if (right < 0) return -1;
    // The result becomes the next left operand: 8 - 3 - 2 is (8 - 3) - 2 = 3.
    left = add({kind, left, right, -1, {}});
  }
  return ok_ ? left : -1;
}

int QuickCalc::multiplicative(const FieldOf& fieldOf) {
  int left = unary(fieldOf);
  while (left >= 0 && ok_ && (isOp('*') || isOp('/'))) {
    const NodeKind kind = text_[at_++] == '*' ? NodeKind::Multiply : NodeKind::Divide;
    const int right = unary(fieldOf);
    if (right < 0) return -1;
    left = add({kind, left, right, -1, {}});
  }
  return ok_ ? left : -1;
}

int QuickCalc::unary(const FieldOf& fieldOf) {
  if (nodes_.size() > 200) return -1;  // kept small: the language refuses deep texts itself
  if (isOp('-') || isOp('+')) {
    const bool minus = text_[at_++] == '-';
    // A sign binds tighter than * and /, and may repeat: "--A" makes two Negate nodes.
    const int operand = unary(fieldOf);
    if (operand < 0) return -1;
    return minus ? add({NodeKind::Negate, operand, -1, -1, {}}) : operand;
  }
  // isOp also answers false for "->"; ok_ tells that from there being no sign.
  if (!ok_) return -1;
  return primary(fieldOf);
}

int QuickCalc::primary(const FieldOf& fieldOf) {
  skipBlanks();
  if (at_ >= text_.size()) return -1;
  const auto digit = [&](std::size_t i) { return i < text_.size() && text_[i] >= '0' && text_[i] <= '9'; };
  const auto nameChar = [&](std::size_t i) {
    return i < text_.size() && (std::isalnum(static_cast<unsigned char>(text_[i])) || text_[i] == '_');
  };
  if (text_[at_] == '(') {
    ++at_;
    const int inner = additive(fieldOf);
    if (inner < 0 || !isOp(')')) return -1;
    ++at_;
    return inner;
  }
  if (digit(at_) || (text_[at_] == '.' && digit(at_ + 1))) {
    const std::size_t start = at_;
    while (digit(at_)) ++at_;
    if (at_ < text_.size() && text_[at_] == '.') {
      // A point must have digits after it here ("12." and ".AND." are left to the language).
      if (!digit(at_ + 1)) return -1;
      ++at_;
      while (digit(at_)) ++at_;
    }
    // Refuses "12abc" and "1e5" instead of stopping after the digits.
    if (nameChar(at_)) return -1;
    const base::ReadNumber read = base::readNumber(text_.substr(start, at_ - start));
    Node n;
    n.constant = read.isInteger ? Number{true, read.integer, 0} : Number{false, 0, read.value};
    return add(n);
  }
  if (std::isalpha(static_cast<unsigned char>(text_[at_])) || text_[at_] == '_') {
    const std::size_t start = at_;
    while (nameChar(at_)) ++at_;
    const int field = fieldOf(text_.substr(start, at_ - start));
    // A name followed by a bracket is a call.
    if (field < 0 || isOp('(')) return -1;
    Node n;
    n.kind = NodeKind::Field;
    n.field = field;
    // Noted per occurrence, so "A + A" lists the field twice.
    fields_.push_back(field);
    return add(n);
  }
  return -1;
}

}  // namespace reports
