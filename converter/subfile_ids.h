// The subfile ids that name the dumps, and the pairs of a heading dump with
// the index dump that points into it. A heading dump is read only when its
// index dump is given too; the index dump then looks its headings up in that
// heading dump's list.
#pragma once

namespace glossmill {

inline constexpr int kBodyId = 0x00;
inline constexpr int kCrossIndexId = 0x81;

struct DumpPair {
  int headingId;
  int indexId;
};

inline constexpr DumpPair kDumpPairs[] = {
    {0x04, 0x90},  // a word index
    {0x05, 0x91},  // a word index
    {0x0A, kCrossIndexId},
};

// The index dump that heading dump `headingId` belongs with, or -1 when the
// id is no heading dump's.
constexpr int IndexPartnerOf(int headingId) {
  for (const DumpPair& pair : kDumpPairs) {
    if (pair.headingId == headingId) return pair.indexId;
  }
  return -1;
}

// The heading dump that index dump `indexId` points into, or -1 when the
// id is no index dump's.
constexpr int HeadingPartnerOf(int indexId) {
  for (const DumpPair& pair : kDumpPairs) {
    if (pair.indexId == indexId) return pair.headingId;
  }
  return -1;
}

}  // namespace glossmill
