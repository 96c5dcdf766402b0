// What the kill-at-every-write tests check of an index after the next open: every tag holds exactly
// the keys of the table's records (one pair of key and record number each, walked in order and each
// found again by a seek).
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <set>
#include <string>
#include <utility>

#include "dbf/cdx.h"
#include "dbf/table.h"
#include "dbf/tableindex.h"

namespace dbftest {

inline void expectTagsMatchRecords(dbf::Table& t, const std::string& where) {
  dbf::TableIndex& index = t.index();
  std::string image;
  std::string key;
  for (int order = 1; order <= index.tagCount(); ++order) {
    std::set<std::pair<std::string, std::uint32_t>> expected;
    for (std::uint32_t r = 1; r <= t.recordCount(); ++r) {
      EXPECT_TRUE(t.readRecordBytes(r, image));
      if (index.keyOf(order, image, r, key)) expected.insert({key, r});
    }
    auto cursor = index.cdx().cursor(order);
    EXPECT_TRUE(cursor.ok()) << where;
    if (!cursor.ok()) continue;
    std::set<std::pair<std::string, std::uint32_t>> walked;
    std::size_t steps = 0;
    for (auto state = cursor->first(); state == dbf::CursorState::Positioned && steps <= t.recordCount() + 1;
         state = cursor->next(), ++steps)
      walked.insert({std::string(cursor->key()), cursor->recno()});
    EXPECT_EQ(steps, expected.size()) << where << ", tag " << index.tag(order).info().name;
    EXPECT_EQ(walked, expected) << where << ", tag " << index.tag(order).info().name;
    for (const auto& [k, r] : expected) {
      EXPECT_TRUE(cursor->seek(k).found) << where << ": seek of record " << r;
      EXPECT_EQ(cursor->gotoEntry(k, r), dbf::CursorState::Positioned) << where << ": record " << r;
    }
  }
}

}  // namespace dbftest
