// A device that replaces files for ever, to be killed at a random moment by
// the crash test: "copy" overwrites one file with two contents in turn,
// "move" moves one file between two folders, both changing attributes too.
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <string>

#include "ce/storage.h"
#include "kernel/kernel.h"
#include "storage/storage.h"

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: storage_crash_child IMAGE copy|move READY_FILE\n");
    return 2;
  }
  const std::string mode = argv[2];
  kp::kernel::KernelSettings settings;
  settings.module_cache = std::filesystem::path(argv[1]) / ".modules";
  kp::kernel::Kernel kernel(settings);
  kp::storage::Storage storage(kernel, argv[1]);
  kernel.with_baton([&] {
    storage.make_directories(u"\\Temp");
    if (!storage.host_path(u"\\Temp\\a.bin")) storage.write_file(u"\\Temp\\a.bin", std::string(1 << 20, 'A'));
    if (!storage.host_path(u"\\Temp\\b.bin")) storage.write_file(u"\\Temp\\b.bin", std::string(1 << 20, 'B'));
    if (mode == "move" && !storage.host_path(u"\\Temp\\m.bin") && !storage.host_path(u"\\My Documents\\m.bin"))
      storage.write_file(u"\\Temp\\m.bin", std::string(1 << 20, 'M'));
  });
  bool announced = false;
  for (unsigned i = 0;; ++i) {
    kernel.with_baton([&] {
      if (mode == "copy") {
        CopyFileW(i % 2 ? u"\\Temp\\b.bin" : u"\\Temp\\a.bin", u"\\Temp\\target.bin", FALSE);
      } else if (!MoveFileW(u"\\Temp\\m.bin", u"\\My Documents\\m.bin")) {
        MoveFileW(u"\\My Documents\\m.bin", u"\\Temp\\m.bin");
      }
      SetFileAttributesW(u"\\Temp\\a.bin", i % 2 ? FILE_ATTRIBUTE_HIDDEN : FILE_ATTRIBUTE_SYSTEM);
    });
    if (!announced) {
      std::ofstream(argv[3]) << "ready\n";
      announced = true;
    }
  }
}
