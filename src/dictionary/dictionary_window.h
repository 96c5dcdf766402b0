// The dictionary window: an MDI frame with a button bar from which a specialist opens the editors of
// the dictionary (tables, fields, index tags, relations, expressions, environments, page headers,
// reports, categories, charts), checks it against the real files and opens the object inspector;
// and the browse windows of tables, fields and index tags it opens.
//
// The editors of other layers reach the window through windowActions(): each button runs the action
// registered under its name, and a button whose action nobody registered does nothing.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "dictionary/tdictqz.h"

namespace dictionary {

class TBrwDataQZ;

// One button of the window's bar.
struct WindowButton {
  const char* cBitmap;
  const char* cMessage;  // the message bar's text
  const char* cToolTip;
  bool lGroup;           // starts a group
  const char* cAction;   // the name of its action
};
// The eighteen buttons in bar order.
const std::vector<WindowButton>& dictionaryWindowButtons();

// The message bar's text and the pop-up menu's hot letters.
inline constexpr const char* kDictionaryMessage = "Generador de informes";
inline constexpr const char* kDictionaryHotKeys = "MACIREFXPT";

// The actions of the buttons by name ("Tablas", "Relaciones", "CabInformes" ...). The window's own
// (Tablas, Campos, Indices, Relaciones, Expresiones, Entornos, GrafCate, Graficos, CheckFiles1,
// CheckFiles2, Terminar, Inspector) are there from the start; other layers add theirs.
using WindowAction = std::function<void(TDictQZ&)>;
void setWindowAction(std::string_view cName, WindowAction action);
// Runs the action of that name on the dictionary; false when there is none.
bool runWindowAction(std::string_view cName, TDictQZ& oDict);

// The browse windows of slots 1 (Tablas), 2 (Campos) and 3 (Indices): opened, or only shown when
// already open; with a table, only that table's rows. Captions "Tablas auxiliares", "Campos " and
// "Indices " followed by "de " and the table with a capital first letter.
std::shared_ptr<TBrwDataQZ> Tablas(TDictQZ& oDict);
// Categorias(), SubCat(): the report categories and subcategories (slots 11 and 15).
std::shared_ptr<TBrwDataQZ> Categorias(TDictQZ& oDict);
std::shared_ptr<TBrwDataQZ> SubCat(TDictQZ& oDict);
std::shared_ptr<TBrwDataQZ> Campos(TDictQZ& oDict, std::string_view cTable = {});
std::shared_ptr<TBrwDataQZ> Indices(TDictQZ& oDict, std::string_view cTable = {});
// The caption of the fields or indexes window of a table ("Campos de Clientes").
std::string browseCaption(std::string_view cKind, std::string_view cTable);

// Repaints the browse window of slot nSlot (1 to 3) when this window opened it.
void refreshDictionaryWindow(int nSlot);

// Ends the browse windows this window opened (tests start without them).
void resetDictionaryWindows();

// SelCampo(): the current Campos row's VISIBLE turned from "S" to "N" or to "S", under its lock.
bool SelCampo();

// TI_AFUNCIONES(): the functions the expression builder offers, in order.
struct BuilderFunction {
  const char* cName;        // inserted without its ")"
  const char* cDescription;
  const char* cParameters;
  const char* cKind;        // "F", "C", "N" or "L"
};
const std::vector<BuilderFunction>& TI_AFUNCIONES();
// The functions of one kind, in list order.
std::vector<BuilderFunction> builderFunctionsOf(std::string_view cKind);

}  // namespace dictionary
