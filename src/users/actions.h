// The catalogue of menu actions (the option NAMEs a product's menu table may use, each with the call
// text it runs), the small wrappers some entries call, and the start of the data update.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace users {

// CARGATODASACCIONES(): the 150 pairs {option NAME, call text} in catalogue order.
const std::vector<std::pair<std::string, std::string>>& CARGATODASACCIONES();

// A dictionary of the menu manager, keyed by the option NAME in capitals.
using ActionDictionary = std::map<std::string, std::string>;

// CARGAACCIONES (oNames, oLevels): oNames gets every pair of the catalogue (NAME in capitals -> call
// text); oLevels stays empty.
void CARGAACCIONES(ActionDictionary& oNames, ActionDictionary& oLevels);

// The call text of an option NAME (any case); "" when the catalogue does not hold it.
std::string actionOf(std::string_view name);

// The parameters and argument vector of the data update: an empty origin, the program folder
// without its final backslash (CURDIRS()) and the product line (nLineaProducto of the product
// information record when it exists, else 2).
std::string updateProductLine();
std::vector<std::string> updateArguments();

inline constexpr const char* kUpdateProgram = "upgrade2011.exe";

// LANZAACTUALIZACION(): starts "upgrade2011.exe" from the program folder with updateArguments(),
// without waiting, and ends the product: its main window (OWND) closes without the quit question
// (LTERMINAR without asking, TERMINAR); without a main window the process ends at once.
void LANZAACTUALIZACION();

// How the process ends at once (tests put their own in place); std::exit(0) by default.
void setProcessEnd(std::function<void()> end);

// Registers the catalogue's wrappers and the three popup functions that do nothing.
void registerActionFunctions();

void resetActions();

}  // namespace users
