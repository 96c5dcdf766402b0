// libFuzzer target of the expression compiler and evaluator: the text compiled as an expression and
// evaluated against a host with a few fields and variables, as a code block, and through Type().
//
// Input: the expression text (Windows-1252 bytes, as tables store them).
#include <cstdint>
#include <map>
#include <string>
#include <string_view>

#include "base/error.h"
#include "base/value.h"
#include "expr/expression.h"
#include "expr/host.h"
#include "fuzz_support.h"

namespace {

// A record of four fields and a few memory variables, so names resolve and values of every kind
// reach the operators.
class FuzzHost final : public expr::Host {
 public:
  FuzzHost() {
    variables_["NOMBRE"] = base::Value(std::string("P\xE9rez"));
    variables_["IMPORTE"] = base::Value(1234.5);
    variables_["FECHA"] = base::Value(base::Date{2451545});
    variables_["ACTIVO"] = base::Value(true);
  }
  expr::FieldRef findField(std::string_view, std::string_view name) override {
    const auto found = fields_.find(std::string(name));
    return found == fields_.end() ? expr::FieldRef{} : expr::FieldRef{0, found->second};
  }
  void readField(expr::FieldRef ref, base::Value& out) override {
    switch (ref.index) {
      case 0: out = base::Value(std::string("CLIENTE   ")); break;
      case 1: out = base::Value(-17.25); break;
      case 2: out = base::Value(base::Date{2460000}); break;
      default: out = base::Value(false); break;
    }
  }
  char fieldType(expr::FieldRef ref) override { return "CNDL"[ref.index & 3]; }
  base::Value* findVariable(std::string_view name) override {
    const auto found = variables_.find(std::string(name));
    return found == variables_.end() ? nullptr : &found->second;
  }
  double recNo() override { return 3; }
  double recCount() override { return 10; }

 private:
  std::map<std::string, int> fields_{{"CODIGO", 0}, {"SALDO", 1}, {"ALTA", 2}, {"BAJA", 3}};
  std::map<std::string, base::Value> variables_;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const bool registered = (expr::registerExprFunctions(), true);
  (void)registered;
  static FuzzHost host;
  const std::string_view text = fuzz::bytesOf(data, size);
  expr::CompileError error;
  if (std::shared_ptr<expr::Expression> compiled = expr::Expression::compile(text, &error)) {
    base::Value out;
    base::RuntimeError fault;
    (void)compiled->tryEval(host, out, &fault);
    (void)compiled->tryEval(host, out, &fault);  // a second evaluation reuses what the first left
  }
  (void)expr::compileBlock(text, &error);
  (void)expr::typeOf(text, host);
  return 0;
}
