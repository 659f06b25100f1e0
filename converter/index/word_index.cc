/*
 * Streams a word index dump in batches through BatchesAhead and, for each key, adds it to its
 * record's word keys and adds the heading found from the shared cursor to that record's headings.
 * ReadBatch parses entry lines into a batch. The fill lambda clears the batch, fills it and
 * resolves it against the entries and headings. ApplyInOrder then hands each item with its record
 * to the callback, and any status other than kSuccess stops the read.
 */
#include "converter/index/word_index.h"

#include <string>

#include "converter/batches_ahead.h"
#include "converter/index/index_batch.h"
#include "converter/index/index_line.h"
#include "converter/index/index_pages.h"

namespace glossmill {

namespace {

// Parses lines into `batch` until it is full, a line ends the reader, or the
// dump ends. Returns false at the end of the dump.
bool ReadBatch(IndexPages& pages, std::string& key, IndexBatch& batch) {
  std::string_view line;
  while (!batch.full()) {
    if (!pages.NextEntryLine(line)) return false;
    if (pages.grouped()) {
      if (line.starts_with("80:")) continue;  // a group's own line
      // In grouped pages the three-byte '00:' or 'C0:' prefix is cut, so the rest parses like an
      // ungrouped entry line.
      if (line.starts_with("00:") || line.starts_with("C0:")) {
        line.remove_prefix(3);
      }
    }
    const EntryLine entry = ReadEntryLine(line, key);
    // A line the batch declines closes this batch, but true is still returned; the fill lambda
    // learns whether reading is over from ended().
    if (!batch.AddEntryLine(pages.row(), entry, key)) return true;
  }
  return true;
}

}  // namespace

ExitStatus ReadWordIndex(LineReader& dump, int id, IndexTables tables,
                         size_t& headingCursor, Console& console) {
  HeadingList& headings = tables.headings;
  IndexPages pages(dump);
  std::string key;
  auto fill = [&](IndexBatch& batch) {
    batch.Clear();
    const bool more = ReadBatch(pages, key, batch);
    batch.Resolve(tables.entries, headings);
    // Another batch is read only when the dump has lines left and this batch did not end the
    // reading.
    return more && !batch.ended();
  };
  BatchesAhead<IndexBatch, decltype(fill)> ahead(fill);
  while (IndexBatch* batch = ahead.Next()) {
    batch->Touch(tables.keys, headings, &KeyRecord::wordKeys);
    ExitStatus status = batch->ApplyInOrder(
        tables.keys, console, id,
        [&](const IndexItem& item, std::string_view itemKey, KeyRecord& record) {
          tables.keys.AddKey(record.wordKeys, itemKey);
          // Without a heading list only the word key is recorded and the cursor stays where it is.
          if (headings.empty()) return;
          if (auto found = FindHeadingIn(headings, item.heading, item.bounds,
                                         headingCursor)) {
            tables.keys.AddKey(record.headings, headings.text(*found));
          }
        });
    if (status != kSuccess) return status;
  }
  headings.Release();
  return kSuccess;
}

}  // namespace glossmill
