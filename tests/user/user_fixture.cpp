/*
 * Sets up a window manager on the simulated kernel and lets C++ callables act as window
 * procedures. The fixture's handler() stores a callable and hands out its address, make_window()
 * passes that as the creation parameter, and handler_proc() stores it in the window at WM_CREATE
 * and forwards messages to it from then on. Handlers made by logging() also append to the shared
 * log, which events_of() filters by name.
 */
#include "user_fixture.h"

#include <algorithm>
#include <ostream>

namespace utest {

std::ostream& operator<<(std::ostream& os, const Event& e) {
  return os << "{" << e.who << ", 0x" << std::hex << e.message << ", " << std::dec << e.wparam << "}";
}

LRESULT handler_proc(HWND h, UINT m, WPARAM wp, LPARAM lp) {
  auto* handler = reinterpret_cast<const Handler*>(GetWindowLongW(h, GWL_USERDATA));
  // Messages that come before WM_CREATE find no handler yet and get default handling.
  if (!handler && m == WM_CREATE) {
    handler = static_cast<const Handler*>(reinterpret_cast<CREATESTRUCTW*>(lp)->lpCreateParams);
    SetWindowLongW(h, GWL_USERDATA, reinterpret_cast<LONG_PTR>(handler));
  }
  if (!handler || !*handler) return DefWindowProcW(h, m, wp, lp);
  return (*handler)(h, m, wp, lp);
}

HWND make_window(const WindowParams& p) {
  WNDCLASSW wc{};
  // Counts just for the first registration of a class name in a process; later windows of that
  // class keep the first style.
  wc.style = p.class_style;
  wc.lpfnWndProc = &handler_proc;
  wc.lpszClassName = p.class_name;
  RegisterClassW(&wc);  // a second registration in the process fails harmlessly
  return CreateWindowExW(p.ex_style, p.class_name, p.title, p.style, p.rect.left, p.rect.top,
                         p.rect.right - p.rect.left, p.rect.bottom - p.rect.top, p.parent,
                         reinterpret_cast<HMENU>(static_cast<std::uintptr_t>(p.id)), nullptr,
                         const_cast<Handler*>(p.handler));
}

int message_loop() {
  MSG m{};
  while (GetMessageW(&m, nullptr, 0, 0)) {
    TranslateMessage(&m);
    DispatchMessageW(&m);
  }
  return static_cast<int>(m.wParam);
}

void UserFixture::SetUp() {
  KernelFixture::SetUp();
  // The window manager is built on the GDI object, so that comes first here and goes last in
  // TearDown().
  gdi_ = std::make_unique<kp::gdi::Gdi>(kernel());
  wm_ = std::make_unique<kp::user::WindowManager>(kernel(), *gdi_);
}

void UserFixture::TearDown() {
  wm_.reset();
  gdi_.reset();
  KernelFixture::TearDown();
}

const Handler* UserFixture::handler(Handler h) {
  // Held by pointer so that the address given to windows stays valid when the vector grows.
  handlers_.push_back(std::make_unique<Handler>(std::move(h)));
  return handlers_.back().get();
}

const Handler* UserFixture::logging(const std::string& who, std::vector<UINT> messages, Handler then) {
  // Captures copies, since the arguments are gone when messages arrive.
  return handler([this, who, messages, then](HWND h, UINT m, WPARAM wp, LPARAM lp) -> LRESULT {
    if (std::find(messages.begin(), messages.end(), m) != messages.end()) {
      // The focus partner is a handle that the expectations cannot name.
      const bool focus = m == WM_SETFOCUS || m == WM_KILLFOCUS;
      log.push_back({who, m, focus ? 0 : (m == WM_ACTIVATE ? LOWORD(wp) : wp)});
    }
    return then ? then(h, m, wp, lp) : DefWindowProcW(h, m, wp, lp);
  });
}

std::vector<Event> UserFixture::events_of(const std::string& who) const {
  std::vector<Event> out;
  for (auto& e : log)
    if (who.empty() || e.who == who) out.push_back(e);
  return out;
}

}  // namespace utest
