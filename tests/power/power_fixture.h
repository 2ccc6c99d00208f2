// A whole simulated device for the power tests, with a stand-in standard
// shell that the boot starts and a ROM that puts the programs' files back
// after a hard reset.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "ce/kernel.h"
#include "ce/power.h"
#include "support/device_fixture.h"
#include "power/shell_ready.h"

namespace ptest {

class PowerFixture : public ktest::DeviceFixture {
 public:
  void SetUp() override {
    DeviceFixture::SetUp();
    prepare();
  }

  // After make_device(): the shell, its ROM file and the boot programs again.
  void prepare() {
    add_rom_program(u"stdshell", [this](const std::u16string&) {
      ++shell_starts;
      kp::power::announce_shell_ready();
      Sleep(INFINITE);
      return 0;
    });
    outside([&] {
      device().power().set_boot_programs({u"\\Windows\\stdshell.exe"});
      device().storage().add_reset_hook([this] {
        for (const auto& name : rom_)
          device().storage().write_file(u"\\Windows\\" + name + u".exe",
                                        std::string(kp::kernel::kRomStubMagic) + kp::text::to_utf8(name) + "\n");
      });
    });
  }

  // A built-in program the ROM brings back after a hard reset.
  void add_rom_program(const std::u16string& name, std::function<int(const std::u16string&)> body) {
    add_program(name, std::move(body));
    rom_.push_back(name);
  }
  // A program whose file lives elsewhere (the card, the object store).
  void add_program_at(const std::u16string& device_path, const std::u16string& name,
                      std::function<int(const std::u16string&)> body) {
    kernel().add_rom_program(name, [body](HINSTANCE, const std::u16string& cmd) { return body(cmd); });
    write(device_path, std::string(kp::kernel::kRomStubMagic) + kp::text::to_utf8(name) + "\n");
  }

  DWORD boot_count() {
    DWORD v = 0;
    outside([&] { v = device().registry().dword(u"HKLM\\Comm", u"BootCount").value_or(0); });
    return v;
  }
  bool exists(const std::u16string& path) {
    bool found = false;
    outside([&] { found = device().storage().read_file(path).has_value(); });
    return found;
  }
  // The module paths of the running processes but the system's own, sorted.
  std::vector<std::string> running() {
    std::vector<std::string> out;
    outside([&] {
      for (auto& p : kernel().processes())
        if (p->id() != device().system().pid() && !p->ended()) out.push_back(kp::text::to_utf8(p->module_path()));
    });
    std::sort(out.begin(), out.end());
    return out;
  }

  int shell_starts = 0;

 private:
  std::vector<std::u16string> rom_;
};

}  // namespace ptest
