// libFuzzer target of the compound index reader: the tag directory, every tag's tree walked both
// ways, seeks, key counts, the structural check, and key changes on what opened.
//
// Input: the bytes of a .cdx file, opened as an image in memory.
#include <algorithm>
#include <cstdint>
#include <string>

#include "dbf/cdx.h"
#include "fuzz_support.h"

namespace {

// A key of the tag's type and length, its bytes all fill.
std::string keyFor(const dbf::TagInfo& tag, char fill) {
  switch (tag.keyType) {
    case dbf::KeyType::Numeric:
    case dbf::KeyType::Date: return std::string(8, fill);
    case dbf::KeyType::Logical: return std::string(1, fill);
    default: return std::string(static_cast<std::size_t>(std::clamp(tag.keyLength, 1, dbf::kMaxKeyLength)), fill);
  }
}

void walk(dbf::CdxCursor& cursor) {
  int steps = 0;
  for (dbf::CursorState s = cursor.first(); s == dbf::CursorState::Positioned && steps < 2000; s = cursor.next())
    ++steps;
  steps = 0;
  for (dbf::CursorState s = cursor.last(); s == dbf::CursorState::Positioned && steps < 2000; s = cursor.prev())
    ++steps;
}

void readTag(dbf::CdxIndex& index, const dbf::TagInfo& tag) {
  dbf::CdxResult<dbf::CdxCursor> cursor = index.cursor(tag.order);
  if (!cursor) return;
  walk(*cursor);
  (void)cursor->keyCount();
  (void)cursor->gotoKeyNo(3);
  (void)cursor->keyNo();
  (void)cursor->seek(keyFor(tag, 'M'));
  (void)cursor->seek("A", dbf::SeekOptions{true, false});
  (void)cursor->seek(keyFor(tag, '\0'), dbf::SeekOptions{false, true});
  (void)cursor->gotoEntry(keyFor(tag, ' '), 1);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string image(fuzz::bytesOf(data, size));
  (void)dbf::CdxIndex::readTagDirectoryImage(image);
  dbf::CdxResult<dbf::CdxIndex> index = dbf::CdxIndex::openImage(image, false);
  if (!index) return 0;
  const std::vector<dbf::TagInfo> tags = index->tags();
  const std::size_t count = std::min<std::size_t>(tags.size(), 8);
  for (std::size_t i = 0; i < count; ++i) readTag(*index, tags[i]);
  (void)index->orderOf("NOMBRE");
  (void)index->check();

  // Changes: a key inserted and deleted again in each tag, then everything walked once more.
  for (std::size_t i = 0; i < count; ++i) {
    const std::string key = keyFor(tags[i], 'K');
    (void)index->insertKey(tags[i].order, key, 7);
    (void)index->insertKey(tags[i].order, keyFor(tags[i], 'B'), 1);
    (void)index->deleteKey(tags[i].order, key, 7);
  }
  (void)index->flush();
  for (std::size_t i = 0; i < count; ++i) readTag(*index, tags[i]);
  (void)index->close();
  return 0;
}
