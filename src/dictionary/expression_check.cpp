// The test of an expression against a dictionary table (contract in expression_check.h).
#include "dictionary/expression_check.h"

#include <cctype>

#include "base/registry.h"
#include "base/text.h"
#include "dbf/workarea.h"
#include "dictionary/row_fields_p.h"
#include "dictionary/tdictqz.h"
#include "expr/expression.h"
#include "frame/msgbox.h"
#include "frame/views.h"

namespace dictionary {

namespace {

using detail::rowLogical;
using detail::rowText;

bool isNameStart(char c) { return std::isalpha(static_cast<unsigned char>(c)) || c == '_'; }
bool isNameChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }

// The names the parser reads as its own forms rather than as routines of the registry.
bool isParserForm(const std::string& upperName) { return upperName == "IIF" || upperName == "IF"; }

// The first routine the text calls that is not registered, in capitals; "" when every one is.
// The text has compiled, so its strings are closed: "..." and '...' always, and [...] where a
// value starts (after an operator, a comma or an opening parenthesis, not after a name, a number
// or a closing bracket, where "[" indexes an array).
std::string firstUnknownRoutine(std::string_view text) {
  char previous = '(';  // the last character that was not a blank
  for (std::size_t i = 0; i < text.size();) {
    const char c = text[i];
    if (c == '"' || c == '\'' || (c == '[' && !isNameChar(previous) && previous != ')' && previous != ']')) {
      const char close = c == '[' ? ']' : c;
      const std::size_t end = text.find(close, i + 1);
      if (end == std::string_view::npos) return {};
      i = end + 1;
      previous = '"';
      continue;
    }
    if (isNameStart(c) && !isNameChar(previous)) {
      std::size_t end = i;
      while (end < text.size() && isNameChar(text[end])) ++end;
      std::size_t next = end;
      while (next < text.size() && (text[next] == ' ' || text[next] == '\t')) ++next;
      // "alias->(" evaluates in another work area; it is no call.
      const std::size_t before = text.substr(0, i).find_last_not_of(" \t");
      const bool afterArrow = before != std::string_view::npos && before >= 1 && text[before] == '>' &&
                              text[before - 1] == '-';
      if (next < text.size() && text[next] == '(' && !afterArrow) {
        const std::string name = base::upper(text.substr(i, end - i));
        if (!isParserForm(name) && !base::isFunction(name)) return name;
      }
      previous = text[end - 1];
      i = end;
      continue;
    }
    if (c != ' ' && c != '\t') previous = c;
    ++i;
  }
  return {};
}

// The compiler's diagnostics are English, as the run-time errors and the logs that quote them; the
// user who wrote the expression reads them here. Each row: the compiler's text, with "%" for the
// piece of the expression it quotes, and the text shown.
struct CompilerText {
  std::string_view compiler;
  std::string_view shown;
};
constexpr CompilerText kCompilerTexts[] = {
    {"Unexpected end of text", "Fin inesperado de la expresión"},
    {"Unexpected 'end of text'", "Fin inesperado de la expresión"},
    {"Unexpected character '%'", "Carácter no válido '%'"},
    {"Unexpected '%'", "No se esperaba '%'"},
    {"Expected a name after '&'", "Falta un nombre tras '&'"},
    {"Expected a field name after '->'", "Falta el nombre de un campo tras '->'"},
    {"Expected a parameter name", "Falta el nombre de un parámetro"},
    {"Expected '%'", "Falta '%'"},
    {"Invalid assignment target", "Solo se asigna un valor a una variable o un campo"},
    {"Invalid date literal", "Fecha no válida"},
    {"IIF needs 2 or 3 arguments", "IIF necesita 2 o 3 argumentos"},
    {"Unterminated string", "Falta la comilla que cierra el texto"},
    {"Expression too complex", "Expresión demasiado compleja"},
};

// The compiler's message as the user reads it: the first row it matches; "Error de sintaxis" for
// one no row knows, so that nothing English reaches the screen.
std::string shownCompilerText(std::string_view message) {
  for (const CompilerText& row : kCompilerTexts) {
    const std::size_t slot = row.compiler.find('%');
    if (slot == std::string_view::npos) {
      if (message == row.compiler) return std::string(row.shown);
      continue;
    }
    const std::string_view head = row.compiler.substr(0, slot);
    const std::string_view tail = row.compiler.substr(slot + 1);
    if (message.size() <= head.size() + tail.size() || !message.starts_with(head) || !message.ends_with(tail))
      continue;
    const std::string_view piece = message.substr(head.size(), message.size() - head.size() - tail.size());
    const std::size_t shownSlot = row.shown.find('%');
    return std::string(row.shown.substr(0, shownSlot)) + std::string(piece) +
           std::string(row.shown.substr(shownSlot + 1));
  }
  return "Error de sintaxis";
}

}  // namespace

std::string expressionTextFault(std::string_view cExpression) {
  expr::CompileError error;
  if (!expr::Expression::compile(cExpression, &error))
    return shownCompilerText(error.message) + " (posición " + std::to_string(error.position) + ")";
  const std::string unknown = firstUnknownRoutine(cExpression);
  if (!unknown.empty()) return "Función no definida: " + unknown;
  return {};
}

ExpressionVerdict testExpressionOnTable(std::string_view cTable, std::string_view cExpression) {
  ExpressionVerdict check;
  if (base::allTrim(cExpression).empty()) {
    check.cType = "U";
    return check;
  }
  check.cFault = expressionTextFault(cExpression);
  if (!check.cFault.empty()) {
    check.lOk = false;
    check.cType = "UE";
    return check;
  }
  check.cType = "U";

  dbf::WorkArea* tablas = dbf::areaOf(TDictQZ::alias(SetTable::Tablas));
  if (tablas == nullptr) return check;
  const int previous = dbf::currentAreaNumber();
  const std::uint32_t tablasRecno = tablas->recNo();
  const int tablasOrder = tablas->orderNumber();
  std::string fichero;
  std::string folder;
  if (detail::seekTableRow(*tablas, cTable)) {
    fichero = base::allTrim(rowText(*tablas, "FICHERO"));
    if (rowLogical(*tablas, "EXACTA")) folder = base::allTrim(rowText(*tablas, "RUTA"));
  }
  (void)tablas->setOrderNumber(tablasOrder);
  (void)tablas->goTo(tablasRecno);

  if (!fichero.empty()) {
    std::string fileAlias;
    frame::VIEWBEGIN(true);
    frame::VIEWADD(fichero, &fileAlias, {}, {}, false, false, folder);
    if (const int view = frame::NOPENVIEW(); view != 0) {
      check.lChecked = true;
      check.cType = expr::typeOf(fileAlias + "->(" + std::string(cExpression) + ")");
      if (check.cType == "U" || check.cType == "UE" || check.cType == "UI") check.lOk = false;
      (void)frame::RESTOREVIEW(view);
    }
  }
  (void)dbf::selectArea(previous);
  return check;
}

base::Value CheckExpresion(std::string_view cTable, std::string_view cExpression, bool lShowOk, bool lPair) {
  const ExpressionVerdict check = testExpressionOnTable(cTable, cExpression);
  const bool empty = base::allTrim(cExpression).empty();
  if (!empty) {
    const base::Value title("Atención");
    if (!check.lOk) {
      std::string text = kExpressionWrongText;
      if (!check.cFault.empty()) text += "\n\r" + check.cFault;
      (void)frame::MsgStop(base::Value(text), title);
    } else if (!check.lChecked) {
      (void)frame::MsgAlert(base::Value(kExpressionUncheckedText), title);
    } else if (lShowOk) {
      (void)frame::MsgInfo(base::Value(kExpressionCorrectText), title);
    }
  }
  if (!lPair) return base::Value(check.lOk);
  return base::Value::makeArray({base::Value(check.lOk), base::Value(check.cType)});
}

}  // namespace dictionary
