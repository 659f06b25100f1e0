#include "bookdump/area_dump.h"

#include <algorithm>
#include <cstdio>

#include "bookdump/index_page.h"
#include "bookdump/text_dump.h"
#include "bookdump/text_line.h"

namespace bookdump {
namespace {

// Pages read at a time: big enough for few reads, small enough for progress
// and for memory.
constexpr uint32_t kPagesAtATime = 64;
// Lines are handed to the sink in pieces of about this size.
constexpr size_t kSinkPiece = 1 << 20;
constexpr size_t kRawBytesPerLine = 32;

std::string PositionText(uint32_t block, uint64_t offset) { return FormatPosition(block, offset); }

std::string FirstLine(const IndexEntry& area) {
  char text[64];
  const uint32_t last = area.pageCount == 0 ? area.startPage : area.startPage + area.pageCount - 1;
  std::snprintf(text, sizeof text, "[ID=%02X:%08X-%08X]\r\n", area.id, area.startPage, last);
  return text;
}

void AppendRawLines(const uint8_t* bytes, size_t length, uint32_t block, std::string& out) {
  for (size_t at = 0; at < length; at += kRawBytesPerLine) {
    AppendPosition(block, at, out);
    const size_t end = std::min(length, at + kRawBytesPerLine);
    for (size_t i = at; i + 1 < end; i += 2) {
      AppendToken(static_cast<uint16_t>((bytes[i] << 8) | bytes[i + 1]), out);
    }
    out += "\r\n";
  }
}

}  // namespace

AreaKind AreaKindOf(uint8_t id) {
  if (id <= 0x1F) return AreaKind::kText;
  if (id >= 0x70 && id <= 0xAF) return AreaKind::kIndex;
  return AreaKind::kRaw;
}

std::string DumpFileName(uint8_t id) {
  char text[16];
  std::snprintf(text, sizeof text, "%02X.txt", id);
  return text;
}

AreaDumpResult DumpArea(const IndexEntry& area, const PageSource& source, const LineSink& sink,
                        const std::function<void(uint32_t pagesDone)>& progress,
                        const std::function<bool()>& cancelled) {
  AreaDumpResult result;
  const AreaKind kind = AreaKindOf(area.id);
  std::string out = FirstLine(area);
  TextDumper text(area.startPage);
  std::vector<uint8_t> buffer;
  uint32_t done = 0;
  while (done < area.pageCount) {
    if (cancelled && cancelled()) {
      result.error = "cancelled";
      return result;
    }
    const uint32_t count = std::min(kPagesAtATime, area.pageCount - done);
    const uint32_t first = area.startPage + done;
    buffer.resize(size_t{count} * kPageSize);
    if (!source(first, count, buffer.data(), result.error)) return result;

    for (uint32_t i = 0; i < count; ++i) {
      const uint8_t* page = buffer.data() + size_t{i} * kPageSize;
      switch (kind) {
        case AreaKind::kText:
          text.Feed({page, kPageSize});
          break;
        case AreaKind::kIndex: {
          std::string error;
          if (!DumpIndexPage({page, kPageSize}, first + i, GroupStyleOf(area.id), out, error)) {
            result.warnings.push_back("block " + PositionText(first + i, 0) + ": " + error);
          }
          break;
        }
        case AreaKind::kRaw:
          AppendRawLines(page, kPageSize, first + i, out);
          break;
      }
    }
    done += count;
    if (kind == AreaKind::kText) {
      out += text.output();
      text.ClearOutput();
    }
    if (out.size() >= kSinkPiece) {
      if (!sink(out, result.error)) return result;
      out.clear();
    }
    if (progress) progress(done);
  }
  if (kind == AreaKind::kText) {
    text.Finish();
    out += text.output();
    for (const TextProblem& problem : text.problems()) {
      result.warnings.push_back(PositionText(area.startPage, problem.at) + ": " + problem.what);
    }
  }
  if (!sink(out, result.error)) return result;
  result.ok = true;
  return result;
}

}  // namespace bookdump
