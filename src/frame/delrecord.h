// LDELRECORD: the confirmed deletion of the current record of a table or of a browse over it.
#pragma once

#include <functional>
#include <string>

#include "base/value.h"

namespace frame {

// What LDELRECORD needs of a browse over a table: its alias, the key range it shows (the kit's range
// filter: a field and its lower and upper values; it applies when cField and uValue1 are given), and
// how to repaint it.
struct BrowseLink {
  std::string cAlias;
  std::string cField;
  base::Value uValue1;
  base::Value uValue2;
  std::function<void()> refresh;
};

// LDELRECORD(): asks with dialog 20013 (20014 in touch-screen mode) whether to delete the current
// record of the browse's alias, or of the current area without a browse: four lines in controls
// 100-103, bitmap "BMP_BOMBA" in 600, button 552 deletes, 553 keeps.
// Confirmed with lDelete: the record is locked first (LNETRECLOCK, 1 s) unless this program already
// holds its lock, marked deleted and unlocked again; then the pointer skips forward; at the end, or
// past the browse's key range, it skips back; when then at the beginning, or before the range, it
// goes to the first record (no range) or seeks the range's lower value. The browse is refreshed.
// Answers .T. when the user confirmed (also with lDelete false: the caller deletes); .F. when the
// user kept the record or its lock could not be had (nothing deleted).
bool LDELRECORD(BrowseLink* oBrowse = nullptr, bool lDelete = true);

// The four lines of the dialog.
inline constexpr const char* kDeleteLine1 = "Esta opción elimina el registro activo";
inline constexpr const char* kDeleteLine2 = "Si confirma se perderá definitivamente";
inline constexpr const char* kDeleteLine3 = "¿ Desea eliminar el registro activo ? ";
inline constexpr const char* kDeleteLine4 = "Ejecute la organización de ficheros cuando disponga de tiempo";

}  // namespace frame
