// A simulated device with the window manager, and small helpers for the
// programs the tests run on it: windows whose messages go to a C++ handler,
// a message loop, and a log of messages.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "ce/gdi.h"
#include "ce/kernel.h"
#include "ce/user.h"
#include "gdi/gdi.h"
#include "support/kernel_fixture.h"
#include "user/window_manager.h"

namespace utest {

using Handler = std::function<LRESULT(HWND, UINT, WPARAM, LPARAM)>;

// One line of a message log: who got what.
struct Event {
  std::string who;
  UINT message = 0;
  WPARAM wparam = 0;
  bool operator==(const Event& o) const = default;
};
std::ostream& operator<<(std::ostream& os, const Event& e);

// The window procedure of every test window: the handler travels in the
// creation parameter and is kept in GWL_USERDATA.
LRESULT handler_proc(HWND h, UINT m, WPARAM wp, LPARAM lp);

struct WindowParams {
  const Handler* handler = nullptr;  // null: DefWindowProcW only
  const WCHAR* title = u"";
  DWORD style = WS_VISIBLE;
  RECT rect{0, 0, 240, 320};
  HWND parent = nullptr;
  DWORD ex_style = 0;
  int id = 0;
  const WCHAR* class_name = u"TestWindow";
  UINT class_style = 0;
};
// Registers the class when the process has not yet and creates the window.
HWND make_window(const WindowParams& p);

// GetMessage / TranslateMessage / DispatchMessage until WM_QUIT.
int message_loop();

class UserFixture : public ktest::KernelFixture {
 public:
  void SetUp() override;
  void TearDown() override;

  kp::user::WindowManager& wm() { return *wm_; }
  kp::gdi::Gdi& gdi() { return *gdi_; }

  // A handler that logs every message in `messages` under `who` and then
  // lets `then` (or DefWindowProcW) handle it. Focus messages are logged
  // without their partner window, WM_ACTIVATE with its state only.
  const Handler* logging(const std::string& who, std::vector<UINT> messages, Handler then = nullptr);
  const Handler* handler(Handler h);

  // Only the messages of `who`, or all when empty.
  std::vector<Event> events_of(const std::string& who = {}) const;

  std::vector<Event> log;

 private:
  std::vector<std::unique_ptr<Handler>> handlers_;
  std::unique_ptr<kp::gdi::Gdi> gdi_;
  std::unique_ptr<kp::user::WindowManager> wm_;
};

}  // namespace utest
