// A whole device for the controls' tests, with the outside's helpers: find
// a top-level window by title, a control by id, tap it, press keys.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "ce/dialogs.h"
#include "ce/resources.h"
#include "support/device_fixture.h"

namespace ctest {

class ControlsFixture : public ktest::DeviceFixture {
 public:
  kp::user::WindowManager& wm() { return device().user(); }
  kp::controls::Controls& basic_controls() { return device().basic_controls(); }

  HWND window(std::u16string_view title) {
    HWND h = nullptr;
    outside([&] { h = wm().find_window(u"", title); });
    return h;
  }
  HWND control(HWND parent, int id) {
    HWND h = nullptr;
    outside([&] { h = wm().control(parent, id); });
    return h;
  }
  std::optional<kp::user::WindowInfo> info(HWND h) {
    std::optional<kp::user::WindowInfo> i;
    outside([&] { i = wm().info(h); });
    return i;
  }
  // Taps the middle of the control; false when it does not show.
  bool tap(HWND h) {
    bool ok = false;
    outside([&] { ok = wm().tap(h); });
    idle();
    return ok;
  }
  void tap_at(int x, int y) {
    outside([&] {
      wm().tap_down(x, y);
      wm().tap_up(x, y);
    });
    idle();
  }
  void press(UINT vk) {
    outside([&] { wm().press_key(vk); });
    idle();
  }
  void type(std::u16string_view text) {
    outside([&] { wm().type_text(text); });
    idle();
  }
  std::u16string text_of(HWND h) {
    auto i = info(h);
    return i ? i->title : std::u16string();
  }
  bool enabled(HWND h) {
    auto i = info(h);
    return i && i->enabled;
  }
  // Registers the table with the calling program (a built-in one).
  static void use_resources(const kp::res::ResourceTable& table) {
    ASSERT_TRUE(RegisterModuleResources(GetModuleHandleW(nullptr), &table));
  }
};

}  // namespace ctest
