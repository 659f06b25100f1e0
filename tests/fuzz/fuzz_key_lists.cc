// Key lists: adding through the key table (which indexes long lists) must
// give byte for byte the list that the plain scan of AppendUnique gives. The
// input's NUL bytes separate the items.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "converter/index/key_table.h"
#include "converter/index/text_helpers.h"

using namespace glossmill;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  KeyTable table(8);  // lists are indexed almost at once
  KeyRecord& record = table.KeyRecordFor(1);
  std::string reference;
  std::string_view input(reinterpret_cast<const char*>(data), size);
  size_t start = 0;
  while (start <= input.size()) {
    size_t end = input.find('\0', start);
    if (end == std::string_view::npos) end = input.size();
    std::string_view item = input.substr(start, end - start);
    AppendUnique(item, reference);
    table.AddKey(record.crossKeys, item);
    if (record.crossKeys != reference) std::abort();
    start = end + 1;
  }
  return 0;
}
