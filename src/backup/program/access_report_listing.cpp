/*
 * Prints a prepared table as a paged report. The table is opened under a fixed alias, the layout's
 * columns are resolved to field positions once, and the listing engine then calls back for each
 * page head and detail row. The callback reads the work area, the positions and the plain style by
 * reference, so the area stays open until the engine returns. Only then is it closed and the
 * earlier area selected again.
 */
#include "backup/program/access_report_listing.h"

#include "base/date.h"
#include "base/text.h"
#include "base/value.h"
#include "dbf/workarea.h"
#include "listings/engine.h"

namespace backup {

namespace {

constexpr const char* kAlias = "TUSRLISTADO";

// The text of a column: dates under the date format, everything else as stored, trimmed.
std::string cellText(const base::Value& v) {
  if (v.isDate()) return base::dToC(v.date());
  // The fraction is cut, not rounded: 12.7 prints as 12.
  if (v.isNumber()) return std::to_string(static_cast<long long>(v.numberOr(0)));
  return base::trim(v.textOr(""));
}

}  // namespace

bool listAccessReport(const users::AccessReportLayout& layout) {
  // Read before the table is opened, because opening it makes the new area the current one.
  const int previous = dbf::currentAreaNumber();
  if (!dbf::useTable(layout.table, dbf::UseOptions{kAlias, true, true})) return false;
  dbf::WorkArea* area = dbf::currentArea();
  const int number = area->number();
  std::vector<int> positions;
  // Runs parallel to layout.columns. A field the table lacks keeps its place here and prints as
  // blank, so later columns don't shift.
  for (const auto& c : layout.columns) positions.push_back(area->fieldPos(c.field));

  listings::SayOptions plain;
  plain.compressed = layout.compressed;
  listings::ListingRequest request;
  request.title = layout.title;
  request.alias = kAlias;
  request.callback = [&](int event, int& line, int&) {
    if (event == listings::kEventNewPage) {
      listings::SayOptions bold = plain;
      bold.bold = true;
      listings::SAYLISTADO(line++, 0, base::Value(layout.heading), bold);
      listings::SAYLISTADO(line++, 0, base::Value(layout.subtitle), plain);
      ++line;
      int column = 0;
      for (const auto& c : layout.columns) {
        listings::SayOptions o = plain;
        o.centred = c.centred;
        listings::SAYLISTADO(line, column, base::Value(base::padR(c.title, c.width)), o);
        // The extra 1 is the gap between columns: widths 10 and 5 start at 0 and 11, and the rule
        // below runs from 0 to 16.
        column += c.width + 1;
      }
      ++line;
      listings::LINLISTADO(line, 0, line, column - 1);
      ++line;
    } else if (event == listings::kEventDetail) {
      int column = 0;
      for (std::size_t i = 0; i < layout.columns.size(); ++i) {
        const auto& c = layout.columns[i];
        std::string text = positions[i] > 0 ? cellText(area->fieldGet(positions[i])) : std::string();
        // Cut before centring, so that a long value can't run into the next column.
        if (static_cast<int>(text.size()) > c.width) text.resize(static_cast<std::size_t>(c.width));
        if (c.centred) text = base::padC(text, c.width);
        listings::SAYLISTADO(line, column, base::Value(text), plain);
        column += c.width + 1;
      }
    }
  };
  const listings::ListingOutcome outcome = listings::SELLISTAR(request);
  (void)dbf::closeArea(number);
  (void)dbf::selectArea(previous);
  return outcome == listings::ListingOutcome::Listed || outcome == listings::ListingOutcome::Empty;
}

}  // namespace backup
