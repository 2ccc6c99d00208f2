// kestrum-record: writes the configuration record an administrator prepares on
// the desktop for a new handheld — a new installation's settings with the given
// programs or documents in the launcher's slots, in slot order — ready to be
// placed as \kvo\kestrum.dat, for example by `kdevice install --from`.
#include <cstdio>
#include <fstream>
#include <string>

#include "base/text.h"
#include "common/config_record.h"

int main(int argc, char** argv) {
  if (argc < 2 || std::string(argv[1]) == "--help") {
    std::fprintf(stderr, "usage: kestrum-record OUT.dat [SLOTPATH...]   (at most %zu slots)\n",
                 ConfigRecord::kSlotCount);
    return argc < 2 ? 2 : 0;
  }
  if (static_cast<std::size_t>(argc - 2) > ConfigRecord::kSlotCount) {
    std::fprintf(stderr, "kestrum-record: a record holds at most %zu slots\n", ConfigRecord::kSlotCount);
    return 2;
  }
  ConfigRecord record;
  for (int i = 2; i < argc; ++i) SetText(record.slots[i - 2].path, kp::text::from_utf8(argv[i]));
  const auto bytes = record.Encode();
  std::ofstream out(argv[1], std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  out.close();
  if (!out) {
    std::fprintf(stderr, "kestrum-record: cannot write %s\n", argv[1]);
    return 1;
  }
  return 0;
}
