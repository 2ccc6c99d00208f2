// BarStateMessage as the bar receives it: a WM_COPYDATA any program may
// send to a window titled "Taskrail", of any size.
#include <cstdint>
#include <cstring>
#include <vector>

#include "bar/bar_state.h"
#include "fuzz_check.h"
#include "shell/bar_state_message.h"

namespace {

// The message as the shell sends it: two characters and their terminator.
BarState ReadAsSent(bool appInFront, bool sessionActive) {
  const std::u16string text = BarStateText(appInFront, sessionActive);
  WCHAR message[3] = {text[0], text[1], 0};
  COPYDATASTRUCT data{};
  data.cbData = sizeof message;
  data.lpData = message;
  return ParseBarState(&data);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  // The first byte picks the flags the shell sends, and whether the data
  // that follows goes without its pointer; the rest is the message's data,
  // in a block of exactly its size so that a read past it is a finding.
  const bool appInFront = data[0] & 1;
  const bool sessionActive = data[0] & 2;
  const BarState sent = ReadAsSent(appInFront, sessionActive);
  FUZZ_CHECK(sent.shellInFront == !appInFront && sent.sessionActive == sessionActive);

  std::vector<WCHAR> block((size - 1) / sizeof(WCHAR));
  if (!block.empty()) std::memcpy(block.data(), data + 1, block.size() * sizeof(WCHAR));
  COPYDATASTRUCT message{};
  message.cbData = static_cast<DWORD>(size - 1);  // odd sizes too
  message.lpData = (data[0] & 4) || block.empty() ? nullptr : block.data();
  const BarState state = ParseBarState(&message);
  const std::size_t chars = message.lpData ? block.size() : 0;
  auto at = [&](std::size_t i) { return i < chars ? block[i] : WCHAR{0}; };
  FUZZ_CHECK(state.shellInFront == (at(0) == u'0'));
  FUZZ_CHECK(state.sessionActive == (at(0) != 0 && at(1) == u'1' && at(2) == 0));
  FUZZ_CHECK(!ParseBarState(nullptr).shellInFront && !ParseBarState(nullptr).sessionActive);
  return 0;
}
