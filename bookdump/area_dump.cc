#include "bookdump/area_dump.h"

#include <algorithm>
#include <cstdio>
#include <future>

#include "bookdump/index_page.h"
#include "bookdump/text_dump.h"
#include "bookdump/text_line.h"

namespace bookdump {
namespace {

// Pages read at a time: big enough for few reads, small enough for progress
// and for memory.
constexpr uint32_t kPagesAtATime = 256;
// Lines are handed to the sink in pieces of about this size.
constexpr size_t kSinkPiece = 1 << 20;
constexpr size_t kRawBytesPerLine = 32;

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

// Hands the lines written so far to the sink: those of `out` (the first
// line, index and raw lines), then the text dumper's.
bool Flush(const LineSink& sink, std::string& out, TextDumper& text, std::string& error) {
  if (!out.empty()) {
    if (!sink(out, error)) return false;
    out.clear();
  }
  if (!text.output().empty()) {
    if (!sink(text.output(), error)) return false;
    text.ClearOutput();
  }
  return true;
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

  // The next piece is read on a thread of its own while this one is
  // written: reading a compressed book costs about as much as writing its
  // dump. Only one read is under way at a time.
  struct Piece {
    std::vector<uint8_t> bytes;
    std::string error;
    bool ok = false;
  };
  auto readPiece = [&source, &area](uint32_t done) {
    Piece piece;
    const uint32_t count = std::min(kPagesAtATime, area.pageCount - done);
    piece.bytes.resize(size_t{count} * kPageSize);
    piece.ok = source(area.startPage + done, count, piece.bytes.data(), piece.error);
    return piece;
  };
  std::future<Piece> next;
  if (area.pageCount > 0) next = std::async(std::launch::async, readPiece, 0);

  uint32_t done = 0;
  while (done < area.pageCount) {
    Piece piece = next.get();
    if (!piece.ok) {
      result.error = piece.error;
      return result;
    }
    const uint32_t first = area.startPage + done;
    const uint32_t count = static_cast<uint32_t>(piece.bytes.size() / kPageSize);
    done += count;
    if (cancelled && cancelled()) {
      result.error = "cancelled";
      return result;
    }
    if (done < area.pageCount) next = std::async(std::launch::async, readPiece, done);

    for (uint32_t i = 0; i < count; ++i) {
      const uint8_t* page = piece.bytes.data() + size_t{i} * kPageSize;
      switch (kind) {
        case AreaKind::kText:
          text.Feed({page, kPageSize});
          break;
        case AreaKind::kIndex: {
          std::string error;
          if (!DumpIndexPage({page, kPageSize}, first + i, GroupStyleOf(area.id), out, error)) {
            result.warnings.push_back("block " + FormatPosition(first + i, 0) + ": " + error);
          }
          break;
        }
        case AreaKind::kRaw:
          AppendRawLines(page, kPageSize, first + i, out);
          break;
      }
    }
    // The future's destructor waits for a read under way when this returns.
    if (out.size() >= kSinkPiece || text.output().size() >= kSinkPiece) {
      if (!Flush(sink, out, text, result.error)) return result;
    }
    if (progress) progress(done);
  }
  if (kind == AreaKind::kText) {
    text.Finish();
    for (const TextProblem& problem : text.problems()) {
      result.warnings.push_back(FormatPosition(area.startPage, problem.at) + ": " + problem.what);
    }
  }
  if (!Flush(sink, out, text, result.error)) return result;
  result.ok = true;
  return result;
}

}  // namespace bookdump
