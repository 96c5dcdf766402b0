// The pickers of the report engine: the list of a dictionary table's rows behind a code field
// (TI_UFIND, TI_UDBLFINBIN), the header-model picker (UFINDCABEZA, UFIND, CHGGET, LKEYPUSH) and the
// picker of a report among those of one master code (TI_UFINDINFORME).
//
// A picker leaves the table it lists at the order and record it found.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/value.h"
#include "controls/browse/browse_source.h"

namespace controls {
class TDialog;
class TGet;
class TRadMenu;
class TSay;
class TWBrowse;
}  // namespace controls

namespace reports {

// The key that opens a picker.
inline constexpr int kPickerKey = '+';

// Controls of the list dialog 20144.
inline constexpr int kListBrowse = 110;
inline constexpr int kListChoose = 400;
inline constexpr int kListCancel = 401;
inline constexpr int kListHelp = 402;

// Controls of the header-model picker 20008.
inline constexpr int kHeaderSearchLabel = 99;
inline constexpr int kHeaderSearchGet = 100;
inline constexpr int kHeaderByCode = 102;
inline constexpr int kHeaderByDescription = 103;
inline constexpr int kHeaderBrowse = 200;
inline constexpr int kHeaderChoose = 400;
inline constexpr int kHeaderCancel = 401;

// One row a list offers: its key and its description.
struct PickerRow {
  std::string key;
  std::string description;
};

// The rows TI_UDBLFINBIN offers of cAlias (the current order unless there is no filter field, then
// the tag named after the description field): from the top, or from the first row of the filter
// value; rows whose PRODUCTOS (when the table has it) is blank or .T.; with a filter the list stops at
// the first such row whose filter field differs. No row gives one empty row. Order and record are
// put back.
std::vector<PickerRow> pickerRows(std::string_view cAlias, std::string_view cKeyField,
                                  std::string_view cFilterField = {}, const base::Value& xFilterValue = {});

// TI_UDBLFINBIN(): the list dialog 20144 titled " Seleccione " + cTitle (browse 110 "Descripción";
// a double click or 400 chooses, 401 cancels): the chosen row's key, or nil when cancelled or when
// the empty row was chosen.
base::Value TI_UDBLFINBIN(controls::TDialog* oDlg, std::string_view cTitle, std::string_view cAlias,
                          std::string_view cKeyField, std::string_view cFilterField = {},
                          const base::Value& xFilterValue = {});

// TI_UFIND(): the key handler of a code field with a picker. With an order the table takes it
// (else order 1). A filter field with a blank filter value only focuses the get and answers .F.
// The key "+" opens the list; a choice goes into the get and the say shows its description; the
// answer is .F. (the key is consumed). Any other key focuses the get and answers .T.
bool TI_UFIND(int nKey, controls::TGet* oGet, controls::TDialog* oDlg, std::string_view cTitle,
              std::string_view cAlias, std::string_view cKeyField, std::string_view cFilterField = {},
              const base::Value& xFilterValue = {}, controls::TSay* oSay = nullptr, int nOrder = 0);

// UFINDCABEZA(): on "+" (answer .F.) the get's trimmed text is sought in the header models (the top
// when absent) and UFIND opens; a chosen code goes into the get and the say shows its description.
// Cancelling leaves the get as it was. Any other key answers .T.
bool UFINDCABEZA(int nKey, controls::TGet* oGet, controls::TSay* oSay, std::string_view cAlias);

// UFIND(): the header-model picker 20008 over cAlias (CabeH): the COD of the row chosen, or nullopt
// when cancelled. Order and record are put back.
std::optional<std::string> UFIND(std::string_view cAlias);

// CHGGET(): the search order of the picker changed to nOrder (1 code, 2 description): the search
// text becomes 3 or 100 blanks and the label "Código" or "Descripción".
struct HeaderSearch {
  int nOrder = 1;            // 1 by code, 2 by description
  std::string cText = "   "; // the search text
  std::string cLabel = "Código";
};
void CHGGET(HeaderSearch& search, int nOrder);

// LKEYPUSH(): a printable key typed in the search text of the picker, after cTyped (the text up to the
// cursor): the text so far + the key is sought upper-case in cAlias by the search order. Found: the
// table stays on that row and the search text becomes it padded to its width (3 or 100); not found:
// the table goes back to where it was and the key is refused (.F.).
bool LKEYPUSH(int nKey, std::string_view cTyped, HeaderSearch& search, std::string_view cAlias);

// TI_UFINDINFORME(): the visible reports (PRODUCTOS) whose INFMASTER equals cMaster, in tag
// "InfMaster" order of cAlias (Informes): none gives nullopt, one its code without asking, more the
// list dialog 20144 " Seleccione informe" over their descriptions and the code chosen (nullopt when
// cancelled).
std::optional<std::string> TI_UFINDINFORME(std::string_view cAlias, std::string_view cMaster);

// TI_REFFILTER(): the browse's table is filtered on cField equal to the upper-case value; the
// browse goes to its first row and repaints. A field that is not a plain name, or a value that no
// quote of the table language can hold, sets no filter (false).
bool TI_REFFILTER(controls::TWBrowse* oBrw, std::string_view cAlias, std::string_view cField,
                  std::string_view cValue);

// A browse source over the visible records of a work area in its current order, one cell per field;
// reading a cell puts the record pointer back, so only goToRow moves the table.
class RecordSource : public controls::BrowseSource {
 public:
  RecordSource(std::string_view cAlias, std::vector<std::string> fields);
  long rowCount() const override { return static_cast<long>(recnos_.size()); }
  long currentRow() const override { return current_; }
  bool goToRow(long row) override;
  int columnCount() const override { return static_cast<int>(fields_.size()); }
  std::string cellText(int column) const override;
  // Reads the rows again (after a change of order) and makes current the row of the table's record.
  void reload();
  // The row of a record number; 0 when it is not listed.
  long rowOf(std::uint32_t recno) const;

 private:
  std::string alias_;
  std::vector<std::string> fields_;
  std::vector<std::uint32_t> recnos_;
  long current_ = 0;
};

}  // namespace reports
