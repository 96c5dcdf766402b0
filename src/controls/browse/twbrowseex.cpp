// The browse with an estimated record count and its source that numbers rows by moving.
#include "controls/browse/twbrowseex.h"

#include <cctype>
#include <cstdlib>
#include <optional>

#include "base/date.h"
#include "base/number.h"
#include "base/text.h"
#include "controls/browse/table_area_p.h"
#include "controls/kit/notice_box.h"
#include "controls/kit/tcontrol.h"
#include "dbf/workarea.h"
#include "expr/expression.h"
#include "gui/control_widgets.h"

namespace controls {

using detail::withArea;

namespace {

// Accepts 1 to 10 characters, a letter first and then letters, digits or underscores. The name is
// pasted into expression text by rangeTestText, so an operator, a space or a parenthesis must not
// get through here.
bool isFieldName(std::string_view name) {
  if (name.empty() || name.size() > 10 || !std::isalpha(static_cast<unsigned char>(name[0]))) return false;
  for (char c : name)
    if (!std::isalnum(static_cast<unsigned char>(c)) && c != '_') return false;
  return true;
}

// A value as the table language writes it; nullopt when it cannot be written.
std::optional<std::string> literalOf(const base::Value& v) {
  // The text is wrapped in the first delimiter it doesn't contain, since nothing is escaped: 5"
  // pipe becomes '5" pipe'. Text holding a double quote, a single quote and a closing bracket
  // can't be written at all.
  if (v.isText()) {
    const std::string& t = v.text();
    if (t.find('"') == std::string::npos) return '"' + t + '"';
    if (t.find('\'') == std::string::npos) return "'" + t + "'";
    if (t.find(']') == std::string::npos) return "[" + t + "]";
    return std::nullopt;
  }
  // A date is written as quoted text, so it only compares properly against DTOS() of the field,
  // which rangeTestText adds.
  if (v.isDate()) return '"' + base::dToS(v.date()) + '"';
  if (v.isInteger()) return std::to_string(v.integer());
  if (v.isNumber()) return base::allTrim(base::str(v.number()));
  if (v.isLogical()) return std::string(v.logical() ? ".T." : ".F.");
  return std::nullopt;
}

}  // namespace

// Builds the test that a record lies in the range, both ends included: field CODE from 10 to 20
// gives CODE >= 10 .AND. CODE <= 20. An empty result means no test could be written (no range, not
// a plain field name, ends of different kinds, or a value without a literal), and
// estimateRecordCount then takes the range as empty.
std::string rangeTestText(const BrowseRange& range) {
  if (!range.isSet() || !isFieldName(range.cField)) return {};
  const base::Value& first = range.uFirst;
  const base::Value& last = range.last();
  if (first.kind() != last.kind()) return {};
  const std::optional<std::string> low = literalOf(first), high = literalOf(last);
  if (!low || !high) return {};
  const std::string field = first.isDate() ? "DTOS(" + range.cField + ")" : range.cField;
  // Logical values get equality instead of an ordering comparison: equal ends test for that one
  // value, and different ends cover both.
  if (first.isLogical()) {
    if (first.logical() == last.logical()) return field + " == " + *low;
    return ".T.";  // both logical values: every record
  }
  return field + " >= " + *low + " .AND. " + field + " <= " + *high;
}

// Answers 0 for nothing to show, the real count when it is at most nRowCount, and kEstimatedCount
// otherwise. It moves the area's record pointer while working and puts it back before returning.
long estimateRecordCount(dbf::WorkArea& area, int nRowCount, const BrowseRange& range) {
  const std::uint32_t keep = area.recNo();
  const bool keptEof = area.eof();
  // The move to the bottom has to come before the range test, which is evaluated on the record the
  // area then stands on.
  bool notEmpty = area.goBottom() && !(area.bof() && area.eof());
  if (notEmpty && range.isSet()) {
    // The bottom of the range must itself lie in it, or the range holds nothing.
    const std::string text = rangeTestText(range);
    const std::shared_ptr<expr::Expression> test = text.empty() ? nullptr : expr::Expression::compile(text);
    base::Value passes;
    notEmpty = test && test->tryEval(expr::defaultHost(), passes) && passes.isLogical() && passes.logical();
  }
  long answer = 0;
  if (notEmpty && !area.eof()) {
    // This looks at the number of the last record in the current order, not at the table's size.
    // Below 1000 the records are walked, but never beyond nRowCount + 1: with nRowCount 20, 15
    // records answer 15, while the 21st ends the walk with kEstimatedCount.
    if (area.recNo() < 1000) {
      long count = 0;
      std::uint32_t last = 0;
      // Comparing with the previous record number ends the loop if a skip succeeds without moving.
      for (bool ok = area.goTop(); ok && !area.eof() && area.recNo() != last; ok = area.skip(1)) {
        last = area.recNo();
        if (++count > nRowCount) {
          count = kEstimatedCount;
          break;
        }
      }
      answer = count;
    } else {
      answer = kEstimatedCount;
    }
  }
  // An area that stood at the end of file, or on no record, is left at the top instead of where it
  // was.
  if (keep != 0 && !keptEof) (void)area.goTo(keep);
  else (void)area.goTop();
  return answer;
}

std::string estimatedCountText(long nKnownRows, bool lExact) {
  if (lExact) return std::to_string(nKnownRows);
  return "más de " + std::to_string(nKnownRows);
}

// ============================================================================================
// The estimated source
// ============================================================================================

EstimatedTableSource::EstimatedTableSource(int areaNumber, const std::vector<std::string>& columns, int nRowCount)
    : area_(areaNumber), nRowCount_(nRowCount) {
  // A column whose text doesn't compile stays in the list as a null entry, so the later columns
  // keep their numbers; cellValue shows it as empty text.
  for (const std::string& text : columns) columns_.push_back(expr::Expression::compile(text));
  refresh();
}

EstimatedTableSource::~EstimatedTableSource() = default;

// Forgets all that was learned about the rows, counts again and stands on row 1. Clearing current_
// and recno_ first makes goToRow start from the top rather than from a record of the previous
// view.
void EstimatedTableSource::refresh() {
  exact_ = false;
  exactCount_ = 0;
  furthest_ = 0;
  current_ = 0;
  recno_ = 0;
  estimate_ = withArea(area_, [this](dbf::WorkArea* area) -> long {
    if (!area) return 0;
    // Only a table opened for shared use is refreshed before counting.
    if (!area->table().isExclusive()) (void)area->table().refresh();
    return estimateRecordCount(*area, nRowCount_, range_);
  });
  // A count made record by record (a small table) is exact already.
  if (estimate_ < kEstimatedCount) {
    exact_ = true;
    exactCount_ = estimate_;
  }
  if (estimate_ > 0) (void)goToRow(1);
}

// The range kept here only feeds the count. The rows walked by goToRow are limited by the area's
// scope, so scopeToRange must have run before this.
void EstimatedTableSource::setRange(BrowseRange range) {
  range_ = std::move(range);
  refresh();
}

// The answer can change while browsing: it drops from the estimate to the real count once goToRow
// runs into the end.
long EstimatedTableSource::rowCount() const { return exact_ ? exactCount_ : estimate_; }

// Rows have no stored positions, so a row is reached by skipping record by record from the current
// row or from the top. True only when the area ends on the requested row; a false answer may still
// have moved the current row.
bool EstimatedTableSource::goToRow(long row) {
  if (row < 1 || (exact_ && row > exactCount_)) {
    // Past the known end: the last row is where the browse stands.
    if (exact_ && row > exactCount_ && exactCount_ > 0 && current_ != exactCount_) (void)goToRow(exactCount_);
    return false;
  }
  return withArea(area_, [&](dbf::WorkArea* area) -> bool {
    if (!area) return false;
    long pos = current_;
    // From the top when it is nearer than the current row (or nothing is current).
    if (pos < 1 || recno_ == 0 || row < std::labs(row - pos) || !area->goTo(recno_) || area->eof()) {
      if (!area->goTop() || area->eof()) {
        exact_ = true;
        exactCount_ = 0;
        current_ = 0;
        recno_ = 0;
        return false;
      }
      pos = 1;
    }
    while (pos < row) {
      const std::uint32_t before = area->recNo();
      // A skip that leaves the record number unchanged counts as the end too. Going from row 40 to
      // row 60 with 52 records stops with pos 52: the count becomes exactly 52, row 52 stays
      // current and the answer is false.
      if (!area->skip(1) || area->eof() || area->recNo() == before) {
        // The real end: the count is known now, and the last row stays current.
        exact_ = true;
        exactCount_ = pos;
        (void)area->goTo(before);
        current_ = pos;
        recno_ = before;
        if (pos > furthest_) furthest_ = pos;
        return false;
      }
      ++pos;
    }
    while (pos > row) {
      if (!area->skip(-1) || area->bof()) break;
      --pos;
    }
    current_ = pos;
    recno_ = area->recNo();
    // furthest_ keeps the highest row reached since the last refresh; going back up doesn't lower
    // it.
    if (pos > furthest_) furthest_ = pos;
    return pos == row;
  });
}

std::string EstimatedTableSource::cellText(int column) const { return browseCellText(cellValue(column)); }

base::Value EstimatedTableSource::cellValue(int column) const {
  if (column < 1 || column > columnCount() || current_ < 1) return base::Value(std::string());
  const auto& e = columns_[static_cast<std::size_t>(column - 1)];
  if (!e) return base::Value(std::string());
  return withArea(area_, [&](dbf::WorkArea* area) -> base::Value {
    // The expressions read the area's current record, so the area is moved back to the current
    // row's record if it stands elsewhere.
    if (!area || (area->recNo() != recno_ && !area->goTo(recno_))) return base::Value(std::string());
    base::Value v;
    if (!e->tryEval(expr::defaultHost(), v)) return base::Value(std::string());
    return v;
  });
}

// ============================================================================================
// The browse
// ============================================================================================

std::shared_ptr<TWBrowseEx> TWBrowseEx::New(int nRow, int nCol, int nWidth, int nHeight,
                                            std::shared_ptr<BrowseSource> source, std::vector<std::string> headers,
                                            std::vector<int> sizes, TWindow& oWnd, bool lPixels, int nHLine,
                                            gui::Color nClrLine) {
  auto b = std::make_shared<TWBrowseEx>();
  build(b, nRow, nCol, nWidth, nHeight, std::move(source), std::move(headers), std::move(sizes), oWnd, lPixels, nHLine,
        nClrLine);
  return b;
}

std::shared_ptr<TWBrowseEx> TWBrowseEx::NewTable(int nRow, int nCol, int nWidth, int nHeight, int nArea,
                                                 const std::vector<std::string>& columns,
                                                 std::vector<std::string> headers, std::vector<int> sizes,
                                                 TWindow& oWnd, bool lPixels) {
  // The browse is built without a source because the source needs nRowCount(), which depends on
  // the finished window's height and row height. The source keeps that value; a later resize
  // doesn't change it.
  auto b = New(nRow, nCol, nWidth, nHeight, nullptr, std::move(headers), std::move(sizes), oWnd, lPixels);
  b->SetSource(std::make_shared<EstimatedTableSource>(nArea, columns, b->nRowCount()));
  return b;
}

long TWBrowseEx::nCuenta() {
  auto* source = dynamic_cast<EstimatedTableSource*>(oSource.get());
  if (!source) return nLen();
  return source->rowCount();
}

bool TWBrowseEx::lEstimated() const {
  auto* source = dynamic_cast<EstimatedTableSource*>(oSource.get());
  return source && !source->isExact();
}

// Sets or clears the area's scope and answers whether the range's values have the type of the
// current order's key. Without a range or an area there is nothing to compare, so the answer is
// true.
bool scopeToRange(int nArea, const BrowseRange& range) {
  return withArea(nArea, [&](dbf::WorkArea* area) -> bool {
    if (!area) return true;
    if (!range.isSet()) {
      area->clearScope();
      return true;
    }
    // The key of the current order, read on the current record, gives its type.
    base::Value key;
    bool sameType = false;
    // Order numbers start at 1 and the list at 0, so order 1 is orders()[0]. With no order active
    // sameType stays false.
    if (const int n = area->orderNumber(); n > 0) {
      const std::shared_ptr<expr::Expression> keyExpr =
          expr::Expression::compile(area->orders()[static_cast<std::size_t>(n - 1)].key);
      sameType = keyExpr && keyExpr->tryEval(expr::defaultHost(), key) && key.kind() == range.uFirst.kind() &&
                 key.kind() == range.last().kind();
    }
    // The scope is set even when the types differ; the result only decides whether the caller
    // shows its notice.
    area->setScope(range.uFirst, range.last());
    return sameType;
  });
}

void TWBrowseEx::SetFilter(std::string_view cField, base::Value uFirst, base::Value uLast) {
  auto* source = dynamic_cast<EstimatedTableSource*>(oSource.get());
  if (!source) return;
  BrowseRange range{std::string(cField), std::move(uFirst), std::move(uLast)};
  // The scope goes first because setRange recounts at once and has to see the limited records. The
  // range is only lent here, and is moved into the source afterwards.
  const bool matches = scopeToRange(source->areaNumber(), range);
  if (!matches) noticeBox("TWBrowse SetFilter() types don't match with current Index Key type!", "Alert");
  source->setRange(range.isSet() ? std::move(range) : BrowseRange{});
  GoTop();
  Refresh();
}

std::string TWBrowseEx::cCountText() const {
  auto* source = dynamic_cast<EstimatedTableSource*>(oSource.get());
  // Any other source's count is taken as exact and shown as a bare number.
  if (!source) return estimatedCountText(nLen(), true);
  return estimatedCountText(source->knownRows(), source->isExact());
}

}  // namespace controls
