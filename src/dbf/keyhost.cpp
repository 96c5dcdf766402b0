// The expression host of index keys (contract in keyhost.h).
#include "dbf/keyhost.h"

#include <atomic>

#include "base/text.h"
#include "dbf/table.h"
#include "os/winpath.h"

namespace dbf {

namespace {

// Far above the work areas' generations (areahost.h), which count from zero.
std::atomic<std::uint64_t> nextHostGeneration{std::uint64_t{1} << 62};

}  // namespace

// The alias is put in upper case once, since findField compares against it. Relaxed ordering is
// enough for the counter: hosts need distinct numbers, not synchronization of other data.
RecordKeyHost::RecordKeyHost(Table& table)
    : table_(table),
      ownAlias_(base::upper(os::withoutExtensionView(os::fileNameOf(table.path())))),
      generation_(nextHostGeneration.fetch_add(1, std::memory_order_relaxed)) {}

expr::FieldRef RecordKeyHost::findField(std::string_view alias, std::string_view name) {
  // An alias matches in any case of letters; an empty one means this table.
  if (!alias.empty() && base::upper(alias) != ownAlias_) return {};
  const int index = table_.fieldIndex(name);
  return index < 0 ? expr::FieldRef{} : expr::FieldRef{0, index};
}

void RecordKeyHost::readField(expr::FieldRef ref, base::Value& out) {
  // Before setRecord supplies an image there is nothing to decode, so the result is an empty
  // value.
  if (ref.index < 0 || ref.index >= table_.fieldCount() || image_.empty()) {
    out = base::Value();
    return;
  }
  table_.fieldValueIn(image_, ref.index, out);
}

char RecordKeyHost::fieldType(expr::FieldRef ref) {
  return ref.index >= 0 && ref.index < table_.fieldCount() ? table_.field(ref.index).type : 'U';
}

// The emptiness test must come first, because the flag is the image's first byte.
bool RecordKeyHost::deleted() { return !image_.empty() && image_[0] == kRecordDeleted; }

double RecordKeyHost::recCount() { return table_.recordCount(); }

}  // namespace dbf
