#include "converter/index/key_table.h"

#include <gtest/gtest.h>

#include <random>

#include "converter/index/text_helpers.h"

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
  table.AddKey(record.wordKeys, "\x82\xb3\x82\xad\x82\xe7");
  table.AddKey(record.wordKeys, "sakura");
  table.AddKey(record.wordKeys, "\x82\xb3\x82\xad\x82\xe7");
  EXPECT_EQ(record.wordKeys, "\x82\xb3\x82\xad\x82\xe7;sakura");
  EXPECT_EQ(record.headings, "");
}

TEST(KeyTableTest, LongListsAnswerAsTheScanWould) {
  // Lists are indexed from 8 bytes on here, so nearly every addition goes
  // through the index; the plain scan is the reference. The pieces include
  // ';' inside items, lead bytes that swallow a ';', and empty items.
  const std::string_view pieces[] = {"", ";", "a", "b", "ab", "a;b", ";;",
                                     "\x81", "\x81;", "x\x81", "\x82\xa0", "\x95\x5c"};
  std::mt19937 random(99);
  for (int round = 0; round < 300; ++round) {
    KeyTable table(8);
    KeyRecord& record = table.KeyRecordFor(1);
    std::string reference;
    int additions = 1 + static_cast<int>(random() % 120);
    for (int i = 0; i < additions; ++i) {
      std::string item;
      int parts = static_cast<int>(random() % 3);
      for (int k = 0; k < parts; ++k) item += pieces[random() % std::size(pieces)];
      AppendUnique(item, reference);
      table.AddKey(record.headings, item);
      ASSERT_EQ(record.headings, reference) << "round " << round << " addition " << i;
    }
  }
}

TEST(KeyTableTest, ManyKeysForOneEntryStayFast) {
  // 200,000 distinct keys for one entry: a scan per addition would compare
  // some 10^11 bytes.
  KeyTable table;
  KeyRecord& record = table.KeyRecordFor(1);
  for (int i = 0; i < 200000; ++i) table.AddKey(record.wordKeys, "k" + std::to_string(i));
  table.AddKey(record.wordKeys, "k77");
  EXPECT_EQ(record.wordKeys.size(), 1488889u);  // k0;k1;...;k199999, k77 once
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
