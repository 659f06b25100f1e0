// The index table page of any bytes, the check of each area against a file
// of any length and the plan of the dumps: the table has the entries its
// count says or is refused; an area passes the check only when it lies in
// the file; the plan holds each wanted id once, from its first entry, in
// ascending order, and notes every other entry of that id with other pages.
//
// Input: the page's bytes (cut or padded with zeros to 2048), then eight
// bytes of the file's length in pages, big-endian.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <string>
#include <vector>

#include "bookdump/dump_plan.h"
#include "bookdump/index_table.h"

using namespace bookdump;

namespace {

bool IsConverterArea(uint8_t id) {
  return std::find(std::begin(kConverterAreas), std::end(kConverterAreas), id) !=
         std::end(kConverterAreas);
}

void CheckPlan(const std::vector<IndexEntry>& table, bool all) {
  std::vector<std::string> notes;
  const std::vector<IndexEntry> plan = PlanDumps(table, all, notes);
  size_t expectedNotes = 0;
  for (size_t i = 0; i < table.size(); ++i) {
    const IndexEntry& entry = table[i];
    if (!all && !IsConverterArea(entry.id)) continue;
    const auto first = std::find_if(table.begin(), table.end(),
                                    [&](const IndexEntry& e) { return e.id == entry.id; });
    if (first != table.begin() + static_cast<std::ptrdiff_t>(i)) {
      if (!(*first == entry)) ++expectedNotes;
      continue;
    }
    if (std::count(plan.begin(), plan.end(), entry) != 1) std::abort();
  }
  if (notes.size() != expectedNotes) std::abort();
  for (size_t i = 0; i < plan.size(); ++i) {
    if (i > 0 && plan[i - 1].id >= plan[i].id) std::abort();
    if (!all && !IsConverterArea(plan[i].id)) std::abort();
    if (std::find(table.begin(), table.end(), plan[i]) == table.end()) std::abort();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::vector<uint8_t> page(kPageSize, 0);
  std::copy_n(data, std::min(size, kPageSize), page.begin());
  uint64_t filePages = 0;
  for (size_t i = kPageSize; i < kPageSize + 8 && i < size; ++i)
    filePages = (filePages << 8) | data[i];

  std::vector<IndexEntry> table{{1, 2, 3}};  // stale entries must go
  std::string error;
  if (!ReadIndexTable(page, table, error)) {
    if (page[1] <= 127 || !table.empty() || error.empty()) std::abort();
    return 0;
  }
  if (table.size() != page[1]) std::abort();

  for (const IndexEntry& entry : table) {
    error.clear();
    const bool inFile = CheckArea(entry, filePages, error);
    const bool expected =
        entry.pageCount == 0 ||
        (entry.startPage != 0 && uint64_t{entry.startPage} + entry.pageCount - 1 <= filePages);
    if (inFile != expected || (!inFile && error.empty())) std::abort();
  }
  CheckPlan(table, false);
  CheckPlan(table, true);

  // Any other size is refused whole.
  if (size != kPageSize && (ReadIndexTable({data, size}, table, error) || !table.empty())) {
    std::abort();
  }
  return 0;
}
