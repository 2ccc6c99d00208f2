// A whole simulated device with one program, "app", whose window logs what
// it receives and runs on its own thread whatever a test hands it.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "ce/aygshell.h"
#include "ce/gdi.h"
#include "ce/user.h"
#include "support/device_fixture.h"

namespace stest {

struct Received {
  UINT message;
  WPARAM wparam;
  bool operator==(const Received&) const = default;
};

class ShellFixture : public ktest::DeviceFixture {
 public:
  static constexpr UINT kRun = WM_APP + 1;

  // Starts the program and waits until its window is up.
  void start_app() {
    add_program(u"app", [this](const std::u16string&) {
      WNDCLASSW wc{};
      wc.lpfnWndProc = &ShellFixture::proc;
      wc.lpszClassName = u"AppWindow";
      wc.hbrBackground = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
      RegisterClassW(&wc);
      app_ = CreateWindowExW(0, u"AppWindow", u"App", WS_VISIBLE | WS_POPUP, 0, 26, 240, 268, nullptr, nullptr, nullptr,
                             this);
      SetFocus(app_);
      MSG m;
      while (GetMessageW(&m, nullptr, 0, 0)) {
        TranslateMessage(&m);
        DispatchMessageW(&m);
      }
      return 0;
    });
    ASSERT_TRUE(start(u"app").process);
    idle();
    ASSERT_NE(app_, nullptr);
  }

  // Runs fn on the program's thread and waits until the device is idle.
  void on_app(std::function<void()> fn) {
    actions_.push_back(std::move(fn));
    outside([&] { device().user().post(app_, kRun, actions_.size() - 1, 0); });
    idle();
  }

  void tap(POINT p) {
    outside([&] {
      device().user().tap_down(p.x, p.y);
      device().user().tap_up(p.x, p.y);
    });
    idle();
  }
  static POINT centre(const RECT& r) { return {(r.left + r.right) / 2, (r.top + r.bottom) / 2}; }

  std::uint32_t pixel(int x, int y) {
    std::uint32_t p = 0;
    outside([&] { p = device().user().pixel(x, y) & 0xFFFFFF; });
    return p;
  }
  HWND foreground() {
    HWND h = nullptr;
    outside([&] { h = device().user().focus().foreground(); });
    return h;
  }

  // What the window got of the messages a test looks at.
  std::vector<Received> received(UINT message) const {
    std::vector<Received> out;
    for (const auto& r : log)
      if (r.message == message) out.push_back(r);
    return out;
  }

  HWND app_ = nullptr;
  std::vector<Received> log;

 private:
  static LRESULT proc(HWND h, UINT m, WPARAM w, LPARAM l) {
    if (m == WM_CREATE) {
      SetWindowLongW(h, GWL_USERDATA, reinterpret_cast<LONG_PTR>(reinterpret_cast<CREATESTRUCTW*>(l)->lpCreateParams));
    }
    auto* self = reinterpret_cast<ShellFixture*>(GetWindowLongW(h, GWL_USERDATA));
    if (!self) return DefWindowProcW(h, m, w, l);
    switch (m) {
      case kRun:
        self->actions_[w]();
        return 0;
      case WM_COMMAND:
      case WM_CHAR:
      case WM_KEYDOWN:
      case WM_SETTINGCHANGE:
        self->log.push_back({m, w});
        return 0;
      default:
        return DefWindowProcW(h, m, w, l);
    }
  }

  std::vector<std::function<void()>> actions_;
};

}  // namespace stest
