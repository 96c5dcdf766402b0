// The company code as company folders carry it: every blank written as "0".
#include <gtest/gtest.h>

#include "frame/folders.h"

namespace {

TEST(CompanyFolderCode, EachBlankIsWrittenAsZero) {
  const struct {
    const char* code;
    const char* folderCode;
  } rows[] = {
      {"01", "01"}, {" 2", "02"}, {"2 ", "20"}, {"A ", "A0"}, {"  ", "00"}, {"", ""}, {"AB", "AB"}, {" 1 ", "010"},
  };
  for (const auto& r : rows) EXPECT_EQ(frame::companyFolderCode(r.code), r.folderCode) << "[" << r.code << "]";
}

}  // namespace
