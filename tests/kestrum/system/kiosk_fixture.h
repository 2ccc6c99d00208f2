// Kestrum.exe and Taskrail.exe installed on the storage card of a device
// with its own standard shell, set up as an administrator leaves it: the
// calculator in the first slot, a reset block, a device reset a few times.
// The device runs on simulated time, or on live time as kdevice runs it
// without --sim.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <thread>

#include "common/config_record.h"
#include "common/device_fixture.h"
#include "common/reset_block.h"

namespace ktest {

class KioskFixture : public KestrumDeviceFixture {
 protected:
  const std::u16string root = u"\\Storage Card";
  const std::u16string shellPath = root + u"\\kvo\\Kestrum.exe";
  const std::u16string barPath = root + u"\\kvo\\Taskrail.exe";
  const std::u16string recordPath = root + u"\\kvo\\kestrum.dat";
  const std::u16string autorunPath = root + u"\\2577\\autorun.exe";
  const std::u16string calcPath = u"\\Windows\\calc.exe";

  void SetUp() override { set_up(false); }

  void set_up(bool live) {
    KestrumDeviceFixture::SetUp();
    if (live) {
      auto o = options();
      o.mode = kp::kernel::TimeMode::Live;
      make_device(o);
    }
    install_module("Kestrum.exe", shellPath);
    install_module("Taskrail.exe", barPath);
    ConfigRecord record;
    SetText(record.slots[0].path, calcPath);
    put_bytes(recordPath, record.Encode());
    ResetBlock block;
    block.lastTime = {2026, 12, 1, 21, 8, 0, 0, 0};
    block.bootCount = 7;
    put_bytes(root + u"\\2577\\AUTORUN.DLL", block.Encode());
    device().boot();
    idle();
    ASSERT_EQ(with([&] { return reg().set_dword(u"HKLM\\Comm", u"BootCount", 7); }), ERROR_SUCCESS);
  }

  // A card that has had the shell a while: its autorun copy is there.
  void give_card_its_autorun_copy() { put(autorunPath, get(shellPath).value()); }
  // Device time passes: advanced in a simulation, waited for when live.
  void pass(std::chrono::milliseconds d) {
    if (kernel().scheduler().mode() == kp::kernel::TimeMode::Live) {
      std::this_thread::sleep_for(d);
      idle();
    } else {
      advance(d);
    }
  }
  // Lets device time pass until `holds` is true, for at most `limit`; a slow
  // host (a sanitizer build) gets the time it needs on a live device.
  bool eventually(const std::function<bool()>& holds, std::chrono::milliseconds limit = std::chrono::seconds(10)) {
    for (auto waited = std::chrono::milliseconds(0); waited < limit; waited += std::chrono::milliseconds(100)) {
      if (holds()) return true;
      pass(std::chrono::milliseconds(100));
    }
    return holds();
  }
  void start_shell() {
    auto started = start(shellPath);
    ASSERT_TRUE(started.process) << started.detail;
    pass(std::chrono::seconds(1));
  }

  // The launcher (the shell's message boxes carry its title but no slots).
  HWND launcher() {
    HWND found = nullptr;
    outside([&] {
      for (const auto& w : device().user().windows())
        if (w.title == u"Kestrum" && device().user().control(w.handle, 1003)) found = w.handle;
    });
    return found;
  }
  HWND bar() { return find(u"", u"Taskrail"); }
  HWND control(HWND parent, int id) {
    HWND w = nullptr;
    outside([&] { w = device().user().control(parent, id); });
    return w;
  }
  bool visible(HWND w) {
    const auto i = info(w);
    return i && i->visible;
  }
  void tap(HWND w) {
    ASSERT_NE(w, nullptr);
    bool tapped = false;
    outside([&] { tapped = device().user().tap(w); });
    ASSERT_TRUE(tapped);
    idle();
  }
  void press(UINT vk) {
    outside([&] { device().user().press_key(vk); });
    idle();
  }
  std::shared_ptr<kp::kernel::Process> process_of(const std::u16string& path) {
    std::shared_ptr<kp::kernel::Process> found;
    outside([&] {
      for (const auto& p : kernel().processes())
        if (!p->ended() && kp::text::equal_nocase(p->module_path(), path)) found = p;
    });
    return found;
  }
};

}  // namespace ktest
