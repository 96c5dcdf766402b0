// The field validators of the edit dialogs: a key that must not exist yet, a key that must exist (and
// shows what it found), a value that must not be empty.
//
// Each answers .T. when the value passes; when it does not, it shows its message with MsgStop and
// answers .F. The table's order and record are put back before anything is shown.
#pragma once

#include <memory>
#include <string_view>

#include "base/value.h"

namespace controls {
class TGet;
class TSay;
}  // namespace controls

namespace frame {

// LNOTEXIST(): .T. when xKey is not found in cAlias (default the current table) by order nOrder;
// found: MsgStop cMsg (default "Este valor ya existe en ficheros") titled "Valor no aceptado".
bool LNOTEXIST(const base::Value& xKey, std::string_view cAlias = {}, int nOrder = 1,
               const base::Value& cMsg = {});

// LEXIST(): .T. when xKey is found; then oSay shows field nField of the found record as trimmed text
// and oGet takes its value, each refreshed. Not found: MsgStop cMsg (default "Este valor no existe en
// ficheros") titled "Valor no aceptado".
bool LEXIST(const base::Value& xKey, std::string_view cAlias = {}, int nOrder = 1, const base::Value& cMsg = {},
            int nField = 1, controls::TSay* oSay = nullptr, controls::TGet* oGet = nullptr);

// LNOTEMPTY(): .F. with MsgStop cMsg (default "Este valor no puede quedar vacío") titled "Valor no
// Aceptado" when xValue is empty; else .T.
bool LNOTEMPTY(const base::Value& xValue, const base::Value& cMsg = {});

}  // namespace frame
