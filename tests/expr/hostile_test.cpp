// Hostile expressions: texts from data files that nest too deep, expand into themselves or ask for
// texts too long to hold. Each must end in the run-time error, never in a signal or another C++
// exception; each runs in a child process of its own, so a crash fails the row instead of the run.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <string>

#include "base/error.h"
#include "base/registry.h"
#include "base/settings.h"
#include "expr/expression.h"
#include "fixtures/record_host.h"

using base::Value;

namespace {

// Exit codes of the child: the run-time error it expected, the wrong one, none at all, or another
// exception.
constexpr int kReported = 3;
constexpr int kWrongError = 4;
constexpr int kNoError = 5;
constexpr int kOtherException = 6;

std::string repeat(const std::string& s, int times) {
  std::string out;
  out.reserve(s.size() * static_cast<std::size_t>(times));
  for (int i = 0; i < times; ++i) out += s;
  return out;
}

struct HostileCase {
  const char* id;
  std::string text;
  int genCode;  // the run-time error it must end in
};

// What the children evaluate against: memory variables that hold macros and blocks, a record whose
// field holds a macro.
void prepare(fixtures::RecordHost& host) {
  base::resetSettings();
  base::resetRegistry();
  expr::registerExprFunctions();
  host.addArea("FILTROS", {{"cFiltro", 'C', Value("&cFiltro")}, {"cTexto", 'C', Value("xx")}});
  host.setVariable("cVar", Value("&cVar"));
  host.setVariable("cOtra", Value("1 + &(cVar)"));
  host.setVariable("bBlock", Value());
  host.setVariable("cType", Value("Type(cType) + Type(cType)"));
}

// Runs one case to the end of the process: evaluates, prints what happened, exits with its code.
[[noreturn]] void runChild(const HostileCase& c) {
  fixtures::RecordHost host;
  prepare(host);
  try {
    base::Value out;
    base::RuntimeError fault;
    expr::CompileError error;
    auto e = expr::Expression::compile(c.text, &error);
    if (!e) {
      // A text that does not compile is a syntax error, what a macro of it raises.
      std::fprintf(stderr, "compile error: %s\n", error.message.c_str());
      std::exit(c.genCode == base::EG_SYNTAX ? kReported : kWrongError);
    }
    if (e->tryEval(host, out, &fault)) {
      std::fprintf(stderr, "no error, value of type %c\n", out.typeLetter());
      std::exit(kNoError);
    }
    std::fprintf(stderr, "run-time error %d: %s\n", fault.genCode, fault.what());
    std::exit(fault.genCode == c.genCode ? kReported : kWrongError);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "exception: %s\n", e.what());
    std::exit(kOtherException);
  }
}

class HostileTest : public testing::TestWithParam<HostileCase> {};

TEST_P(HostileTest, EndsInTheRunTimeErrorNotACrash) {
  const HostileCase& c = GetParam();
  EXPECT_EXIT(runChild(c), testing::ExitedWithCode(kReported), "") << c.id;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, HostileTest,
    testing::Values(
        // Nesting within one text: a compile error, which a macro of the same text raises as the
        // syntax error.
        HostileCase{"TenThousandParentheses", repeat("(", 10000) + "1" + repeat(")", 10000), base::EG_SYNTAX},
        HostileCase{"HundredThousandNestedCalls", repeat("Upper(", 100000) + "'a'" + repeat(")", 100000),
                    base::EG_SYNTAX},
        HostileCase{"HundredThousandUnaryMinus", repeat("-", 100000) + "1", base::EG_SYNTAX},
        HostileCase{"HundredThousandNots", repeat(".NOT. ", 100000) + ".T.", base::EG_SYNTAX},
        HostileCase{"HundredThousandBangs", "1 = 1 .AND. " + repeat("!", 100000) + ".T.", base::EG_SYNTAX},
        HostileCase{"HundredThousandChainedPlus", "1" + repeat(" + 1", 100000), base::EG_SYNTAX},
        HostileCase{"HundredThousandNestedArrays", repeat("{", 100000) + repeat("}", 100000), base::EG_SYNTAX},
        HostileCase{"HundredThousandAssignments", repeat("cTexto := ", 100000) + "'x'", base::EG_SYNTAX},
        HostileCase{"DeepTextInAMacro",
                    "&(Replicate('(', 10000) + '1' + Replicate(')', 10000))", base::EG_SYNTAX},
        // Texts of megabytes: refused after a bounded number of tokens, not after the whole text.
        HostileCase{"TenMegabyteMacroText", "&(Replicate('1 + ', 2500000) + ')')", base::EG_SYNTAX},
        HostileCase{"TenMegabytesOfArguments", "Max(" + repeat("1,", 5000000) + ")", base::EG_SYNTAX},
        // Evaluations nested inside each other.
        HostileCase{"MacroThatExpandsToItself", "&cVar", base::EG_COMPLEXITY},
        HostileCase{"MacroThroughAnotherText", "&cOtra", base::EG_COMPLEXITY},
        HostileCase{"FilterOverDataThatHoldsAMacro", "cTexto = 'xx' .AND. &cFiltro", base::EG_COMPLEXITY},
        HostileCase{"BlockThatEvaluatesItself", "bBlock := {|| Eval(bBlock) }, Eval(bBlock)", base::EG_COMPLEXITY},
        HostileCase{"BlockThatEvaluatesItselfWithArguments",
                    "bBlock := {|n| Eval(bBlock, n + 1) }, Eval(bBlock, 1)", base::EG_COMPLEXITY},
        // Type() answers "UI" for a text that fails, but not for one that nests too deep: twice per
        // level, that would run for ever.
        HostileCase{"TypeOfATextThatAsksItsOwnTypeTwice", "Type(cType)", base::EG_COMPLEXITY},
        // Texts too long to hold.
        HostileCase{"ReplicateTwoToTheSixtyTwo", "Replicate('xx', 2^62)", base::EG_STROVERFLOW},
        HostileCase{"ReplicateOfAHugeCount", "Replicate('x', 10^300)", base::EG_STROVERFLOW},
        HostileCase{"SpaceTwoToTheForty", "Space(2^40)", base::EG_STROVERFLOW},
        HostileCase{"PadROfAHugeWidth", "PadR('x', 2^40)", base::EG_STROVERFLOW},
        HostileCase{"PadLOfAHugeWidth", "PadL('x', 10^18)", base::EG_STROVERFLOW},
        HostileCase{"PadCOfAHugeWidth", "PadC('x', 2^63)", base::EG_STROVERFLOW},
        HostileCase{"StrOfAHugeWidth", "Str(1, 2^40)", base::EG_STROVERFLOW},
        HostileCase{"StrZeroOfAHugeWidth", "StrZero(1, 2^40)", base::EG_STROVERFLOW},
        HostileCase{"ConcatenationPastTheLimit", "Space(2^26) + 'x'", base::EG_STROVERFLOW},
        HostileCase{"StrTranThatGrowsPastTheLimit",
                    "StrTran(Space(2^20), ' ', Replicate('x', 2^10))", base::EG_STROVERFLOW},
        HostileCase{"StuffPastTheLimit", "Stuff(Space(2^26), 1, 0, 'x')", base::EG_STROVERFLOW}),
    [](const testing::TestParamInfo<HostileCase>& info) { return std::string(info.param.id); });

// Within the limits, expressions of the same shapes still work, and a fault leaves nothing behind:
// the next evaluation runs at full depth.
TEST(HostileLimitsTest, ExpressionsWithinTheLimitsStillWork) {
  fixtures::RecordHost host;
  prepare(host);
  auto eval = [&](const std::string& text) {
    auto e = expr::Expression::compile(text);
    EXPECT_TRUE(e) << text.substr(0, 40);
    return e ? e->eval(host) : Value();
  };
  EXPECT_EQ(eval(repeat("(", 200) + "1" + repeat(")", 200)).number(), 1);
  EXPECT_EQ(eval(repeat("Upper(", 100) + "'a'" + repeat(")", 100)).text(), "A");
  EXPECT_EQ(eval("1" + repeat(" + 1", 500)).number(), 501);
  EXPECT_EQ(eval(repeat("-", 100) + "1").number(), 1);
  EXPECT_EQ(eval("Len(Replicate('xx', 2^20))").number(), 2 << 20);
  EXPECT_EQ(eval("Len(Space(2^26))").number(), 1 << 26);
  EXPECT_EQ(eval("Str(1, 3, 2^40)").text(), "***");  // decimals past any width: asterisks
  auto recursive = expr::Expression::compile("&cVar");
  base::Value out;
  base::RuntimeError fault;
  EXPECT_FALSE(recursive->tryEval(host, out, &fault));
  EXPECT_EQ(fault.genCode, base::EG_COMPLEXITY);
  EXPECT_EQ(fault.description, "Expression too complex");
  // Blocks nest as deep as a real program needs them.
  host.setVariable("bCount", Value());
  EXPECT_EQ(eval("bCount := {|n| IIf(n > 0, 1 + Eval(bCount, n - 1), 0) }, Eval(bCount, 50)").number(), 50);
  // Type() of a text that fails within the limits answers "UI"; so does a text too deep to
  // evaluate when no expression asked.
  EXPECT_EQ(eval("Type('Space(2^40)')").text(), "UI");
  EXPECT_EQ(expr::typeOf("Type(cType)", host), "UI");
  EXPECT_EQ(expr::typeOf("&cVar", host), "UI");
  auto tooLong = expr::Expression::compile("Space(2^40)");
  EXPECT_FALSE(tooLong->tryEval(host, out, &fault));
  EXPECT_EQ(fault.genCode, base::EG_STROVERFLOW);
  EXPECT_EQ(fault.description, "String overflow");
  EXPECT_EQ(fault.operation, "SPACE");
  expr::CompileError error;
  EXPECT_FALSE(expr::Expression::compile(repeat("(", 10000) + "1" + repeat(")", 10000), &error));
  EXPECT_EQ(error.message, "Expression too complex");
}

// Str and StrZero with widths and decimals from a hostile text: a width past the longest text is the
// string overflow, decimals past a given width's room are asterisks; where the width is left to Str
// (ten positions, the point and the decimals) decimals past 340 count as 340, so it stays short; negative and fractional arguments are cut to whole numbers, NaN
// counts as 0 and an infinite width as a huge one.
TEST(HostileLimitsTest, StrWidthsAndDecimalsAreBounded) {
  fixtures::RecordHost host;
  prepare(host);
  host.setVariable("SALDO", Value(-17.25));  // the balance the fuzzer found these texts with
  const std::string saldoHugeDecimals = std::string(7, ' ') + "-17.25" + std::string(338, '0');
  struct Row {
    const char* id;
    std::string text;
    std::string expected;  // the text Str gives, when genCode is 0
    int genCode = 0;       // else the run-time error it ends in
  } rows[] = {
      {"DecimalsAPowerTower", "Str(SALDO, 0, 23^24^7+3^7)", saldoHugeDecimals},
      {"DecimalsALongLiteral", "Str(SALDO, .0, 99999999999999999999999999999999999992)", saldoHugeDecimals},
      {"DecimalsInfinite", "Str(SALDO, 0, 10^400)", saldoHugeDecimals},
      {"DecimalsOfAnInteger", "Str(7, 0, 10^9)", std::string(9, ' ') + "7." + std::string(340, '0')},
      {"StrZeroHugeDecimals", "StrZero(-2, 0, 2^40)", "-" + std::string(8, '0') + "2." + std::string(340, '0')},
      {"WidthGivenHugeDecimals", "Str(1.5, 400, 10^9)", std::string(400, '*')},
      {"WidthPastTheLongestText", "Str(1, 2^40)", "", base::EG_STROVERFLOW},
      {"WidthInfinite", "Str(1, 10^400)", "", base::EG_STROVERFLOW},
      {"WidthMinusInfinite", "Str(1, -(10^400))", "         1"},
      {"WidthNegative", "Str(1.5, -5, 2)", "         1.50"},
      {"DecimalsNegative", "Str(3.14159, 8, -2)", "       3"},
      {"DecimalsMinusInfinite", "Str(1.5, 0, -(10^400))", "         2"},
      {"WidthAndDecimalsFractional", "Str(3.14159, 8.9, 2.7)", "    3.14"},
      {"WidthNaN", "Str(1, 10^400 - 10^400)", "         1"},
      {"DecimalsNaN", "Str(1.5, 5, 10^400 - 10^400)", "    2"},
      {"NumberNaN", "Str(10^400 - 10^400, 6, 2)", "******"},
      {"NumberInfiniteHugeDecimals", "Str(10^400, 0, 10^9)", std::string(361, '*')},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.id);
    auto e = expr::Expression::compile(r.text);
    ASSERT_TRUE(e);
    base::Value out;
    base::RuntimeError fault;
    const bool evaluated = e->tryEval(host, out, &fault);
    if (r.genCode != 0) {
      EXPECT_FALSE(evaluated);
      EXPECT_EQ(fault.genCode, r.genCode);
      continue;
    }
    ASSERT_TRUE(evaluated) << fault.description;
    // The length first: a text of a gigabyte is not one to print.
    EXPECT_EQ(out.text().size(), r.expected.size());
    if (out.text().size() == r.expected.size()) {
      EXPECT_EQ(out.text(), r.expected);
    }
  }
}

// The work spent on one text is bounded by its tokens (names, literals, operators): a text of
// megabytes is refused at the token past 262144, wherever its own fault lies, and a long text
// literal counts as one token.
TEST(HostileLimitsTest, ATextIsRefusedAtItsTokenPastTheLimit) {
  fixtures::RecordHost host;
  prepare(host);
  struct Row {
    std::string text;
    int position;  // of the refusal
  } rows[] = {
      {repeat("(", 10 * 1000 * 1000), 262145},             // 1 byte a token
      {repeat("1 + ", 2500000) + ")", 524289},             // 2 tokens each 4 bytes
      {"{" + repeat("1,", 5000000) + "}", 262145},         // 1 byte a token
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.text.substr(0, 10));
    expr::CompileError error;
    EXPECT_FALSE(expr::Expression::compile(r.text, &error));
    EXPECT_EQ(error.message, "Expression too complex");
    EXPECT_EQ(error.position, r.position);
  }
  // Within the limit a wide text still compiles, and a text literal of megabytes is one token.
  auto wide = expr::Expression::compile("Len({" + repeat("1,", 130000) + "1})");
  ASSERT_TRUE(wide);
  EXPECT_EQ(wide->eval(host).number(), 130001);
  auto literal = expr::Expression::compile("Len('" + std::string(10 * 1000 * 1000, 'x') + "')");
  ASSERT_TRUE(literal);
  EXPECT_EQ(literal->eval(host).number(), 10 * 1000 * 1000);
}

}  // namespace
