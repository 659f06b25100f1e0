#include "converter/index/key_table.h"

#include <gtest/gtest.h>

namespace glossmill {
namespace {

TEST(KeyTableTest, GrowsInStepsAndCreatesRecordsOnDemand) {
  KeyTable table;
  EXPECT_EQ(table.capacity(), 0u);
  EXPECT_EQ(table.Find(1), nullptr);
  KeyRecord& record = table.KeyRecordFor(10001);
  EXPECT_EQ(table.capacity(), 20000u);
  for (int32_t n : {1, 10000, 10002, 20000}) EXPECT_EQ(table.Find(n), nullptr);
  EXPECT_EQ(table.Find(10001), &record);
  EXPECT_EQ(&table.KeyRecordFor(10001), &record);
  EXPECT_EQ(table.Find(20001), nullptr);
  EXPECT_EQ(table.Find(0), nullptr);
  EXPECT_EQ(table.Find(-1), nullptr);
}

TEST(KeyTableTest, AddKeyKeepsListsFreeOfRepeats) {
  KeyTable table;
  KeyRecord& record = table.KeyRecordFor(3);
  AddKey(record.wordKeys, "\x82\xb3\x82\xad\x82\xe7");
  AddKey(record.wordKeys, "sakura");
  AddKey(record.wordKeys, "\x82\xb3\x82\xad\x82\xe7");
  EXPECT_EQ(record.wordKeys, "\x82\xb3\x82\xad\x82\xe7;sakura");
  EXPECT_EQ(record.headings, "");
}

TEST(HeadNumberOfTest, ReadsTheEntryTable) {
  EntryTable entries;
  entries.AddEntry(EntryKind::kHead, {1, 0});
  entries.AddEntry(EntryKind::kContinuation, {1, 0});
  EXPECT_EQ(HeadNumberOf(entries, 2), 1);
  EXPECT_EQ(HeadNumberOf(entries, 1), 1);
  EXPECT_EQ(HeadNumberOf(entries, 3), -1);
  EXPECT_EQ(HeadNumberOf(entries, -1), -1);
}

}  // namespace
}  // namespace glossmill
