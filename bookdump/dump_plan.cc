/*
 * Picks the subbook a run dumps and the areas it dumps of it. ChooseSubbook maps the user's choice
 * to an index into the catalog's list. PlanDumps filters the index table to the wanted ids, keeps
 * the first entry of each id and orders the result by id. Neither touches the book; both work on
 * lists already read.
 */
#include "bookdump/dump_plan.h"

#include <algorithm>
#include <cstdio>
#include <strings.h>

namespace bookdump {

bool ChooseSubbook(const std::vector<SubbookInfo>& subbooks, const std::string& choice,
                   size_t& index, std::string& error) {
  if (choice.empty()) {
    if (subbooks.size() == 1) {
      index = 0;
      return true;
    }
    error = subbooks.empty() ? "the book has no subbooks"
                             : "the book has " + std::to_string(subbooks.size()) +
                                   " subbooks; choose one with --subbook N or --subbook NAME";
    return false;
  }
  // Only all-digit choices of at most three digits are read as numbers, which keeps stoul within
  // range. With three subbooks "2" gives index 1, while "0" or "7" falls through and is tried as a
  // folder name.
  if (std::all_of(choice.begin(), choice.end(), [](char c) { return c >= '0' && c <= '9'; }) &&
      choice.size() <= 3) {
    const size_t number = std::stoul(choice);
    if (number >= 1 && number <= subbooks.size()) {
      index = number - 1;
      return true;
    }
  }
  for (size_t i = 0; i < subbooks.size(); ++i) {
    // strcasecmp compares without regard to ASCII case, so "edict" finds the folder EDICT.
    if (strcasecmp(subbooks[i].directory.c_str(), choice.c_str()) == 0) {
      index = i;
      return true;
    }
  }
  error = "the book has no subbook \"" + choice + "\" (it has " + std::to_string(subbooks.size()) +
          "; bookdump --list shows them)";
  return false;
}

std::vector<IndexEntry> PlanDumps(const std::vector<IndexEntry>& table, bool all,
                                  std::vector<std::string>& notes) {
  std::vector<IndexEntry> plan;
  for (const IndexEntry& entry : table) {
    const bool wanted = all || std::find(std::begin(kConverterAreas), std::end(kConverterAreas),
                                         entry.id) != std::end(kConverterAreas);
    if (!wanted) continue;
    auto same = std::find_if(plan.begin(), plan.end(),
                             [&](const IndexEntry& e) { return e.id == entry.id; });
    if (same == plan.end()) {
      plan.push_back(entry);
    } else if (!(*same == entry)) {
      char text[160];
      std::snprintf(text, sizeof text,
                    "the index table lists area %02X twice; pages %u-%u are dumped, the second "
                    "entry's pages %u-%u are not",
                    entry.id, same->startPage, same->startPage + same->pageCount - 1,
                    entry.startPage, entry.startPage + entry.pageCount - 1);
      notes.push_back(text);
    }
  }
  std::stable_sort(plan.begin(), plan.end(),
                   [](const IndexEntry& a, const IndexEntry& b) { return a.id < b.id; });
  return plan;
}

}  // namespace bookdump
