// The small routines the dictionary editors and the report designer share: key comparison, fixed
// lists, empty values, existence and category checks over the dictionary tables, rows of a table as
// lists, and the printer test.
//
// Every routine that moves over a table named by its alias puts the table's order and record back
// before it answers, and leaves the work area that was current selected.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "base/value.h"

namespace controls {
class TControl;
class TFolder;
class TGet;
class TSay;
class TComboBox;
}  // namespace controls

namespace dbf {
class WorkArea;
}

namespace reports {

// ---- Fixed lists: a stored alignment code and its text share the position --------------------------
const std::vector<std::string>& TI_AAJUSTES();   // "Izquierda", "Centrado", "Derecha"
const std::vector<std::string>& TI_ACAJUSTES();  // "I", "C", "D"

// TI_UVALTIPO(): the empty value of a field type: "C" one blank, "N" 0, "L" .F., "D" or "F" the
// empty date, any other type nil.
base::Value TI_UVALTIPO(std::string_view cType);

// TI_NVALTON(): x when a number, else 0. TI_LVALTOL(): x when logical, else .F.
double TI_NVALTON(const base::Value& x);
bool TI_LVALTOL(const base::Value& x);

// TI_COMPARE(): a stored key against a searched value; texts trimmed at both ends and upper-case,
// the second value turned into the first one's type (Str() of a number, Val() of a text). The
// engine keeps its own copy of the frame's comparison, with the same behaviour.
bool TI_COMPARE(const base::Value& a, const base::Value& b);

// TI_LNOEXISTE(): true when the upper-case value is not found in order nOrder of cAlias. With a
// second field the value exists only when one of the rows whose first field equals it (trimmed,
// upper-case) has the second field equal to the second value. When it exists and a message is
// given: MsgStop of the message titled "Atención".
bool TI_LNOEXISTE(const base::Value& xValue, std::string_view cAlias, int nOrder, std::string_view cSecondField = {},
                  const base::Value& xSecondValue = {}, std::string_view cFirstField = {},
                  std::string_view cMessage = {});

// TI_FILLARRAY(): the rows of cAlias in order nOrder, from the top or from the first row at or after
// the upper-case key value when a key field is given, while the key field equals the key value
// (trimmed, upper-case); a row whose condition field equals the condition value gives the list of
// its fields' values, logicals as they are and the others as trimmed text. An array of arrays.
base::Value TI_FILLARRAY(std::string_view cAlias, const std::vector<std::string>& aFields,
                         std::string_view cKeyField = {}, const base::Value& xKeyValue = {}, int nOrder = 1,
                         std::string_view cCondField = {}, const base::Value& xCondValue = base::Value(true));

// TI_EXPRADD(): the expression becomes its right-trimmed text + " " + cText, padded to 100; the get
// (when given) shows it.
void TI_EXPRADD(std::string_view cText, std::string& cExpression, controls::TGet* oGet = nullptr);

// TI_RECCOPY(): every field of cAlias's current row goes by position into the current area's row.
// False when a field refused its value (the other fields are still written).
bool TI_RECCOPY(std::string_view cAlias);

// TI_UEMPTYCOMBOS(): every combo box shows "Ninguno" and is disabled, then the first (and the fourth,
// when there is one) is enabled; every other control is disabled, then the first is enabled.
void TI_UEMPTYCOMBOS(const std::vector<controls::TComboBox*>& aCombos, const std::vector<controls::TControl*>& aControls);
inline constexpr const char* kNoneText = "Ninguno";

// LVALIDCATEGORIA(): seeks kind + the upper-case code in order 3 ("InfDoc") of the categories. Found:
// the say shows the category's DESCRIPC, for kind "D" the get receives its MAESTRA, the folder gets
// its first two pages enabled and the first of the buttons is enabled. Not found: MsgStop
// kNoCategoryText titled "Atención". Answers whether it was found.
bool LVALIDCATEGORIA(std::string_view cAlias, std::string_view cCode, std::string_view cKind,
                     controls::TSay* oSay = nullptr, controls::TGet* oGet = nullptr,
                     controls::TFolder* oFolder = nullptr, const std::vector<controls::TControl*>& aButtons = {});
inline constexpr const char* kNoCategoryText = "Categoría no existe, o no es válida";

// LISANYPRINTER(): true when the first comma-separated part of the "Device" entry of the "Windows"
// section of the profile is not blank. Here that entry is "<default printer>,,": the printer
// system's default printer.
bool LISANYPRINTER();
// The profile's "Device" entry; tests and programs may replace where it comes from.
void setProfileDeviceSource(std::function<std::string()> source);

// A table's order and record, and the selected work area, put back when this goes away.
class AreaKeeper {
 public:
  explicit AreaKeeper(std::string_view cAlias);
  ~AreaKeeper();
  AreaKeeper(const AreaKeeper&) = delete;
  AreaKeeper& operator=(const AreaKeeper&) = delete;
  // The table is open and now selected.
  bool isOpen() const { return open_; }

 private:
  std::string alias_;
  int previousArea_ = 0;
  bool open_ = false;
  std::uint32_t recno_ = 0;
  int order_ = 0;
};

// Calls visit on every live row of cAlias in record order, cAlias selected; the table's order and
// record, and the selected area, are put back after.
void forEachLiveRow(std::string_view cAlias, const std::function<void(dbf::WorkArea&)>& visit);

// The trimmed, upper-case text of a field of the current row ("" when it has none or is not text).
std::string fieldKey(std::string_view cField);
// A field of the current row (nil when it has none).
base::Value fieldValue(std::string_view cField);

}  // namespace reports
