#include "base/byte_order.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(ByteOrderTest, ReadsAndWritesTheLowByteFirst) {
  const struct {
    std::uint64_t value;
    int size;
    const char* bytes;
  } cases[] = {
      {0x1A, 1, "\x1A"},
      {0x0208, 2, "\x08\x02"},
      {0x12345678, 4, "\x78\x56\x34\x12"},
      {0xFFFFFFFF, 4, "\xFF\xFF\xFF\xFF"},
      {0x0102030405060708ull, 8, "\x08\x07\x06\x05\x04\x03\x02\x01"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.size);
    const std::string bytes(c.bytes, static_cast<std::size_t>(c.size));
    EXPECT_EQ(base::readLittleEndian("ab" + bytes, 2, c.size), c.value);
    std::string appended = "x";
    base::appendLittleEndian(appended, c.value, c.size);
    EXPECT_EQ(appended, "x" + bytes);
    std::string written(static_cast<std::size_t>(c.size) + 2, '.');
    base::writeLittleEndian(written, 1, c.value, c.size);
    EXPECT_EQ(written, "." + bytes + ".");
  }
}

TEST(ByteOrderTest, SignedIntegersInTwosComplement) {
  std::string bytes;
  base::appendInt32(bytes, -2);
  EXPECT_EQ(bytes, std::string("\xFE\xFF\xFF\xFF", 4));
  EXPECT_EQ(base::readInt32(bytes, 0), -2);
  base::writeInt32(bytes, 0, 2147483647);
  EXPECT_EQ(bytes, std::string("\xFF\xFF\xFF\x7F", 4));
  EXPECT_EQ(base::readInt32(bytes, 0), 2147483647);
}

}  // namespace
