// A table worked on exclusively, closed and opened again time after time (as a company's
// conversion does) while its descriptors are kept between the close and the open: the files come
// out byte for byte as without keeping, and the reopenings open nothing.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "base/value.h"
#include "dbf/table.h"
#include "fixtures/tables.h"
#include "fresh_engine.h"
#include "os/kept_descriptors.h"
#include "os/syscall.h"

namespace kept_reopen_test {

using base::Value;

class KeptReopenTest : public dbftest::FreshEngineTest {};

std::unique_ptr<dbf::Table> openAlone(const std::string& path) {
  dbf::OpenOptions options;
  options.exclusive = true;
  return dbf::Table::open(path, options);
}

// The steps of a conversion on one table: filled, indexed, changed, packed and emptied, each step
// between an open and a close. Answers how many files were opened by the reopenings.
int workOnTable(const std::string& path) {
  EXPECT_TRUE(fixtures::makeTable(path, {{"cCodigo", 'C', 6, 0}, {"nImporte", 'N', 12, 2}, {"mNotas", 'M', 10, 0}}));
  os::countSyscalls();
  {
    auto t = openAlone(path);
    EXPECT_TRUE(t);
    if (!t) return -1;
    for (int i = 1; i <= 30; ++i) {
      EXPECT_TRUE(t->appendBlank());
      EXPECT_TRUE(t->setFieldValue(0, Value(" " + std::to_string(i))));
      EXPECT_TRUE(t->setFieldValue(1, Value(i * 1.25)));
      EXPECT_TRUE(t->setMemo(2, "nota de la línea " + std::to_string(i)));
      EXPECT_TRUE(t->storeRecord());
    }
    EXPECT_TRUE(t->close());
  }
  {
    auto t = openAlone(path);
    EXPECT_TRUE(t && t->createTag("cCodigo", "cCodigo"));
    EXPECT_TRUE(t && t->close());
  }
  {
    auto t = openAlone(path);
    EXPECT_TRUE(t);
    for (std::uint32_t r = 1; t && r <= 30; r += 3) {
      EXPECT_TRUE(t->go(r));
      EXPECT_TRUE(t->setDeleted(true));
      EXPECT_TRUE(t->storeRecord());
    }
    EXPECT_TRUE(t && t->close());
  }
  {
    auto t = openAlone(path);
    EXPECT_TRUE(t && t->pack());
    EXPECT_TRUE(t && t->close());
  }
  {
    auto t = openAlone(path);
    EXPECT_TRUE(t && t->reindex());
    EXPECT_TRUE(t && t->close());
  }
  const int opened = os::syscallCount(os::SyscallKind::Open);
  os::resetSyscalls();
  return opened;
}

TEST_F(KeptReopenTest, TheFilesComeOutTheSameAndTheReopeningsOpenNothing) {
  fixtures::TempFolder plain, kept;
  const int plainOpens = workOnTable(plain.file("Facturas.dbf"));
  int keptOpens = 0;
  {
    os::KeptDescriptors scope;
    keptOpens = workOnTable(kept.file("Facturas.dbf"));
    ASSERT_TRUE(scope.end());
  }
  for (const char* name : {"Facturas.dbf", "Facturas.fpt", "Facturas.cdx"}) {
    EXPECT_EQ(fixtures::readBytes(kept.file(name)), fixtures::readBytes(plain.file(name))) << name;
  }
  // Kept: only the first open of each file, and the files written anew (the packed table, the
  // rebuilt index), open anything.
  EXPECT_LT(keptOpens, plainOpens) << keptOpens << " opens kept, " << plainOpens << " without";
  EXPECT_EQ(os::KeptDescriptors::keptCount(), 0);
}

}  // namespace kept_reopen_test
