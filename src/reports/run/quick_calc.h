// The report run's quick arithmetic: a calculated column made only of number columns, number
// constants, + - * / and brackets, worked out on the numbers of a kept row without the expression
// language.
//
// It follows the language's rules: integers stay integers while they fit 64 bits, a division gives a
// double and a division by zero 0, a minus zero is 0. The text is read as the language reads it
// (* and / before + and -, left to right, brackets, a leading minus or plus); anything else ("**", an
// alias "->", a call, a name that is not a number field of the result, "12.", ".AND.") is not
// compiled, and the language then works the column out itself.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string_view>
#include <vector>

namespace reports {

class KeptRows;

class QuickCalc {
 public:
  struct Number {
    bool isInteger = false;
    std::int64_t integer = 0;
    double value = 0;
    double number() const { return isInteger ? static_cast<double>(integer) : value; }
  };
  // The index (from 0) of the number field of the result named so, or -1.
  using FieldOf = std::function<int(std::string_view name)>;

  // nullopt when the text holds anything else.
  static std::optional<QuickCalc> compile(std::string_view text, const FieldOf& fieldOf);

  // The value for one kept row; false when a field's bytes are not plain digits (the expression
  // language then decides).
  // known, when given, holds per field (from 0) the number the row's bytes read as, NaN when it must
  // be read from them.
  bool eval(const KeptRows& rows, std::size_t row, Number& out, const double* known = nullptr) const {
    return evalNode(rows, row, root_, out, known);
  }
  // The fields (from 0) the text names.
  const std::vector<int>& fields() const { return fields_; }

 private:
  enum class NodeKind { Constant, Field, Negate, Add, Subtract, Multiply, Divide };
  struct Node {
    NodeKind kind = NodeKind::Constant;
    int left = -1;
    int right = -1;
    int field = -1;
    Number constant;
  };

  bool evalNode(const KeptRows& rows, std::size_t row, int index, Number& out, const double* known) const;

  // The reading: each answers the index of the node it made, -1 when the text is not compiled.
  void skipBlanks();
  bool isOp(char c);
  int add(Node n);
  int additive(const FieldOf& fieldOf);
  int multiplicative(const FieldOf& fieldOf);
  int unary(const FieldOf& fieldOf);
  int primary(const FieldOf& fieldOf);

  std::string_view text_;  // only while compiling
  std::size_t at_ = 0;
  bool ok_ = true;
  std::vector<Node> nodes_;
  std::vector<int> fields_;
  int root_ = -1;
};

}  // namespace reports
