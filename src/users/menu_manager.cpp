// The menu manager and its dictionary (contract in menu_manager.h).
#include "users/menu_manager.h"

#include <optional>

#include "base/text.h"
#include "expr/expression.h"
#include "frame/debug.h"
#include "frame/msgbox.h"
#include "users/actions.h"

namespace users {

namespace {

// Decides which menu records may be shown, by comparing their names and calls with a catalogue of
// known actions. GestorMenus loads the catalogue into a TDiccionario, an ordered list of keys and
// values with 1-based positions, and splits each record's texts into names and calls that are
// matched in pairs. The single manager is created on first use and shared by all callers; renewing
// it destroys the previous one, so references from GETGESTORMENU must not be kept across a
// renewal.
std::unique_ptr<GestorMenus> g_manager;

// Values of different types are never equal: the number 0 does not match a blank text. Two nils
// match.
bool sameValue(const base::Value& a, const base::Value& b) {
  if (a.isText() && b.isText()) return a.text() == b.text();
  if (a.isNumber() && b.isNumber()) return a.number() == b.number();
  if (a.isLogical() && b.isLogical()) return a.logical() == b.logical();
  return a.isNil() && b.isNil();
}

// A call text as compared with the catalogue's: without blanks, in capitals.
std::string callKey(std::string_view call) {
  // "Abrir( 1 )" and "ABRIR(1)" give the same key, so spacing and case in the table do not matter.
  std::string out;
  for (char c : call)
    if (c != ' ') out.push_back(c);
  return base::upper(out);
}

// Whether an action may run without an entry in the catalogue: a menu table opens a document or an
// address of its own with one ShellExecute call whose arguments are written out (texts, numbers, NIL
// or left out), as the shell's call takes them. Anything more (another call, an operator, a macro, a
// name, a call inside an argument) could run whatever the table's writer chose, and goes through the
// catalogue as every other action does.
bool isLiteralShellExecute(std::string_view action) { return expr::isCallOfLiterals(action, "SHELLEXECUTE"); }

}  // namespace

// ---- TDiccionario ---------------------------------------------------------------------------------

base::Value TDiccionario::GetValor(std::string_view key) const {
  const int pos = GetPos(key);
  // A missing key gives the number 0, not nil. The manager relies on this: its values are texts,
  // so isText tells whether a name is known.
  return pos == 0 ? base::Value(0) : aDiccionario_[static_cast<std::size_t>(pos - 1)].second;
}

base::Value TDiccionario::GetFirstClave(const base::Value& value) const {
  const int pos = GetFirstPosValor(value);
  // Here a missing value gives nil, unlike GetValor.
  return pos == 0 ? base::Value() : base::Value(aDiccionario_[static_cast<std::size_t>(pos - 1)].first);
}

int TDiccionario::GetFirstPosValor(const base::Value& value) const {
  for (std::size_t i = 0; i < aDiccionario_.size(); ++i)
    if (sameValue(aDiccionario_[i].second, value)) return static_cast<int>(i) + 1;
  return 0;
}

int TDiccionario::GetPos(std::string_view key) const {
  // Keys are compared exactly, case included, whereas the bar looks up its options in any case.
  for (std::size_t i = 0; i < aDiccionario_.size(); ++i)
    if (aDiccionario_[i].first == key) return static_cast<int>(i) + 1;
  return 0;
}

base::Value TDiccionario::GetPosValor(int position) const {
  if (position < 1 || position > Size()) return {};
  return aDiccionario_[static_cast<std::size_t>(position - 1)].second;
}

void TDiccionario::Delete(std::string_view key) {
  // Later entries move down one position; a missing key changes nothing.
  if (const int pos = GetPos(key)) aDiccionario_.erase(aDiccionario_.begin() + (pos - 1));
}

void TDiccionario::Add(std::string_view key, const base::Value& value) {
  // A repeated key is reported and the first value stays.
  if (ExisteClave(key)) {
    frame::MsgStop(base::Value("la clave " + std::string(key) + " ya existe en el diccionario"));
    return;
  }
  aDiccionario_.emplace_back(std::string(key), value);
}

// ---- GestorMenus ----------------------------------------------------------------------------------

void GestorMenus::Reset() {
  oActionsNivelesAcceso = TDiccionario();
  aNamesActions = TDiccionario();
  CargaAcciones();
}

void GestorMenus::CargaAcciones() {
  // The first call listed for a name wins. Testing here avoids the message that Add shows for a
  // repeated key.
  for (const auto& [name, call] : CARGATODASACCIONES())
    if (!aNamesActions.ExisteClave(name)) aNamesActions.Add(name, base::Value(call));
}

// Cuts only at commas outside parentheses: "A(1,2),B()" gives "A(1,2)" and "B()". A closing
// parenthesis with none open leaves the depth at 0.
std::vector<std::string> GestorMenus::SplitAcciones(std::string_view cAction) {
  std::vector<std::string> parts;
  std::string current;
  int depth = 0;
  for (char c : cAction) {
    if (c == '(') ++depth;
    if (c == ')' && depth > 0) --depth;
    if (c == ',' && depth == 0) {
      parts.push_back(base::allTrim(current));
      current.clear();
      continue;
    }
    current.push_back(c);
  }
  // The last part is added even when blank, so the result has at least one element.
  parts.push_back(base::allTrim(current));
  return parts;
}

std::vector<std::string> GestorMenus::SplitNames(std::string_view cName) {
  std::vector<std::string> parts;
  std::string current;
  for (char c : cName) {
    if (c == ',') {
      parts.push_back(base::allTrim(current));
      current.clear();
      continue;
    }
    current.push_back(c);
  }
  parts.push_back(base::allTrim(current));
  return parts;
}

bool GestorMenus::CheckAccesoAction(std::string_view cName, std::string* cAction) const {
  const base::Value call = aNamesActions.GetValor(base::allTrim(cName));
  // An unknown name clears the caller's text, so no earlier value is left in it.
  if (cAction) *cAction = call.isText() ? call.text() : std::string();
  return call.isText();
}

bool GestorMenus::CheckAccesoItemMenu(std::string_view cName, std::string_view cAction,
                                      std::vector<std::string>* accepted) {
  if (accepted) accepted->clear();
  // Popups, separators and other records without an action pass with an empty list of calls.
  if (base::isBlank(cAction)) return true;
  const std::vector<std::string> names = SplitNames(cName);
  const std::vector<std::string> actions = SplitAcciones(cAction);
  for (std::size_t i = 0; i < names.size(); ++i) {
    // Names and actions pair by position. A name without an action gets a blank one, which must
    // still match the catalogue; actions beyond the last name are not added to accepted.
    const std::string action = i < actions.size() ? actions[i] : std::string();
    if (isLiteralShellExecute(action)) {
      if (accepted) accepted->push_back(action);
      continue;
    }
    const base::Value known = aNamesActions.GetValor(names[i]);
    // One pair that does not match refuses the whole item. Calls accepted before it remain in the
    // list, so callers use the list only when the answer is true.
    if (!known.isText() || callKey(known.text()) != callKey(action)) {
      // The reason is shown only in debug mode; otherwise the option is simply missing from the
      // bar.
      if (frame::LDEBUG_())
        frame::MsgStop(base::Value(" Se ha encontrado una cAction ['" + action +
                                   "'] que no se encuentra en el Diccionario de Acciones Válidas--> no se muestra"),
                       base::Value("Error construcción menús"));
      return false;
    }
    if (accepted) accepted->push_back(action);
  }
  return true;
}

GestorMenus& GETGESTORMENU() {
  if (!g_manager) g_manager = std::make_unique<GestorMenus>();
  return *g_manager;
}

void renewGestorMenu() { g_manager = std::make_unique<GestorMenus>(); }

void resetMenuManager() { g_manager.reset(); }

}  // namespace users
