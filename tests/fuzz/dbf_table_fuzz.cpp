// libFuzzer target of the table reader: the header and field descriptors, every record and field,
// memo blocks, and a few writes on what opened.
//
// Input: two bytes giving the length n of the table part (little-endian), n bytes of .dbf, and the
// rest as the .fpt. The reader is driven twice: on the bytes in memory (readTableLayout, decodeField)
// and through Table::open on files holding them.
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <string_view>

#include "base/value.h"
#include "dbf/dbfheader.h"
#include "dbf/fieldcodec.h"
#include "dbf/table.h"
#include "fuzz_support.h"

namespace {

void readInMemory(std::string_view table) {
  std::string fatal;
  const auto layout = dbf::readTableLayout(table, static_cast<std::int64_t>(table.size()), &fatal);
  if (!layout) return;
  base::Value v;
  for (std::uint32_t r = 0; r < layout->usableRecords; ++r) {
    const std::int64_t at = layout->header.headerLength + static_cast<std::int64_t>(r) * layout->header.recordLength;
    if (at + layout->header.recordLength > static_cast<std::int64_t>(table.size())) break;
    for (const dbf::Field& f : layout->fields) {
      dbf::decodeField(f, table.data() + at + f.offset, v);
    }
  }
}

void readThroughTheEngine(const std::string& dbfPath) {
  std::unique_ptr<dbf::Table> t = dbf::Table::open(dbfPath, dbf::OpenOptions{true, false});
  if (!t) return;
  base::Value v;
  const std::uint32_t count = t->recordCount();
  for (std::uint32_t r = 1; r <= count; ++r) {
    if (!t->go(r)) break;
    for (int i = 0; i < t->fieldCount(); ++i) t->fieldValue(i, v);
  }
  // A few writes on small tables: rewrite each field with its own value, append, pack.
  if (count > 64) return;
  if (t->go(1)) {
    for (int i = 0; i < t->fieldCount(); ++i) {
      t->fieldValue(i, v);
      (void)t->setFieldValue(i, v);
    }
    (void)t->setDeleted(true);
  }
  if (t->appendBlank()) {
    for (int i = 0; i < t->fieldCount(); ++i) {
      if (t->field(i).isMemo()) (void)t->setFieldValue(i, base::Value(std::string(100, 'm')));
    }
  }
  (void)t->pack();
  (void)t->close();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2) return 0;
  const std::size_t tableLength = std::min<std::size_t>(data[0] | (data[1] << 8), size - 2);
  const std::string_view table(reinterpret_cast<const char*>(data) + 2, tableLength);
  const std::string_view memo(reinterpret_cast<const char*>(data) + 2 + tableLength, size - 2 - tableLength);

  readInMemory(table);

  const std::string dbfPath = fuzz::workFolder() + "/t.dbf";
  fuzz::writeFile(dbfPath, table);
  fuzz::writeFile(fuzz::workFolder() + "/t.fpt", memo);
  std::remove((fuzz::workFolder() + "/t.cdx").c_str());  // no index left over from an earlier input
  readThroughTheEngine(dbfPath);
  return 0;
}
