// Which subbook and which of its areas a run dumps: pure rules over the
// catalog's list and the subbook's index table.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "bookdump/epwing_book.h"
#include "bookdump/index_table.h"

namespace bookdump {

// The areas glossmill reads: body text, the heading areas and the indexes
// that refer to them.
inline constexpr uint8_t kConverterAreas[] = {0x00, 0x04, 0x05, 0x0A, 0x81, 0x90, 0x91};

// Picks the subbook that `choice` names: its number from 1 ("2"), or its
// folder name in any case ("EDICT"); an empty choice takes the only subbook.
// False with `error` set when the choice names none, or is empty while the
// book has several (or no) subbooks.
bool ChooseSubbook(const std::vector<SubbookInfo>& subbooks, const std::string& choice,
                   size_t& index, std::string& error);

// The areas to dump, in ascending order of id: those of kConverterAreas the
// table has, or with `all` every area of the table. An id the table lists
// twice is dumped once, from its first entry; the other entry is noted in
// `notes` unless it names the same pages.
std::vector<IndexEntry> PlanDumps(const std::vector<IndexEntry>& table, bool all,
                                  std::vector<std::string>& notes);

}  // namespace bookdump
