// The expression builder and its function picker (contract in expression_builder.h).
#include "dictionary/expression_builder.h"

#include <algorithm>
#include <functional>
#include <memory>

#include "base/registry.h"
#include "base/text.h"
#include "controls/browse/browse_source.h"
#include "controls/browse/twbrowse.h"
#include "controls/choices/tbutton.h"
#include "controls/edits/tget.h"
#include "controls/kit/tdialog.h"
#include "controls/kit/tsay.h"
#include "dbf/workarea.h"
#include "dictionary/dictionary_window.h"
#include "dictionary/expression_check.h"
#include "dictionary/table_keeper.h"
#include "dictionary/tdictqz.h"

namespace dictionary {

namespace {

using base::Value;

constexpr gui::Color kNavy = 8388608;

}  // namespace

// Built on the first call and kept for the whole run, so the reference returned stays valid. nId
// is the id of a dialog button that ExpBuilder binds in a loop; a new row here needs a button with
// that id in the dialog resource.
const std::vector<BuilderOperator>& builderOperators() {
  static const std::vector<BuilderOperator> operators = {
      {150, " = ", "Igual a"},
      {160, " <> ", "Distinto de"},
      {170, " .and. ", "Y ( Operador lógico )"},
      {180, " + ", "Más"},
      {190, " < ", "Menor que "},
      {200, " > ", "Mayor que "},
      {210, " .or. ", "O ( Operador lógico )"},
      {220, " - ", "Menos"},
      {230, " <= ", "Menor o igual que"},
      {240, " >= ", "Mayor o igual que"},
      {250, " .not. ", "NO ( Operador lógico )"},
      {260, " * ", "Multiplicado por"},
      {270, " ( ", "Comienzo de expresión"},
      {280, " ) ", "Fin de expresión"},
      {290, " $ ", "Contenido en"},
      {300, " / ", "Dividido por"},
  };
  return operators;
}

// On "NOMBRE" padded to 100, the piece " = " gives "NOMBRE", a blank and " = ", 10 characters,
// padded again to 100. The next call trims the trailing blanks first, so pieces follow one another
// instead of landing after the padding. The larger of the two widths is taken so that a text of
// 130 characters is padded to 130.
std::string appendToExpression(std::string_view cText, std::string_view cPiece) {
  const std::string text = base::rTrim(cText) + " " + std::string(cPiece);
  return base::padR(text, std::max<std::ptrdiff_t>(kBuilderWidth, static_cast<std::ptrdiff_t>(text.size())));
}

// The browse rows are built in the order of `functions`, so a 1-based browse position n is
// functions[n - 1]; sorting one without the other would hand back the wrong name.
std::optional<std::string> TI_UFUNCION(std::string_view cKind) {
  const std::vector<BuilderFunction> functions = builderFunctionsOf(cKind);
  if (functions.empty()) return std::nullopt;
  std::vector<std::vector<std::string>> rows;
  for (const BuilderFunction& f : functions) rows.push_back({f.cName, f.cDescription, f.cParameters});
  auto source = std::make_shared<controls::ArraySource>(rows);
  // The say reads this variable by reference at each refresh, so it starts with the parameters of
  // the first row and is replaced when the row changes.
  std::string parameters = functions.front().cParameters;

  auto dlg = controls::TDialog::Resource(std::to_string(kFunctionDialog), nullptr, " Seleccione función");
  controls::TDialog* d = dlg.get();
  auto browse = controls::TWBrowse::ReDefine(kFunctionBrowse, source, {"Nombre", "Descripción", "Tipo"}, {40, 200, 30},
                                             *dlg);
  auto say = controls::TSay::ReDefine(kFunctionParameters, controls::TextSource(std::function<Value()>([&parameters] { return Value(parameters); })), *dlg, {},
                                    kNavy);
  browse->bChange = [&, b = browse.get()] {
    const long at = b->nAt();
    if (at >= 1 && at <= static_cast<long>(functions.size())) {
      parameters = functions[static_cast<std::size_t>(at - 1)].cParameters;
      say->Refresh();
    }
  };
  // Stays 0 unless a row is chosen by double click or by button 400, so a cancelled dialog falls
  // out at the range test after Activate.
  long chosen = 0;
  auto choose = [&, d, b = browse.get()] {
    chosen = b->nAt();
    d->End(gui::IDOK);
  };
  browse->bLDblClick = [choose](int, int, unsigned) { choose(); };
  controls::TButton::ReDefine(400, choose, *dlg);
  controls::TButton::ReDefine(401, [d] { d->End(gui::IDCANCEL); }, *dlg, {}, {}, {}, true);
  dlg->Activate(true);
  if (chosen < 1 || chosen > static_cast<long>(functions.size())) return std::nullopt;
  std::string name = functions[static_cast<std::size_t>(chosen - 1)].cName;
  // One closing parenthesis is dropped, so the builder is left with "abs(" and the argument can
  // follow; a name that does not end in ")" is handed back whole.
  if (!name.empty() && name.back() == ')') name.pop_back();
  return name;
}

// The dialog works on `text`, a local copy of the get's value; oGet is written after an accept,
// which is why cancelling needs no undo. A null oGet starts from an empty text, and accepting it
// still answers true.
bool ExpBuilder(std::string_view cTable, controls::TGet* oGet, bool lDictTable) {
  const std::string table = base::upper(base::allTrim(cTable));
  const std::string original = oGet != nullptr ? oGet->VarGet().textOr({}) : std::string();
  // A stored text of 30 characters is edited at 100, one of 140 at 140, so opening the builder
  // does not cut it.
  const std::ptrdiff_t width = std::max<std::ptrdiff_t>(kBuilderWidth, static_cast<std::ptrdiff_t>(original.size()));
  std::string text = base::padR(original, width);

  auto dlg = controls::TDialog::Resource(std::to_string(kBuilderDialog), nullptr, " Constructor de expresiones");
  controls::TDialog* d = dlg.get();
  auto get = controls::TGet::ReDefine(kBuilderText, controls::SetGet(text), *dlg);
  // Assign goes before the append so that what was typed in the get is in `text` when the piece is
  // added; Refresh then shows the result.
  auto append = [&, g = get.get()](std::string_view piece) {
    g->Assign();
    text = appendToExpression(text, piece);
    g->Refresh();
  };
  for (const BuilderOperator& op : builderOperators()) {
    auto button = controls::TButton::ReDefine(op.nId, [append, piece = std::string(op.cPiece)] { append(piece); }, *dlg);
    button->cToolTip(op.cToolTip);
  }
  const std::vector<std::pair<int, const char*>> kinds = {
      {kBuilderDateFunctions, "F"}, {kBuilderTextFunctions, "C"}, {kBuilderNumberFunctions, "N"}};
  for (const auto& [id, kind] : kinds) {
    // The kind is copied into the block, which runs long after the loop variable is gone. A
    // cancelled picker gives nullopt and the text is left alone.
    controls::TButton::ReDefine(id, [append, k = std::string(kind)] {
      if (auto name = TI_UFUNCION(k)) append(*name);
    }, *dlg);
  }
  controls::TButton::ReDefine(kBuilderFields, [&] {
    // The fields of the dictionary table (Campos by its first tag, from the table's rows), or the
    // rows of the alias given.
    const std::string alias = lDictTable ? TDictQZ::alias(SetTable::Campos) : table;
    TableKeeper keep(alias);
    if (keep.area() == nullptr) return;
    if (lDictTable) (void)keep.area()->setOrderNumber(1);
    // With a dictionary table the picker is limited by TABLA to the key padded to 10; with a plain
    // alias the field name is empty and the key nil, so no such limit is passed.
    std::vector<Value> args = {Value(), Value("Campos disponibles"), Value(alias), Value("CAMPO"),
                                     Value(lDictTable ? "TABLA" : ""),
                                     lDictTable ? Value(base::padR(table, 10)) : Value()};
    const std::optional<Value> chosen = base::tryCallFunction("TI_UDBLFINBIN", args);
    if (chosen && chosen->isText() && !base::allTrim(chosen->text()).empty()) append(base::allTrim(chosen->text()));
  }, *dlg);
  // The verdict is shown and then dropped: a wrong expression can still be accepted.
  controls::TButton::ReDefine(kBuilderTest, [&, g = get.get()] {
    g->Assign();
    (void)CheckExpresion(table, base::allTrim(text), true);
  }, *dlg, [lDictTable] { return lDictTable; });
  bool accepted = false;
  controls::TButton::ReDefine(400, [&, d, g = get.get()] {
    g->Assign();
    accepted = true;
    d->End(gui::IDOK);
  }, *dlg);
  controls::TButton::ReDefine(401, [d] { d->End(gui::IDCANCEL); }, *dlg, {}, {}, {}, true);
  dlg->Activate(true);
  if (!accepted) return false;
  if (oGet != nullptr) {
    oGet->SetValue(Value(base::padR(base::allTrim(text), width)));
    oGet->Refresh();
  }
  return true;
}

}  // namespace dictionary
