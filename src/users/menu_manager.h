// The menu manager: which options of a menu table a product may show, judged against the catalogue
// of valid actions (actions.h), and the small ordered dictionary it keeps that catalogue in.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "base/value.h"

namespace users {

// TDiccionario: {key, value} pairs in insertion order. Keys are matched exactly, byte for byte
// ("Usuarios" and "USUARIOS" are two keys).
class TDiccionario {
 public:
  bool ExisteClave(std::string_view key) const { return GetPos(key) != 0; }
  bool ExisteValor(const base::Value& value) const { return GetFirstPosValor(value) != 0; }
  // The value of a key; 0 when the key is missing.
  base::Value GetValor(std::string_view key) const;
  // The key of the first pair with that value; nil when none.
  base::Value GetFirstClave(const base::Value& value) const;
  // 1-based positions; 0 when none.
  int GetFirstPosValor(const base::Value& value) const;
  int GetPos(std::string_view key) const;
  // The value at a 1-based position; nil outside.
  base::Value GetPosValor(int position) const;
  void Delete(std::string_view key);
  // Appends the pair unless the key exists, which shows "la clave <key> ya existe en el diccionario".
  void Add(std::string_view key, const base::Value& value);
  int Size() const { return static_cast<int>(aDiccionario_.size()); }
  void Clear() { aDiccionario_.clear(); }

 private:
  std::vector<std::pair<std::string, base::Value>> aDiccionario_;
};

// The kinds of menu-table records (TIPOMENU).
enum class MenuRecordKind { Popup = 0, Item = 1, Separator = 2, End = 3, WindowMenu = 4, HelpMenu = 5, TreeItem = 9 };

// GestorMenus: the one menu manager of the process (GETGESTORMENU).
class GestorMenus {
 public:
  GestorMenus() { Reset(); }

  TDiccionario oActionsNivelesAcceso;  // action -> availability level; empty: every action available
  TDiccionario aNamesActions;          // option NAME -> call text: the catalogue

  void Reset();
  void CargaAcciones();

  // Whether a record of the menu table is shown: a record without an action always; otherwise each
  // NAME of its comma-separated list must be in the catalogue with the call text at the same place of
  // its ACTION (split at commas outside parentheses), unless that text is nothing but one
  // ShellExecute call whose arguments are literals (texts, numbers, NIL or left out): the document or
  // address a table opens. The calls accepted, in order, go to `accepted`.
  bool CheckAccesoItemMenu(std::string_view cName, std::string_view cAction, std::vector<std::string>* accepted = nullptr);
  // The catalogue's call text of an option ("" when it has none); the option is available when the
  // catalogue holds it.
  bool CheckAccesoAction(std::string_view cName, std::string* cAction = nullptr) const;

  static std::vector<std::string> SplitAcciones(std::string_view cAction);
  static std::vector<std::string> SplitNames(std::string_view cName);
};

// GETGESTORMENU(): the manager, made on first use.
GestorMenus& GETGESTORMENU();
// A fresh manager (RELOADMENU).
void renewGestorMenu();

void resetMenuManager();

}  // namespace users
