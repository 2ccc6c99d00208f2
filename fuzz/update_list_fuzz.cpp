// update.ini as an update brings it: read in pieces of at most 252
// characters, each an entry "name,folder" or ignored.
#include <cstdint>
#include <string>
#include <vector>

#include "base/codepage.h"
#include "common/text_lines.h"
#include "device_text.h"
#include "fuzz_check.h"
#include "supervision/update_list.h"

namespace {

bool IsTrimmed(const std::u16string& text) { return Trimmed(text) == text; }

void CheckEntry(const std::u16string& piece) {
  const auto entry = ParseUpdateListLine(piece);
  FUZZ_CHECK(entry.has_value() == (piece.find(u',') != std::u16string::npos));
  if (!entry) return;
  FUZZ_CHECK(entry->name.find(u',') == std::u16string::npos);
  FUZZ_CHECK(IsTrimmed(entry->name) && IsTrimmed(entry->folder));
  // An entry written out again reads as the same entry.
  const auto again = ParseUpdateListLine(entry->name + u", " + entry->folder + u"\n");
  FUZZ_CHECK(again && again->name == entry->name && again->folder == entry->folder);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const TextStream file(DeviceTextOf(std::string(data, data + size)));
  std::vector<std::u16string> pieces;
  ForEachTextLineIn(file.get(), [&](std::u16string_view line) { pieces.emplace_back(line); });
  FUZZ_CHECK(pieces == ExpectedPieces(kp::text::from_codepage(file.text()), kTextLinePiece));
  for (const auto& piece : pieces) CheckEntry(piece);
  return 0;
}
