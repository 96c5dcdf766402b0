// The key expressions that tags are mostly made of, read once and answered straight from a record
// image, without the expression evaluator: a field; Upper(field); Str(field, width[, decimals]);
// DToS(field); IIf(field, "text", "text") and IIf(! field, ...); and concatenations of those with +.
//
// Rules:
//   (1) A form gives exactly the bytes evaluating the expression and making the key of its value
//       (makeKey) would give; whatever it cannot answer so it does not answer, and the caller
//       evaluates. A text is read as a form only when every token of it is one the expression
//       language reads the same way (names, integer literals, quoted texts, '+', '(', ')', ',', '!').
//   (2) A form binds to one table: each name to a field of that table, as the key host binds it
//       (Table::fieldIndex, no alias). A name that is no field, a memo field, or a field of a type
//       the routine around it does not take leaves the form unbound, and the evaluator answers
//       (with the error it describes, when there is one).
//   (3) Upper, Str and DToS are answered as the standard library answers them, and only while the
//       routines registered under those names are the library's own (expr::isLibraryRoutine).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "base/value.h"
#include "dbf/key.h"

namespace dbf {

class Table;
struct Field;

class KeyForm {
 public:
  // The form of a key text; nullptr when the text is not one of the forms above.
  static std::shared_ptr<const KeyForm> read(std::string_view keyExpr);

  enum class PartKind { Field, Upper, Str, DToS, IIf };
  struct Part {
    PartKind kind = PartKind::Field;
    std::string name;                // the field's name as written
    int width = -1;                  // Str: the width, -1 when not given
    int decimals = -1;               // Str: the decimals, -1 when not given
    std::string whenTrue, whenFalse;  // IIf: the two texts
    bool negated = false;            // IIf: the condition is ! field
  };
  const std::vector<Part>& parts() const { return parts_; }

 private:
  std::vector<Part> parts_;
};

// A form bound to the fields of one table (rule 2).
class BoundKeyForm {
 public:
  // False when the form cannot be bound to table's fields; the bound form is then empty.
  bool bind(const KeyForm& form, const Table& table);
  bool bound() const { return !parts_.empty(); }

  // The key of the record image into out, for a tag of this type and length; false (out
  // unspecified) when the form does not answer it and the expression must be evaluated.
  bool keyOf(std::string_view image, KeyType type, int length, std::string& out);

 private:
  struct BoundPart {
    const KeyForm::Part* part = nullptr;
    const Field* field = nullptr;
    std::uint32_t offset = 0;
    std::uint32_t length = 0;
  };
  std::vector<BoundPart> parts_;
  std::uint32_t imageLength_ = 0;        // the bytes the fields reach
  unsigned long registryGeneration_ = 0;  // the routines checked under rule 3
  bool checked_ = false;                  // registryGeneration_ and routinesOwn_ are known
  bool routinesOwn_ = false;
  base::Value value_;                     // a field's value, reused
  std::string text_;                      // Str's and DToS's text, reused
};

}  // namespace dbf
