// TWBrowseEx: a browse for large tables that estimates its record count instead of counting, so
// that opening it over a table of a million records reads only the first screen of them.
//
// The estimate (nCuenta): a table whose last record number is below 1000 is counted up to one row
// more than the browse shows (exact when its rows fit); any other table answers kEstimatedCount.
// That number is an estimate and is never shown as a count of records: the estimated source below
// keeps it only until the real end of the table is met (scrolling onto it, or going to the bottom),
// and from then on answers the exact number of rows; a row past the real end is never made current
// or painted, so going to the bottom lands on the table's real last record.
#pragma once

#include <cstdint>
#include <memory>
#include <string_view>
#include <string>
#include <vector>

#include "base/value.h"
#include "controls/browse/browse_source.h"
#include "controls/browse/twbrowse.h"

namespace dbf {
class WorkArea;
}
namespace expr {
class Expression;
}

namespace controls {

// What a large table reports while its real length is unknown.
inline constexpr long kEstimatedCount = 100000000;

// The range a browse shows (SetFilter): the records whose field lies between the first and the
// last value of the current order's key (the first alone: that value only).
struct BrowseRange {
  std::string cField;
  base::Value uFirst;
  base::Value uLast;
  bool isSet() const { return !cField.empty() && !uFirst.isNil(); }
  const base::Value& last() const { return uLast.isNil() ? uFirst : uLast; }
};

// The range's test in the table language: the field between the two values, texts quoted, dates
// through DTOS, numbers and logical values as written. "" when the range is not set, the field is
// not a plain field name or a value cannot be written (a text holding every kind of quote): a
// browse's caller never gets code of its own into the expression.
std::string rangeTestText(const BrowseRange& range);

// Sets the area's scope of the current order to the range (clears it for a range not set). False
// when the values' type differs from the order's key (or there is no order): the scope is set all
// the same, as the kit does, and the caller tells the user.
bool scopeToRange(int nArea, const BrowseRange& range);

// nCuenta over a work area: 0 for an empty table (or range: its bottom record fails the range's
// test); below record number 1000 at the bottom the visible records counted from the top
// (kEstimatedCount as soon as they pass nRowCount); otherwise kEstimatedCount without reading a
// record. The record pointer is left where it was.
long estimateRecordCount(dbf::WorkArea& area, int nRowCount, const BrowseRange& range = {});

// The text the count shows as: the exact number, or "más de " and the rows known so far while the
// count is an estimate (a person never reads 100000000 as a number of records).
std::string estimatedCountText(long nKnownRows, bool lExact);

// The rows of a work area, numbered from the top of its order by moving the record pointer, never
// by listing every record first.
class EstimatedTableSource : public BrowseSource {
 public:
  // Columns are expressions of the table language, evaluated with the area selected.
  EstimatedTableSource(int areaNumber, const std::vector<std::string>& columns, int nRowCount);
  ~EstimatedTableSource() override;

  // The estimate until the real end is known, the exact count afterwards.
  long rowCount() const override;
  long currentRow() const override { return current_; }
  // Moves by skipping from the current row (or from the top when nearer); a row past the real end
  // learns the exact count, leaves the last row current and answers false.
  bool goToRow(long row) override;
  int columnCount() const override { return static_cast<int>(columns_.size()); }
  std::string cellText(int column) const override;
  base::Value cellValue(int column) const override;

  // Estimates again (after appends, deletes, a change of order or filter) and goes to the top.
  void refresh();
  // The range the estimate tests (the area's scope holds the records to it); refreshes.
  void setRange(BrowseRange range);
  const BrowseRange& range() const { return range_; }
  bool isExact() const { return exact_; }
  // The rows seen so far: the exact count once known, else the furthest row reached.
  long knownRows() const { return exact_ ? exactCount_ : furthest_; }
  int areaNumber() const { return area_; }

 private:
  int area_;
  int nRowCount_;
  std::vector<std::shared_ptr<expr::Expression>> columns_;
  long estimate_ = 0;
  bool exact_ = false;
  long exactCount_ = 0;
  long furthest_ = 0;
  long current_ = 0;
  std::uint32_t recno_ = 0;  // the record of the current row
  BrowseRange range_;
};

class TWBrowseEx : public TWBrowse {
 public:
  std::string className() const override { return "TWBROWSEEX"; }

  static std::shared_ptr<TWBrowseEx> New(int nRow, int nCol, int nWidth, int nHeight,
                                         std::shared_ptr<BrowseSource> oSource, std::vector<std::string> aHeaders,
                                         std::vector<int> aColSizes, TWindow& oWnd, bool lPixels = false,
                                         int nHLine = 5, gui::Color nClrLine = 0);
  // The browse over a work area with its estimated source.
  static std::shared_ptr<TWBrowseEx> NewTable(int nRow, int nCol, int nWidth, int nHeight, int nArea,
                                              const std::vector<std::string>& aColumns,
                                              std::vector<std::string> aHeaders, std::vector<int> aColSizes,
                                              TWindow& oWnd, bool lPixels = false);

  // The estimated count of the source's table (the source's own count for other sources).
  long nCuenta();
  // Whether the length the browse has is an estimate.
  bool lEstimated() const;
  // The count as a person reads it (estimatedCountText).
  std::string cCountText() const;
  // The range filter: only the records whose key in the current order lies between uFirst and
  // uLast (uFirst alone: equal to it) are shown, and the length is the estimate over that range.
  // Values of another type than the order's key are told ("TWBrowse SetFilter() types don't
  // match with current Index Key type!") and the browse carries on. Without a field the range ends.
  void SetFilter(std::string_view cField = {}, base::Value uFirst = {}, base::Value uLast = {});
};

}  // namespace controls
