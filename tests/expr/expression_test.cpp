// The expression language: precedence, comparison rules, names, calls, blocks, macros, Type() and
// the index keys the installations use.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "base/date.h"
#include "base/registry.h"
#include "base/settings.h"
#include "expr/expression.h"
#include "fixtures/record_host.h"

using base::Value;

namespace {

// Runs texts of the expression language through the compiler and evaluator and compares the
// results with tables of expected values. The fixture puts the process-wide settings and registry
// into a known state and fills a host with two work areas, whose field values the expected results
// are worked out from. Most tests go through eval(), which compiles a text and runs it on that
// host; the others compile for themselves to look at errors, faults, the names an expression
// reads, or a second run of the same compiled expression. A change to a field value here can shift
// expected values in several tests.
class ExpressionTest : public ::testing::Test {
 protected:
  // The resets come before the registration, since a registry reset after it would take the
  // expression functions away again. Settings are reset too, because comparison and date results
  // depend on them.
  void SetUp() override {
    base::resetSettings();
    base::resetRegistry();
    expr::registerExprFunctions();
    // The area added first is the current one, so unqualified names in the tests mean FACTURAS.
    // cNombre is padded to 20 characters on purpose: the index keys below expect those trailing
    // blanks to survive.
    host.addArea("FACTURAS", {
                                 {"cNombre", 'C', Value("García Núñez        ")},
                                 {"cSerie", 'C', Value("A")},
                                 {"nNumFac", 'N', Value(1234)},
                                 {"cContador", 'C', Value("01")},
                                 {"dFecCierre", 'D', Value(base::makeDate(2010, 7, 1))},
                                 {"dFecha", 'D', Value(base::makeDate(2011, 12, 31))},
                                 {"dVacia", 'D', Value(base::Date{})},
                                 {"nContador", 'N', Value(3)},
                                 {"nNumTicket", 'N', Value(77)},
                                 {"lBmpTactil", 'L', Value(true)},
                                 {"cCodFam", 'C', Value("FAM1")},
                                 {"nCant_Tac", 'N', Value(2.5)},
                                 {"cRef", 'C', Value("ref-01")},
                                 {"cProducto", 'C', Value("PRD")},
                                 {"cHora", 'C', Value("10:30")},
                                 {"lContab", 'L', Value(false)},
                                 {"lPagado", 'L', Value(true)},
                                 {"nGrupo", 'N', Value(2)},
                                 {"nOrden", 'N', Value(15)},
                                 {"CodDest", 'C', Value("D1")},
                                 {"Estado", 'C', Value("P")},
                                 {"Fecha", 'D', Value(base::makeDate(2012, 1, 5))},
                                 {"Informe", 'C', Value("ventas ")},
                                 {"InfDoc", 'C', Value("X")},
                                 {"Tipo", 'C', Value("1")},
                                 {"Orden", 'C', Value("02")},
                                 {"cCodPro", 'C', Value("P01")},
                                 {"mNotas", 'M', Value("texto libre")},
                             });
    // This area also has a cNombre, with another value, so a result shows which area a name was
    // resolved in. It is the one that select(1) makes current.
    host.addArea("CLIENTES", {{"cNombre", 'C', Value("Cliente Uno")}, {"nSaldo", 'N', Value(10.5)}});
  }
  // Some tests replace UPPER in the registry or change SET EXACT and the date format. Both stores
  // outlive the fixture, so they are cleared for whatever test runs next in the process.
  void TearDown() override {
    base::resetRegistry();
    base::resetSettings();
  }

  // A text that does not compile is reported with its message and position, then yields an empty
  // Value. The check is not fatal, so a table test goes on with its remaining rows.
  Value eval(const std::string& text) {
    expr::CompileError error;
    auto e = expr::Expression::compile(text, &error);
    EXPECT_TRUE(e) << text << ": " << error.message << " at " << error.position;
    if (!e) return Value();
    return e->eval(host);
  }

  // GoogleTest builds a new fixture for each test, so variables, the selected area and the deleted
  // flag set by one test do not reach another.
  fixtures::RecordHost host;
};

// Gives a value as text for failure messages. The Descend() table also compares through it, so its
// form matters there: text is quoted, a number has the six decimals of std::to_string, and a date
// carries a prefix, which keeps values of different kinds apart.
std::string show(const Value& v) {
  switch (v.kind()) {
    case base::ValueKind::Text: return "\"" + v.text() + "\"";
    case base::ValueKind::Number: return std::to_string(v.number());
    case base::ValueKind::Logical: return v.logical() ? ".T." : ".F.";
    case base::ValueKind::Date: return "date " + base::dToS(v.date());
    default: return std::string(1, v.typeLetter());
  }
}

// Several rows tell two readings apart. 2 ** 3 ** 2 is (2 ** 3) ** 2 = 64, where grouping from the
// right would give 512. Int(-2.7) cuts towards zero, so -2 + 1 = -1; rounding down would give -2.
// Mod(-1, 3) takes the sign of the divisor and gives 2. The double nearest to 2.675 lies just
// below it, so rounding the bare binary value would give 2.67 and not 2.68.
TEST_F(ExpressionTest, PrecedenceAndArithmetic) {
  struct Row {
    const char* text;
    Value expected;
  } rows[] = {
      {"1 + 2 * 3", Value(7)},
      {"(1 + 2) * 3", Value(9)},
      {"-2 ** 2", Value(4)},           // unary minus binds tighter than **
      {"2 ** 3 ** 2", Value(64)},      // left to right
      {"2 ^ 10", Value(1024)},
      {"10 % 3", Value(1)},
      {"7 / 2", Value(3.5)},
      {"7 / 0", Value(0)},             // division by zero yields 0
      {"7 % 0", Value(0)},
      {"10 - 2 - 3", Value(5)},
      {"-nNumFac + 1", Value(-1233)},
      {"nGrupo * 3000 + nOrden", Value(6015)},
      {".NOT. 1 = 2", Value(true)},    // .NOT. is below the relational operators
      {"! 1 = 1", Value(false)},
      {"1 < 2 .AND. 2 < 3", Value(true)},
      {"1 > 2 .OR. 2 < 3 .AND. .F.", Value(false)},
      {".t. .Or. .f.", Value(true)},
      {".Y. .and. .N.", Value(false)},
      {"'bc' $ 'abcd'", Value(true)},
      {"'' $ 'abcd'", Value(false)},
      {"'X' $ 'abcd'", Value(false)},
      {"  1  +   1  ", Value(2)},
      {"{1, 'a', .T.}[2]", Value("a")},
      {"0d20100701 - 0d20100601", Value(30)},
      {"dFecCierre + 1 > dFecCierre", Value(true)},
      {"Max(3, 9) - Min(3, 9)", Value(6)},
      {"Mod(-1, 3)", Value(2)},
      {"Int(-2.7) + Abs(-1)", Value(-1)},
      {"Round(2.675, 2)", Value(2.68)},
      {"Round(1.005, 2)", Value(1.01)},
  };
  for (const auto& r : rows) {
    Value got = eval(r.text);
    EXPECT_TRUE(base::exactlyEquals(got, r.expected)) << r.text << " gave " << show(got);
  }
}

// Without SET EXACT, = compares only up to the length of the right operand: 'ABCDEF' = 'ABC'
// holds, the reverse does not, and an empty right side matches. With it, lengths count but
// trailing blanks do not. == counts the blanks even then. The Ñ rows ask for a place between N and
// O, which plain byte order would not give, as the bytes of Ñ are above those of O.
TEST_F(ExpressionTest, TextOperatorsAndComparisonRules) {
  struct Row {
    const char* text;
    bool exact;  // SET EXACT
    Value expected;
  } rows[] = {
      {"'ab  ' + 'cd'", false, Value("ab  cd")},
      {"'ab  ' - 'cd'", false, Value("abcd  ")},  // trailing blanks move to the end
      {"'ab' - 'cd  '", false, Value("abcd  ")},
      {"'  ' - 'x'", false, Value("x  ")},
      {"'ABCDEF' = 'ABC'", false, Value(true)},
      {"'ABC' = 'ABCDEF'", false, Value(false)},
      {"'ABC' = ''", false, Value(true)},
      {"'ABCDEF' == 'ABC'", false, Value(false)},
      {"'ABC' == 'ABC'", false, Value(true)},
      {"'ABCDEF' != 'ABC'", false, Value(false)},
      {"'ABCDEF' <> 'ABD'", false, Value(true)},
      {"'ABCDEF' # 'ABC'", false, Value(false)},
      {"'ABCDEF' = 'ABC'", true, Value(false)},
      {"'ABC  ' = 'ABC'", true, Value(true)},
      {"'ABC  ' == 'ABC'", true, Value(false)},
      {"'a' < 'b'", false, Value(true)},
      {"'NUÑEZ' > 'NUNEZ'", false, Value(true)},
      {"'NUÑEZ' < 'NUOZ'", false, Value(true)},
      {".F. < .T.", false, Value(true)},
  };
  for (const auto& r : rows) {
    // Set on every row, not only where it is true, because the setting is global and would
    // otherwise carry over from the row before.
    base::settings().exact = r.exact;
    Value got = eval(r.text);
    EXPECT_TRUE(base::exactlyEquals(got, r.expected)) << r.text << " exact=" << r.exact << " gave " << show(got);
  }
}

// Covers the ways a name can be reached: unqualified in any letter case, through FIELD->, through
// an alias, through M-> for a variable, and through a macro.
TEST_F(ExpressionTest, NamesReachFieldsAliasesAndVariables) {
  host.setVariable("cVar", Value("nNumFac + 1"));
  host.setVariable("nTope", Value(5));
  EXPECT_EQ(eval("nNumFac").number(), 1234);
  EXPECT_EQ(eval("NNUMFAC").number(), 1234);
  EXPECT_EQ(eval("FIELD->nNumFac").number(), 1234);
  EXPECT_EQ(eval("Clientes->cNombre").text(), "Cliente Uno");
  // Both names inside the parentheses come from CLIENTES. Str(10.5, 5, 1) gives " 10.5", which is
  // where the blank between the name and the figure comes from.
  EXPECT_EQ(eval("clientes->( cNombre + Str(nSaldo, 5, 1) )").text(), "Cliente Uno 10.5");
  // After alias->( ), the current area is the one before.
  EXPECT_EQ(eval("Clientes->(nSaldo) + nNumFac").number(), 1244.5);
  EXPECT_EQ(eval("nTope * 2").number(), 10);
  EXPECT_EQ(eval("M->nTope").number(), 5);
  EXPECT_EQ(eval("&cVar").number(), 1235);
  // The period ends the macro's name. The macro counts as one operand: (1234 + 1) * 2 = 2470.
  // Pasting its text into the expression would give 1234 + 1 * 2 = 1236.
  EXPECT_EQ(eval("&cVar. * 2").number(), 2470);
  EXPECT_EQ(eval("&('nTope + 1')").number(), 6);
  // A name bound once follows a change of area.
  auto e = expr::Expression::compile("cNombre");
  EXPECT_EQ(e->eval(host).text(), "García Núñez        ");
  // The same compiled object runs again after the change of area, so the lookup made in the first
  // run must not stay tied to the field of FACTURAS.
  host.select(1);
  EXPECT_EQ(e->eval(host).text(), "Cliente Uno");
}

// The rows sit at the edges of each routine. SubStr with start -2 counts from the end, giving "b".
// A number too wide for Str becomes asterisks, and without a width it takes 10 columns. Chr wraps
// at 256, so 321 gives the character 65, "A". The impossible date 20120230 turns into an empty
// date and not into an error. DoW counts from Sunday as 1, so Thursday 1 July 2010 is 5.
TEST_F(ExpressionTest, StandardLibraryEdges) {
  struct Row {
    const char* text;
    Value expected;
  } rows[] = {
      {"Upper('año pequeño')", Value("AÑO PEQUEÑO")},
      {"Lower('ÁRBOL')", Value("árbol")},
      {"Trim('ab  ') + '|'", Value("ab|")},
      {"RTrim('  ab  ') + '|'", Value("  ab|")},
      {"LTrim('  ab  ') + '|'", Value("ab  |")},
      {"AllTrim('  ab  ') + '|'", Value("ab|")},
      {"PadL('7', 3, '0')", Value("007")},
      {"PadR('abcdef', 3)", Value("abc")},
      {"PadC('ab', 6, '*')", Value("**ab**")},
      {"PadL(12, 5)", Value("   12")},
      {"Left('abc', 5)", Value("abc")},
      {"Right('abc', 2)", Value("bc")},
      {"SubStr('abc', 2)", Value("bc")},
      {"SubStr('abc', 5, 2)", Value("")},
      {"SubStr('abc', 2, 10)", Value("bc")},
      {"SubStr('abc', -2, 1)", Value("b")},
      {"Len('abc')", Value(3)},
      {"Len({1, 2})", Value(2)},
      {"At('b', 'abcb')", Value(2)},
      {"RAt('b', 'abcb')", Value(4)},
      {"At('', 'abc')", Value(0)},
      {"StrTran('a.b.c', '.', '')", Value("abc")},
      {"Stuff('abcd', 2, 1, 'XY')", Value("aXYcd")},
      {"Replicate('ab', 3)", Value("ababab")},
      {"Space(3) + '|'", Value("   |")},
      {"Str(12.5, 6, 1)", Value("  12.5")},
      {"Str(123456, 3)", Value("***")},
      {"Str(7)", Value("         7")},
      {"Str(-3, 4)", Value("  -3")},
      {"StrZero(42, 5)", Value("00042")},
      {"Val('  12.50xyz')", Value(12.5)},
      {"Transform(1234.5, '@E 9,999.99')", Value("1.234,50")},
      {"DToS(dVacia)", Value("        ")},
      {"DToS(dFecCierre)", Value("20100701")},
      {"DToS(SToD('20120229'))", Value("20120229")},
      {"Empty(SToD('20120230'))", Value(true)},
      {"Year(dFecha) * 100 + Month(dFecha)", Value(201112)},
      {"Day(dFecha)", Value(31)},
      {"DoW(dFecCierre)", Value(5)},
      {"CDoW(dFecCierre)", Value("Jueves")},
      {"CMonth(dFecCierre)", Value("Julio")},
      {"Chr(65) + Chr(321)", Value("AA")},
      {"Asc('a')", Value(97)},
      {"Asc('')", Value(0)},
      {"ValType(dFecha) + ValType(nil) + ValType({})", Value("DUA")},
      {"Empty('   ')", Value(true)},
      {"IIf(.T., 'si', Undefined())", Value("si")},  // only the chosen branch runs
      {".F. .AND. Undefined()", Value(false)},       // .AND. short-circuits
      {"Eval({|a, b| a * b}, 6, 7)", Value(42)},
      {"Deleted()", Value(false)},
      {"RecNo()", Value(1)},
  };
  for (const auto& r : rows) {
    Value got = eval(r.text);
    EXPECT_TRUE(base::exactlyEquals(got, r.expected)) << r.text << " gave " << show(got);
  }
}

// An epoch of 1920 places two-digit years in 1920 to 2019, so "10" is read back as 2010. The text
// shows only two digits of the year, so the way back depends on this setting.
TEST_F(ExpressionTest, DateTextsFollowTheSettings) {
  base::settings().dateFormat = "dd-mm-yy";
  base::settings().epoch = 1920;
  EXPECT_EQ(eval("DToC(dFecCierre)").text(), "01-07-10");
  EXPECT_EQ(base::dToS(eval("CToD('01-07-10')").date()), "20100701");
}

// The answers fall into groups: a type letter when the value is known, "U" for a name that is not
// found, "UE" for text that does not compile, and "UI" for text that compiles but whose type is
// not determined, such as a text plus a number or a call of an unknown function.
TEST_F(ExpressionTest, TypeAnswers) {
  host.setVariable("nTope", Value(5));
  struct Row {
    const char* text;
    const char* expected;
  } rows[] = {
      {"cNombre", "C"},      {"nNumFac + 1", "N"},   {"dFecha", "D"},          {"lPagado", "L"},
      {"mNotas", "M"},       {"{1}", "A"},           {"{|| 1}", "B"},          {"nil", "U"},
      {"nTope", "N"},        {"NoExiste", "U"},      {"NoExiste->cNombre", "U"}, {"Clientes->nSaldo", "N"},
      {"1 +", "UE"},         {"(1", "UE"},           {"'abc", "UE"},           {"cNombre + 1", "UI"},
      {"NoFunc(1)", "UI"},   {"Upper(cNombre)", "C"}, {"Type('x')", "C"},
      {"nTope := 9", "UI"},  // an assignment is a side effect: not evaluated
  };
  for (const auto& r : rows) EXPECT_EQ(expr::typeOf(r.text, host), r.expected) << r.text;
  // Shows that asking for the type of "nTope := 9" did not carry out the assignment.
  EXPECT_EQ(host.findVariable("nTope")->number(), 5);
}

// Positions count from 1. Where the text ends too early the position is one past its last
// character: "1 +" has three characters and reports 4. An unclosed string reports its opening
// quote, and an assignment to a literal reports the := operator.
TEST_F(ExpressionTest, CompileErrorsCarryThePosition) {
  struct Row {
    const char* text;
    int position;
  } rows[] = {
      {"1 +", 4},
      {"Upper( cNombre", 15},
      {"a + * b", 5},
      {"'abc", 1},
      {"cNombre ~ 2", 9},
      {"1 2", 3},
      {"", 1},
      {"3 := 4", 3},
  };
  for (const auto& r : rows) {
    // A new error object for each row, so a message or position left by the row before cannot
    // satisfy the checks.
    expr::CompileError error;
    EXPECT_EQ(expr::Expression::compile(r.text, &error), nullptr) << r.text;
    EXPECT_EQ(error.position, r.position) << r.text << ": " << error.message;
    EXPECT_FALSE(error.message.empty());
  }
}

// All three texts compile; the faults appear only on evaluation, because names and functions are
// looked up then. tryEval returns false and fills in the fault. The same fault object serves all
// three calls, so each check also shows that the previous code was overwritten.
TEST_F(ExpressionTest, EvaluationFaultsAreDefinedErrors) {
  auto e = expr::Expression::compile("cNombre + nNumFac");
  ASSERT_TRUE(e);
  Value out;
  base::RuntimeError fault;
  EXPECT_FALSE(e->tryEval(host, out, &fault));
  EXPECT_EQ(fault.genCode, base::EG_ARG);
  EXPECT_EQ(fault.operation, "+");

  auto unknown = expr::Expression::compile("NoDefinida(1)");
  EXPECT_FALSE(unknown->tryEval(host, out, &fault));
  EXPECT_EQ(fault.genCode, base::EG_NOFUNC);

  auto noName = expr::Expression::compile("cNoExiste");
  EXPECT_FALSE(noName->tryEval(host, out, &fault));
  EXPECT_EQ(fault.genCode, base::EG_NOVAR);
  // The source text is still what was compiled, even after a failed run.
  EXPECT_EQ(e->source(), "cNombre + nNumFac");
}

TEST_F(ExpressionTest, AProgramsRegistrationReplacesALibraryRoutine) {
  auto e = expr::Expression::compile("Upper('a')");
  EXPECT_EQ(e->eval(host).text(), "A");
  base::registerFunction("UPPER", base::Effects::None, [](base::Args) { return Value("mine"); });
  // The expression was compiled and run before the registration, yet it gives the new routine's
  // result. The routine behind a call must therefore follow the registry and not be fixed at
  // compile time.
  EXPECT_EQ(e->eval(host).text(), "mine");
}

// What an expression reads of the record, told from its tree: the names it may take from the record
// and the deleted flag, or nothing (false) where the tree cannot tell (a program's routine, a macro,
// another work area, Type(), a block, an assignment).
TEST_F(ExpressionTest, WhatAnExpressionReadsOfTheRecord) {
  // Registered in upper case and called as MiRutina, so the lookup ignores case. Effects::None
  // does not make the routine's reads known: its row still expects false.
  base::registerFunction("MIRUTINA", base::Effects::None, [](base::Args) { return Value("x"); });
  const struct {
    const char* text;
    bool told;
    std::vector<std::string> names;
    bool deleted;
  } rows[] = {
      {"Upper(cNombre) + Str(nNumFac, 9)", true, {"cNombre", "nNumFac"}, false},
      {"DToS(dFecha) + cSerie + IIF(lPagado, 'S', 'N')", true, {"dFecha", "cSerie", "lPagado"}, false},
      {"IIF(lContab, cRef, cProducto)", true, {"lContab", "cRef", "cProducto"}, false},
      {"FIELD->cSerie + M->cVar", true, {"cSerie"}, false},
      {"cSerie + Str(RecNo(), 7)", true, {"cSerie"}, false},
      {".NOT. Deleted() .AND. lPagado", true, {"lPagado"}, true},
      {"'fijo'", true, {}, false},
      {"MiRutina(cNombre)", false, {}, false},
      {"Facturas->cNombre", false, {}, false},
      {"Facturas->(cNombre)", false, {}, false},
      {"&cMacro", false, {}, false},
      {"Type('cNombre')", false, {}, false},
      {"Eval({|| cNombre})", false, {}, false},
      {"cVar := cNombre", false, {}, false},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.text);
    auto e = expr::Expression::compile(row.text);
    ASSERT_TRUE(e);
    expr::RecordReads reads;
    ASSERT_EQ(e->recordReads(reads), row.told);
    if (!row.told) continue;
    // An ordered comparison: names come in the order they appear in the text, with the spelling
    // used there. Both branches of an IIF are listed although one evaluation runs only one of
    // them. M->cVar and RecNo() add no name.
    EXPECT_EQ(reads.names, row.names);
    EXPECT_EQ(reads.deletedFlag, row.deleted);
  }
  // A program's routine under a library name reads what it likes: the tree no longer tells.
  auto upper = expr::Expression::compile("Upper(cNombre)");
  expr::RecordReads before;
  EXPECT_TRUE(upper->recordReads(before));
  // The tree of the compiled expression stays the same; only the registry changes. recordReads
  // must therefore look at the registration in force when it is called, or it would go on vouching
  // for a routine it knows nothing about.
  base::registerFunction("UPPER", base::Effects::None, [](base::Args) { return Value("mine"); });
  expr::RecordReads after;
  EXPECT_FALSE(upper->recordReads(after));
}

// A block compiled from text is run without being handed a host. Its parameters take their values
// by position from the arguments given to eval.
TEST_F(ExpressionTest, CodeBlocksFromText) {
  auto block = expr::compileBlock("{| a, b | a + b, a * b }");
  ASSERT_TRUE(block);
  Value args[] = {Value(3), Value(4)};
  EXPECT_EQ(block->eval(args).number(), 12);  // the value of the last expression
  EXPECT_EQ(block->source(), "{| a, b | a + b, a * b }");
  // Parameters shadow fields of the same name.
  auto shadow = expr::compileBlock("{|nNumFac| nNumFac + 1}");
  // The argument 1 gives 2; had the name reached the field instead, the result would be 1235.
  Value one[] = {Value(1)};
  EXPECT_EQ(shadow->eval(one).number(), 2);
  // A block reads fields of the host active when it runs.
  auto reads = expr::compileBlock("{|| nNumFac}");
  // eval() of a block takes only arguments, so the guard supplies the host for fields. It has to
  // be alive while the block runs; compiling the block before it exists is fine.
  expr::ActiveHostGuard guard(host);
  EXPECT_EQ(reads->eval({}).number(), 1234);
  // Text that is a valid expression but not written as a block gives null, so callers have to
  // check the result.
  EXPECT_EQ(expr::compileBlock("1 + 1"), nullptr);
}

// Widths must come out exactly, since a key is compared as text. Str(nNumFac, 9) gives five blanks
// and 1234, so the second key is "A", that field and "01". In the long one, 10000000000 - 2.5 =
// 9999999997.5 with six decimals takes 10 + 1 + 6 = 17 columns and just fills the width.
TEST_F(ExpressionTest, RepresentativeIndexKeys) {
  struct Row {
    const char* key;
    Value expected;
  } rows[] = {
      {"Upper( cNombre )", Value("GARCÍA NÚÑEZ        ")},
      {"cSerie + Str( nNumFac, 9 ) + cContador", Value("A     123401")},
      {"DToS( dFecCierre ) + Str( nContador, 1 ) + cSerie + Str( nNumTicket,  9 )",
       Value("201007013A       77")},
      // 9999999999.999999 reads as the runtime reads it, exactly 10000000000, so the key shows ...500000.
      {"IIf( lBmpTactil, \"1\", \"0\" ) + cCodFam + Str( 9999999999.999999 - nCant_Tac, 17, 6 ) + cRef",
       Value("1FAM19999999997.500000ref-01")},
      {"If( lContab, \"1\", \"0\") + cSerie + Str( nNumFac, 9 )", Value("0A     1234")},
      {"IIf( ! lPagado, \"0\", \"1\" ) + cSerie + Str( nNumTicket,  9 )", Value("1A       77")},
      {"nGrupo * 3000 + nOrden", Value(6015)},
      {" CodDest + Estado + DtoS( Fecha )", Value("D1P20120105")},
      {"Upper( Informe ) + InfDoc + Tipo + Orden", Value("VENTAS X102")},
      {".NOT. DELETED()", Value(true)},
      {"cCodPro + Upper( cRef ) ", Value("P01REF-01")},
  };
  for (const auto& r : rows) {
    Value got = eval(r.key);
    EXPECT_TRUE(base::exactlyEquals(got, r.expected)) << r.key << " gave " << show(got);
  }
  // The descending part of "cProducto + Descend(DToS( dFecha ) + cHora )" keeps the width.
  EXPECT_EQ(eval("cProducto + Descend(DToS( dFecha ) + cHora )").text().size(), 3u + 13u);
  // Changed only after the table, whose ".NOT. DELETED()" row expects a record that is not
  // deleted.
  host.isDeleted = true;
  EXPECT_FALSE(eval(".NOT. DELETED()").logical());
}

// Numbers as the xBase runtime reads, holds and shows them; the expected texts are what the runtime
// prints for the same expressions, so seek keys the products compute match the keys we write.
TEST_F(ExpressionTest, NumbersPrintAsTheRuntimePrintsThem) {
  struct Row {
    const char* text;
    const char* runtime;
  } rows[] = {
      {"Str(9999999999.999999, 17, 6)", "*****************"},
      {"Str(9999999999.999999 - 5, 17, 6)", "9999999995.000000"},
      {"Str(Val(\"9999999999.999999\"), 17, 6)", "*****************"},
      {"Str(123456789012345678, 20)", "  123456789012345678"},
      {"Str(0.1 + 0.2, 20, 18)", "0.300000000000000000"},
      {"Str(1/3, 25, 20)", "   0.33333333333333330000"},
      {"Str(2.675, 10, 2)", "      2.68"},
      {"Str(1.005, 10, 2)", "      1.01"},
      // Integer arithmetic stays exact within 64 bits; past it the runtime goes on in doubles.
      {"Str(123456789012345678 + 1, 20)", "  123456789012345679"},
      {"Str(123456789012345678 - 123456789012345677, 3)", "  1"},
      {"Str(-123456789012345678, 20)", " -123456789012345678"},
      {"Str(3037000499 * 3037000499, 20)", " 9223372030926249001"},
      {"Str(3037000500 * 3037000500, 20)", " 9223372037000250000"},  // overflows: a double
      {"Str(9223372036854775807 + 1, 20)", " 9223372036854776000"},
      {"Str(Val(\"123456789012345678\"), 20)", "  123456789012345678"},
      {"StrZero(123456789012345678, 20)", "00123456789012345678"},
      {"Transform(123456789012345678, \"999999999999999999\")", "123456789012345678"},
      {"Transform(-123456789012345678, \"@( 9999999999999999999\")", "(123456789012345678)"},
      {"PadL(123456789012345678, 19)", " 123456789012345678"},
      {"Str(Int(123456789012345678), 20)", "  123456789012345678"},
      {"Str(Abs(-123456789012345678), 20)", "  123456789012345678"},
      {"Str(Max(123456789012345678, 1), 20)", "  123456789012345678"},
      {"Str(Round(123456789012345678, 2), 20)", "  123456789012345678"},
      {"Str(123456789012345678 % 1000, 4)", " 678"},
      {"Str(10 / 4, 5, 2)", " 2.50"},
  };
  for (const auto& r : rows) {
    const Value got = eval(r.text);
    // Fatal, unlike the checks in the other tables, because the next line reads the value as text.
    ASSERT_TRUE(got.isText()) << r.text << " gave " << show(got);
    EXPECT_EQ(got.text(), r.runtime) << r.text;
  }
  // Integral literals keep the integer form; a point makes a double. Both compare as numbers.
  EXPECT_TRUE(eval("123456789012345678").isInteger());
  EXPECT_FALSE(eval("12.0").isInteger());
  EXPECT_TRUE(eval("123456789012345678 = 123456789012345678").logical());
  // As doubles both numbers would round to the same value, since doubles of this size are 16
  // apart. The result is false only if integers are compared as integers.
  EXPECT_FALSE(eval("123456789012345678 = 123456789012345679").logical());
  EXPECT_TRUE(eval("2 = 2.0").logical());
  EXPECT_TRUE(eval("123456789012345678 < 123456789012345679").logical());
  // A macro compiles its text with the same rule.
  host.setVariable("cNum", Value("9999999999.999999"));
  EXPECT_EQ(eval("Str(&cNum, 17, 6)").text(), "*****************");
}

// Descend() gives the xBase runtime's values, which other engines store in index keys and seek with:
// a text has each byte b as (256 - b) mod 256, a number its negation, a date the number 5231808 minus
// its day number, a logical its negation.
TEST_F(ExpressionTest, DescendGivesTheValuesOfTheXBaseRuntime) {
  host.setVariable("dDia", Value(base::makeDate(2005, 2, 10)));
  struct Row {
    const char* text;
    Value expected;
  } rows[] = {
      {"Descend('20050210')", Value("\xCE\xD0\xD0\xCB\xD0\xCE\xCF\xD0")},
      {"Descend(DToS(dDia))", Value("\xCE\xD0\xD0\xCB\xD0\xCE\xCF\xD0")},
      {"Descend(DToS(dVacia))", Value("\xE0\xE0\xE0\xE0\xE0\xE0\xE0\xE0")},  // blanks
      {"Descend(cHora)", Value("\xCF\xD0\xC6\xCD\xD0")},                          // "10:30"
      {"Descend('AZaz')", Value("\xBF\xA6\x9F\x86")},
      {"Descend(Chr(1) + Chr(128) + Chr(255))", Value("\xFF\x80\x01")},
      {"Len(Descend(Chr(0)))", Value(1)},
      {"Asc(Descend(Chr(0)))", Value(0)},
      {"Descend('')", Value("")},
      {"Descend(dDia)", Value(2778396)},  // 5231808 - 2453412
      {"Descend(dVacia)", Value(5231808)},
      {"Descend(5)", Value(-5)},
      {"Descend(-2.5)", Value(2.5)},
      {"Descend(0)", Value(0)},
      {"Descend(.T.)", Value(false)},
      {"Descend(Descend('20050210'))", Value("20050210")},
      {"cProducto + Descend(DToS(dFecha) + cHora)",
       Value("PRD\xCE\xD0\xCF\xCF\xCF\xCE\xCD\xCF\xCF\xD0\xC6\xCD\xD0")},  // 20111231 10:30
  };
  // Compared in the form show() gives, which also puts both values into the message when a row
  // fails.
  for (const Row& r : rows) EXPECT_EQ(show(eval(r.text)), show(r.expected)) << r.text;
  EXPECT_TRUE(eval("Descend(dDia)").isNumber());
  // Negating a floating-point zero gives -0.0, which compares equal to 0, so the sign bit is
  // checked directly.
  EXPECT_FALSE(std::signbit(eval("Descend(0)").number()));
}

// The descended bytes of later dates are smaller, so a key of them in byte order runs newest first.
TEST_F(ExpressionTest, DescendedDatesRunNewestFirstInByteOrder) {
  const char* oldestFirst[] = {"        ", "20041231", "20050209", "20050210", "20050211", "20050301", "20100701"};
  // Checking neighbours is enough, as the order carries over from pair to pair. std::string
  // compares its characters as unsigned bytes, which is the byte order meant here.
  for (std::size_t i = 0; i + 1 < std::size(oldestFirst); ++i) {
    host.setVariable("a", Value(oldestFirst[i]));
    host.setVariable("b", Value(oldestFirst[i + 1]));
    const std::string da = eval("Descend(M->a)").text(), db = eval("Descend(M->b)").text();
    EXPECT_GT(da.compare(db), 0) << oldestFirst[i] << " / " << oldestFirst[i + 1];
  }
}

}  // namespace
