// Private to the document-totals module (valuation, rectifying differences, totals): field reads by
// name with the blank value of a missing field, rounding to a document's decimals, and the status
// pair of a table kept across a routine that moves through it.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "base/number.h"
#include "base/text.h"
#include "base/value.h"
#include "dbf/workarea.h"
#include "frame/masks.h"
#include "frame/record_copy.h"

namespace update::detail {

// The area of an alias; nullptr for an empty alias or one that no area has.
inline dbf::WorkArea* areaNamed(std::string_view alias) { return alias.empty() ? nullptr : dbf::areaOf(alias); }

// A field of the current record: 0, "", .F. or the empty date when the area or the field is missing
// or holds another type.
inline base::Value fieldOf(dbf::WorkArea* area, std::string_view field) {
  base::Value v;
  if (area != nullptr) (void)area->fieldGet(field, v);
  return v;
}
inline double num(dbf::WorkArea* area, std::string_view field) { return fieldOf(area, field).numberOr(0); }
inline std::string txt(dbf::WorkArea* area, std::string_view field) {
  base::Value v = fieldOf(area, field);
  return v.isText() ? std::move(v.text()) : std::string();  // the value's own text, not a copy of it
}
inline bool flag(dbf::WorkArea* area, std::string_view field) { return fieldOf(area, field).logicalOr(false); }
inline bool hasField(dbf::WorkArea* area, std::string_view field) { return area != nullptr && area->fieldPos(field) > 0; }

inline double rnd(double x, int decimals) { return base::roundHalfAway(x, decimals); }

// The total decimals of the document's currency.
inline int documentDecimals(dbf::WorkArea* header) { return frame::NDECRES(txt(header, "cCodDiv")); }

// Series + the number in a width: the key of invoices and tickets in their lines and rows.
inline std::string seriesKey(std::string_view series, double number, int width) {
  return std::string(series) + base::str(number, width);
}

// Saves the order and record of an alias on construction and puts them back on destruction.
class KeepStatus {
 public:
  explicit KeepStatus(std::string_view alias) : alias_(alias) {
    if (!alias_.empty()) status_ = frame::ASETSTATUS(alias_);
  }
  ~KeepStatus() {
    if (status_) (void)frame::GETSTATUS(alias_, *status_);
  }
  KeepStatus(const KeepStatus&) = delete;
  KeepStatus& operator=(const KeepStatus&) = delete;

 private:
  std::string alias_;
  std::optional<frame::TableStatus> status_;
};

// Puts the caller's current area back.
class KeepArea {
 public:
  KeepArea() : saved_(dbf::currentAreaNumber()) {}
  ~KeepArea() { (void)dbf::selectArea(saved_); }
  KeepArea(const KeepArea&) = delete;
  KeepArea& operator=(const KeepArea&) = delete;

 private:
  int saved_;
};

}  // namespace update::detail
