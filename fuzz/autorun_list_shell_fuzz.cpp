// The storage card's start-up list \2577\AUTOUSER.DAT as the shell reads it
// at every start: which of the two shells it names first.
#include <cstdint>
#include <string>

#include "base/codepage.h"
#include "device_text.h"
#include "fuzz_check.h"
#include "pocketpc/text_file.h"
#include "power/startup_list.h"
#include "supervision/self_installation.h"
#include "supervision/text_pieces.h"

namespace {

ListedShell ListedIn(const std::string& raw) {
  const TextStream list(DeviceTextOf(raw));
  return FirstListedShellIn(list.get());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string raw(data, data + size);
  const std::string text = DeviceTextOf(raw);
  const ListedShell listed = ListedIn(raw);
  // The answer is the first piece a read returns that names either program.
  ListedShell expected = ListedShell::None;
  for (const std::string& piece : ExpectedPieces(text, kTextPieceChars)) {
    if (piece.find("Kestrum.exe") != std::string::npos)
      expected = ListedShell::Kestrum;
    else if (piece.find("PindarSec.exe") != std::string::npos)
      expected = ListedShell::PindarSec;
    if (expected != ListedShell::None) break;
  }
  FUZZ_CHECK(listed == expected);
  // Once the shell has added its line as it does, written in text mode after
  // a line break when the last line was left open, the next start finds a
  // shell in the list and does not ask again.
  std::string appended = raw;
  if (!appended.empty() && appended.back() != '\n') appended += "\r\n";
  for (char c : kp::text::to_codepage(StartUpListLine(u"\\Storage Card\\kvo"))) {
    if (c == '\n') appended += '\r';
    appended += c;
  }
  FUZZ_CHECK(ListedIn(appended) != ListedShell::None);
  // And the device, working through the list after a hard reset, starts the
  // shell last. A list in UTF-16 (its byte-order mark first) is read as such
  // by the device; the system's lists are single-byte text.
  if (!raw.starts_with("\xFF\xFE")) {
    const auto started = kp::power::parse_startup_list(kp::pocketpc::decode_text_file(appended));
    FUZZ_CHECK(!started.empty() && started.back().target == u"\\Storage Card\\kvo\\Kestrum.exe");
  }
  return 0;
}
