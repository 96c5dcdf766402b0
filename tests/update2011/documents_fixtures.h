// Small tables for the documents step's tests: written with the fields a test needs, rows given by
// field name, index tags by key (the first is order 1), and read back by field name.
#pragma once

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "base/date.h"
#include "base/text.h"
#include "dbf/workarea.h"
#include "fixtures/tables.h"

namespace update2011::testing {

using Fields = std::vector<dbf::FieldSpec>;
using Record = std::map<std::string, base::Value>;

inline base::Date day(int d, int m = 1, int y = 2005) { return base::makeDate(y, m, d); }

// Writes the table with the rows (fields by name, any case) and creates its tags in order.
inline bool writeTable(const std::string& path, const Fields& fields, const std::vector<Record>& rows,
                       const std::vector<std::string>& tagKeys = {}) {
  std::vector<fixtures::Row> byPosition;
  for (const Record& record : rows) {
    fixtures::Row row(fields.size());
    for (const auto& [name, value] : record) {
      bool known = false;
      for (std::size_t i = 0; i < fields.size(); ++i) {
        if (base::upper(fields[i].name) == base::upper(name)) {
          row[i] = value;
          known = true;
        }
      }
      if (!known) ADD_FAILURE() << path << ": no field " << name;
    }
    byPosition.push_back(row);
  }
  const bool withExtension = base::upper(path).ends_with(".DBF");
  if (!fixtures::makeTable(withExtension ? path : path + ".dbf", fields, byPosition)) return false;
  if (tagKeys.empty()) return true;
  if (!dbf::useTable(path, dbf::UseOptions{"FIXTAGS", true})) return false;
  dbf::WorkArea* area = dbf::areaOf("FIXTAGS");
  bool ok = true;
  for (std::size_t i = 0; i < tagKeys.size(); ++i) ok = area->createTag("T" + std::to_string(i + 1), tagKeys[i]) && ok;
  dbf::closeArea(area->number());
  return ok;
}

// The values of one field of every record, in natural order.
inline std::vector<base::Value> column(const std::string& path, const std::string& name) {
  std::vector<base::Value> values;
  if (!dbf::useTable(path, dbf::UseOptions{"LEIDA", true})) {
    ADD_FAILURE() << "cannot open " << path;
    return values;
  }
  dbf::WorkArea* area = dbf::areaOf("LEIDA");
  (void)area->setOrderNumber(0);
  for (area->goTop(); !area->eof(); area->skip()) {
    base::Value v;
    if (!area->fieldGet(name, v)) ADD_FAILURE() << path << ": no field " << name;
    values.push_back(v);
  }
  dbf::closeArea(area->number());
  return values;
}

inline std::vector<std::string> texts(const std::string& path, const std::string& name) {
  std::vector<std::string> out;
  for (const base::Value& v : column(path, name)) out.push_back(v.textOr("?"));
  return out;
}
inline std::vector<double> numbers(const std::string& path, const std::string& name) {
  std::vector<double> out;
  for (const base::Value& v : column(path, name)) out.push_back(v.numberOr(-999));
  return out;
}
inline std::vector<base::Date> dates(const std::string& path, const std::string& name) {
  std::vector<base::Date> out;
  for (const base::Value& v : column(path, name)) out.push_back(v.dateOr(base::Date{}));
  return out;
}
inline std::vector<bool> logicals(const std::string& path, const std::string& name) {
  std::vector<bool> out;
  for (const base::Value& v : column(path, name)) out.push_back(v.logicalOr(false));
  return out;
}

}  // namespace update2011::testing
