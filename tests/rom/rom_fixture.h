// A simulated device with the ROM registered and installed, and the
// outside's view of its windows.
#pragma once

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "base/text.h"
#include "rom/rom_catalog.h"
#include "support/device_fixture.h"
#include "user/window_manager.h"

namespace romtest {

// Wraps the window manager so that tests read like use of the device. Calls that look at or change
// windows go through outside, with the result carried out in a captured local. Calls that cause
// something (run, tap, press, type) also idle afterwards, so a test can check the effect on its
// next line.
class RomFixture : public ktest::DeviceFixture {
 public:
  void SetUp() override {
    // The base comes first because the ROM is registered with its kernel and installed into its
    // device's storage.
    DeviceFixture::SetUp();
    outside([&] {
      kp::rom::register_rom(kernel());
      ASSERT_EQ(kp::rom::install_rom(device().storage()), 0u);
    });
  }

  kp::user::WindowManager& wm() { return device().user(); }

  // Starts a program file with a command line and lets the device settle.
  kp::kernel::Kernel::StartResult run(std::u16string_view path, std::u16string_view args = {}) {
    auto r = start(path, args);
    // Callers look for windows and exit codes straight after run, so the program must have had its
    // turn.
    idle();
    return r;
  }

  HWND find(std::u16string_view class_name, std::u16string_view title) {
    HWND h = nullptr;
    outside([&] { h = wm().find_window(class_name, title); });
    return h;
  }
  std::optional<kp::user::WindowInfo> info(HWND h) {
    std::optional<kp::user::WindowInfo> i;
    outside([&] { i = wm().info(h); });
    return i;
  }
  HWND control(HWND parent, int id) {
    HWND h = nullptr;
    outside([&] { h = wm().control(parent, id); });
    return h;
  }
  std::u16string text(HWND h) {
    auto i = info(h);
    // A window that is gone gives a marker text, so a comparison fails readably instead of
    // dereferencing an empty optional.
    return i ? i->title : u"<no window>";
  }
  std::string text8(HWND h) { return kp::text::to_utf8(text(h)); }
  // The descendant of `parent` whose text is `label`.
  HWND child_by_text(HWND parent, std::u16string_view label) {
    HWND found = nullptr;
    outside([&] {
      // With several equal labels the first one wins; with none the result is null.
      for (const auto& c : wm().children(parent))
        if (c.title == label && !found) found = c.handle;
    });
    return found;
  }
  bool tap(HWND h) {
    bool ok = false;
    // The result tells whether the tap was accepted; a hidden control refuses it.
    outside([&] { ok = wm().tap(h); });
    idle();
    return ok;
  }
  void press(UINT vk) {
    outside([&] { wm().press_key(vk); });
    idle();
  }
  void type(std::u16string_view s) {
    outside([&] { wm().type_text(s); });
    idle();
  }
  HWND foreground() {
    HWND h = nullptr;
    outside([&] {
      // If no window is in front, the handle stays null.
      for (const auto& w : wm().windows())
        if (w.foreground) h = w.handle;
    });
    return h;
  }
};

}  // namespace romtest
