// The debug mode and the debug message routines: messages that only a program in debug mode shows.
//
// C++ names: _LDEBUG, _MSGDEBUG, _MD and _DBGYESNO are LDEBUG_, MSGDEBUG_, MD_ and DBGYESNO_ here (a
// C++ name cannot begin with an underscore and a capital); data calls them by their own names.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "base/value.h"

namespace frame {

// _LDEBUG(): the debug mode held BEFORE the call; given lNew, stores it. On its first call the mode
// comes from the hook _INIDEBUG.
bool LDEBUG_(std::optional<bool> lNew = std::nullopt);

// MSGDEBUG(): MsgInfo with "." as default text and title.
void MSGDEBUG(const base::Value& cText = {}, const base::Value& cTitle = {});

// _MSGDEBUG() / _MD(): only in debug mode. Title default "Depuracion". An array whose first element
// is an array goes to VERARRAY; another array shows one line per element nFrom..nTo (defaults 1 and
// the length; both clamped to 1..length, nTo at least nFrom): "array[ " + index + " ] = " + value, an
// unset value as "( NIL )"; any other value is shown as it is, or through cPicture when given.
void MSGDEBUG_(const base::Value& xValue, const base::Value& cTitle = {}, std::string_view cPicture = {},
               int nFrom = 0, int nTo = 0);
void MD_(const base::Value& xValue, const base::Value& cTitle = {}, std::string_view cPicture = {}, int nFrom = 0,
         int nTo = 0);
// The lines _MSGDEBUG shows for an array (a plain function, tested apart from the box).
std::string debugArrayText(const base::Array& items, int nFrom, int nTo);

// VERARRAY(): shows a two-dimensional array in a browse: creates "arra" + the user code + ".dbf" in
// CPATHTMP() with one character field of width 60 per element of the first row (COLUM1, COLUM2 ...),
// opens it, appends one record per row with every value as text, browses it, then closes and erases
// it. An empty or non-array argument does nothing. When the table or a row cannot be written the
// browse is not shown; MsgStop kArrayNotWrittenText titled "Atención" says why.
void VERARRAY(const base::Value& aRows);
inline constexpr const char* kArrayNotWrittenText = "No se ha podido escribir la tabla temporal para mostrar la matriz.";

// _DBGYESNO(): MsgYesNo with cText in debug mode; .T. without asking otherwise.
bool DBGYESNO_(const base::Value& cText);

// The mode unset again: the next call reads the hook (tests).
void resetDebugState();

}  // namespace frame
