// The designer's dialogs of a report's sort, groupings, filters, end conditions and initial
// functions. Each edits a copy of the rows and hands them back only when the user accepts; nothing
// here writes a table (the definition dialog writes its work copies when it is accepted).
#pragma once

#include <optional>
#include <string_view>
#include <vector>

#include "dictionary/action_kind.h"
#include "reports/definitions/conditions.h"

namespace controls {
class TDialog;
}

namespace reports {

// Dialog numbers and their controls.
inline constexpr const char* kSortDialog = "20160";
inline constexpr const char* kGroupDialog = "20157";
inline constexpr const char* kConditionListDialog = "20143";
inline constexpr const char* kConditionDialog = "20140";
inline constexpr const char* kInitialDialog = "20131";
inline constexpr int kOrderLevel1 = 100, kOrderLevel2 = 110, kOrderLevel3 = 120;
inline constexpr int kGroupHeader1 = 121, kGroupHeader2 = 122, kGroupHeader3 = 123;
inline constexpr int kGroupTitle = 130, kGroupFoot = 140;
inline constexpr int kGroupLine1 = 150, kGroupLine2 = 160, kGroupLine3 = 170;
inline constexpr int kOrderReset = 406;
inline constexpr int kCondAdd = 300, kCondModify = 301, kCondDelete = 302, kCondBrowse = 200, kCondDeleteAll = 406;
inline constexpr int kCondColumn = 101, kCondOperator = 102, kCondLink = 104;
inline constexpr int kCondText = 103, kCondNumber = 105, kCondDate = 106, kCondTrue = 107, kCondFalse = 108,
                     kCondCoded = 109, kCondHours = 110;
inline constexpr int kInitOrder = 100, kInitFunction = 101, kInitDescription = 102;

// OrderBuilder(): the sort dialog ("A", replaces every sort row) or the grouping dialog ("B", a new
// row, or the row at nIndex of the groupings). True when the rows changed.
bool OrderBuilder(std::vector<ConditionRow>& aRows, std::string_view cTipo, const ColumnLists& cols,
                  std::optional<std::size_t> nIndex = std::nullopt, controls::TDialog* oOwner = nullptr);

// FilterBuilder(): the list of the rows of a type ("B", "C" or "D") with add, modify, delete and
// delete all; true when accepted with changes.
bool FilterBuilder(std::vector<ConditionRow>& aRows, std::string_view cTipo, const ColumnLists& cols,
                   controls::TDialog* oOwner = nullptr);

// What MngCondicion does: add, modify (the row at nIndex), delete it (confirmed), delete all of the
// type (confirmed); the numbers are the system's.
enum class ConditionActionKind { Add = 1, Modify = 2, Delete = 3, DeleteAll = 4 };

// MngCondicion(): one condition row added, modified or deleted, or all of the type deleted. True when
// the rows changed.
bool MngCondicion(std::vector<ConditionRow>& aRows, std::string_view cTipo, ConditionActionKind nAction,
                  std::optional<std::size_t> nIndex, const ColumnLists& cols, controls::TDialog* oOwner = nullptr);

// DelInicial(): removes the initial function at nIndex after the usual confirmation. True when removed.
bool DelInicial(std::vector<InitialRow>& aRows, std::size_t nIndex);
// MngInicial(): add, modify, delete (confirmed) an initial function. True when changed.
bool MngInicial(std::vector<InitialRow>& aRows, dictionary::ModelActionKind nAction, std::optional<std::size_t> nIndex,
                controls::TDialog* oOwner = nullptr);

}  // namespace reports
