// The overflow marker of numeric fields: a number too wide for its field is stored as a run of "*"
// filling the field, the form the table engines leave and the programs print, instead of a number
// that silently says something else.
#include <algorithm>
#include <cstring>

#include "dbf/table.h"

namespace dbf {

bool Table::setFieldOverflow(int index) {
  if (index < 0 || index >= fieldCount()) return fail(FailureKind::NoRecord, "no field " + std::to_string(index + 1));
  const Field& f = field(index);
  if (f.type != 'N' && f.type != 'F') return fail(FailureKind::DataType, "field " + f.name + " is not numeric");
  if (!checkWritable()) return false;
  markChanged();
  std::memset(record_.data() + f.offset, '*', static_cast<std::size_t>(f.length));
  return true;
}

bool Table::isFieldOverflow(int index) const {
  if (index < 0 || index >= fieldCount()) return false;
  const Field& f = field(index);
  if (f.type != 'N' && f.type != 'F') return false;
  const std::string_view bytes = fieldBytes(index);
  return !bytes.empty() && std::all_of(bytes.begin(), bytes.end(), [](char c) { return c == '*'; });
}

}  // namespace dbf
