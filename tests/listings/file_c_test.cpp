// The listing's file object: numbers written in 12 bytes and read back with their sign and decimals.
#include <gtest/gtest.h>

#include <filesystem>

#include "fixtures/tables.h"
#include "listings/file_c.h"

namespace {

struct NumberRow {
  double value;
  std::vector<int> parts;  // the three 32-bit integers
};

TEST(TFileC, NumbersKeepSignAndThousandths) {
  const NumberRow rows[] = {
      {12.5, {0, 12, 500}},
      {-0.25, {0, 0, -250}},
      {0, {0, 0, 0}},
      {-3000000000.125, {-1, -852516352, -125}},
      {2147483648.0, {1, 0, 0}},
      {1.0005, {0, 1, 1}},
      {-7.9999, {0, -8, 0}},
  };
  for (const NumberRow& r : rows) {
    const std::string bytes = listings::encodeNumber(r.value);
    ASSERT_EQ(bytes.size(), 12u);
    for (int i = 0; i < 3; ++i) {
      std::int32_t part = 0;
      for (int b = 0; b < 4; ++b) part |= static_cast<std::int32_t>(static_cast<unsigned char>(bytes[i * 4 + b])) << (8 * b);
      EXPECT_EQ(part, r.parts[i]) << r.value << " part " << i;
    }
  }
}

TEST(TFileC, WriteReadRoundTrip) {
  fixtures::TempFolder dir;
  const std::string name = dir.file("sub.lst");
  const double values[] = {0, 1, -1, 12.345, -12.345, 65535.5, -2147483649.75, 987654321.001};
  {
    listings::TFileC f = listings::TFileC::New(name);
    ASSERT_TRUE(f.lOpen());
    for (double v : values) EXPECT_EQ(f.nWrite(base::Value(v)), 12u);
    EXPECT_EQ(f.nWrite(base::Value("abc")), 3u);
    EXPECT_EQ(f.nWrite(base::Value(true)), 1u);
    EXPECT_TRUE(f.Close());
  }
  listings::TFileC f = listings::TFileC::New(name, false);
  ASSERT_TRUE(f.lOpen());
  for (double v : values) {
    auto back = f.nReadNumber();
    ASSERT_TRUE(back.has_value());
    EXPECT_DOUBLE_EQ(*back, v);
  }
  EXPECT_EQ(f.nRead(4), "abcT");
  EXPECT_FALSE(f.nReadNumber().has_value());
}

TEST(TFileC, TemporaryFileIsNewAndRemovable) {
  fixtures::TempFolder dir;
  listings::TFileC a = listings::TFileC::New(dir.file("x"), true, listings::TFileC::kTemporary, "lst");
  listings::TFileC b = listings::TFileC::New(dir.file("x"), true, listings::TFileC::kTemporary, "lst");
  ASSERT_TRUE(a.lOpen());
  ASSERT_TRUE(b.lOpen());
  EXPECT_NE(a.cFileName(), b.cFileName());
  EXPECT_EQ(a.cFileTitle().substr(0, 3), "lst");
  EXPECT_TRUE(a.Remove());
  EXPECT_FALSE(std::filesystem::exists(a.cFileName()));
}

}  // namespace
