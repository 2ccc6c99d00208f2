/*
 * Joins the shell's parts into one service and runs the window that shows error messages. Messages
 * wait in errors_; show_error and reset change that list and post sync_error_window to the system
 * process, so the window is created on that process's thread. A click on the button or a key drops
 * the first message and syncs again, which shows the next one or hides the window. The constructor
 * also gives the system process its message pump, which is how its thread serves windows between
 * jobs.
 */
#include "pocketpc/shell_services.h"

#include "ce/gdi.h"
#include "ce/user.h"
#include "gdi/gdi.h"
#include "user/window_manager.h"

namespace kp::pocketpc {

namespace {

constexpr int kErrorWidth = 220;
constexpr int kErrorTitle = 20;

// Null until WM_CREATE has stored the pointer, so messages that arrive earlier go to
// DefWindowProcW.
ShellServices* services_of(HWND hwnd) { return reinterpret_cast<ShellServices*>(GetWindowLongW(hwnd, GWL_USERDATA)); }

LRESULT error_proc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == WM_CREATE) {
    // lpCreateParams is the `this` that sync_error_window passes as the last argument of
    // CreateWindowExW.
    auto* cs = reinterpret_cast<CREATESTRUCTW*>(lparam);
    SetWindowLongW(hwnd, GWL_USERDATA, reinterpret_cast<LONG_PTR>(cs->lpCreateParams));
  }
  if (ShellServices* s = services_of(hwnd)) return s->handle_error_window(hwnd, message, wparam, lparam);
  return DefWindowProcW(hwnd, message, wparam, lparam);
}

}  // namespace

ShellServices::ShellServices(kernel::Kernel& kernel, SystemProcess& system, gdi::Gdi& gdi, user::WindowManager& wm,
                             storage::Storage* storage, registry::Registry* registry)
    : kernel_(kernel),
      system_(system),
      gdi_(gdi),
      wm_(wm),
      storage_(storage),
      executor_(kernel, storage, registry),
      icons_(gdi, storage, registry),
      input_panel_(wm, system),
      notifications_(wm, system) {
  WNDCLASSW wc{};
  wc.lpfnWndProc = error_proc;
  // data() serves as a null-terminated name because the view covers a whole string literal.
  wc.lpszClassName = kErrorClass.data();
  wm_.register_system_class(wc);
  // The system process handles window messages between its jobs; a thread
  // message with nothing in it wakes it for a job.
  system_.set_pump({[] {
                      // Takes one message per call, so the service loop looks at its jobs again
                      // after each. GetMessageW gives 0 for WM_QUIT and -1 for an error, and
                      // neither is dispatched.
                      MSG msg;
                      if (GetMessageW(&msg, nullptr, 0, 0) > 0 && msg.hwnd) {
                        TranslateMessage(&msg);
                        DispatchMessageW(&msg);
                      }
                    },
                    [this](std::uint32_t tid) { wm_.messenger().post_thread(tid, WM_NULL, 0, 0); }});
  kernel_.provide<ShellServices>(this);
  // The hook stays with the kernel, so it holds a weak pointer and does nothing once the
  // destructor has reset self_.
  std::weak_ptr<ShellServices*> weak = self_;
  kernel_.add_exit_hook([weak](kernel::Process& p) {
    if (auto self = weak.lock()) (*self)->notifications_.remove_owned_by(p.id());
  });
}

ShellServices::~ShellServices() {
  // The pump's wake function captures `this`, so it has to be gone before the object is.
  system_.set_pump({});
  self_.reset();
  // Withdraws the registration only if it is still this object's, so a successor that has
  // registered keeps its place.
  if (kernel_.find_service<ShellServices>() == this) kernel_.provide<ShellServices>(nullptr);
}

// The requester only has to be a window the manager knows; the change itself is device-wide. Hide
// flags are handled before show flags, so a state with both ends up shown. A bar or button that
// does not exist is skipped and the call still succeeds.
bool ShellServices::full_screen(HWND requester, DWORD state) {
  if (!requester || !wm_.info(requester)) return false;
  auto show = [&](HWND target, bool visible) {
    // SW_SHOWNA shows the window without activating it, so the program in front stays active.
    if (target) ShowWindow(target, visible ? SW_SHOWNA : SW_HIDE);
  };
  const HWND task_bar = wm_.find_window(kTaskBarClass, u"");
  const HWND sip_button = wm_.find_window(u"", kSipButtonTitle);
  if (state & SHFS_HIDETASKBAR) show(task_bar, false);
  if (state & SHFS_SHOWTASKBAR) show(task_bar, true);
  if (state & SHFS_HIDESIPBUTTON) show(sip_button, false);
  if (state & SHFS_SHOWSIPBUTTON) show(sip_button, true);
  if (state & SHFS_HIDESTARTICON) start_icon_hidden_ = true;
  if (state & SHFS_SHOWSTARTICON) start_icon_hidden_ = false;
  return true;
}

HIMAGELIST ShellServices::image_list(bool small) { return image_lists_ ? image_lists_(icons_, small) : nullptr; }

void ShellServices::reset() {
  input_panel_.show(false);
  notifications_.clear();
  // Hiding is left to a job because the window belongs to the system thread. With no messages
  // nothing is posted, as post would start the process for no work.
  if (!errors_.empty()) {
    errors_.clear();
    system_.post([this] { sync_error_window(); });
  }
}

void ShellServices::show_error(std::u16string title, std::u16string text) {
  errors_.push_back({std::move(title), std::move(text)});
  // Only the message that becomes the first needs a job. Later ones wait behind it until a
  // dismissal calls sync_error_window.
  if (errors_.size() == 1) system_.post([this] { sync_error_window(); });
}

void ShellServices::sync_error_window() {
  // A handle whose window no longer exists is dropped here, so that a new window is created below.
  if (error_window_ && !IsWindow(error_window_)) error_window_ = nullptr;
  if (errors_.empty()) {
    if (error_window_) ShowWindow(error_window_, SW_HIDE);
    return;
  }
  const Message& m = errors_.front();
  // A memory device context is enough for measuring: DT_CALCRECT draws nothing and writes the
  // wrapped text's height into calc.bottom.
  HDC dc = CreateCompatibleDC(nullptr);
  RECT calc{0, 0, kErrorWidth - 16, 1};
  DrawTextW(dc, m.text.c_str(), static_cast<int>(m.text.size()), &calc, DT_CALCRECT | DT_WORDBREAK | DT_NOPREFIX);
  DeleteDC(dc);
  // Title, gap, text, gap, button, gap: text 32 pixels high gives 20 + 8 + 32 + 8 + 22 + 8 = 98.
  const int height = kErrorTitle + 8 + (calc.bottom - calc.top) + 8 + 22 + 8;
  const int left = (wm_.screen_width() - kErrorWidth) / 2;
  // Centred, but never above 26: on a screen 320 high, a height of 98 gives 111, while a height of
  // 300 would give 10 and is moved to 26.
  const int top = std::max(26, (wm_.screen_height() - height) / 2);
  // In client coordinates, shared by painting and the hit test. A height of 98 puts the button at
  // 80,68 to 140,90.
  error_ok_ = {kErrorWidth / 2 - 30, height - 30, kErrorWidth / 2 + 30, height - 8};
  if (!error_window_) {
    error_window_ = CreateWindowExW(WS_EX_TOPMOST, kErrorClass.data(), m.title.c_str(), WS_POPUP | WS_BORDER, left, top,
                                    kErrorWidth, height, nullptr, nullptr, nullptr, this);
    if (!error_window_) return;
  }
  // The window is reused between messages, so title, place and size are set each time, and it is
  // repainted in full even when the size stays the same.
  SetWindowTextW(error_window_, m.title.c_str());
  SetWindowPos(error_window_, HWND_TOPMOST, left, top, kErrorWidth, height, SWP_SHOWWINDOW);
  InvalidateRect(error_window_, nullptr, TRUE);
}

LRESULT ShellServices::handle_error_window(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
  switch (message) {
    case WM_LBUTTONUP: {
      // The casts to SHORT keep the sign: a released button left of the window can report 0xFFFF,
      // which means -1.
      const POINT p{static_cast<SHORT>(LOWORD(lparam)), static_cast<SHORT>(HIWORD(lparam))};
      if (PtInRect(&error_ok_, p) && !errors_.empty()) {
        errors_.erase(errors_.begin());
        sync_error_window();
      }
      return 0;
    }
    case WM_KEYDOWN:
      if ((wparam == VK_RETURN || wparam == VK_ESCAPE) && !errors_.empty()) {
        errors_.erase(errors_.begin());
        sync_error_window();
      }
      return 0;
    case WM_PAINT: {
      PAINTSTRUCT ps;
      HDC dc = BeginPaint(hwnd, &ps);
      RECT client;
      GetClientRect(hwnd, &client);
      FillRect(dc, &client, GetSysColorBrush(COLOR_WINDOW));
      RECT title{0, 0, client.right, kErrorTitle};
      HBRUSH bar = CreateSolidBrush(RGB(0, 70, 160));
      FillRect(dc, &title, bar);
      // This brush is created on each paint and must be deleted; those from GetSysColorBrush
      // belong to the system and are not.
      DeleteObject(bar);
      SetBkMode(dc, TRANSPARENT);
      if (!errors_.empty()) {
        const Message& m = errors_.front();
        SetTextColor(dc, RGB(255, 255, 255));
        RECT t = title;
        t.left += 6;
        DrawTextW(dc, m.title.c_str(), static_cast<int>(m.title.size()), &t,
                  DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_END_ELLIPSIS | DT_NOPREFIX);
        SetTextColor(dc, RGB(0, 0, 0));
        RECT body{8, kErrorTitle + 8, client.right - 8, error_ok_.top - 8};
        DrawTextW(dc, m.text.c_str(), static_cast<int>(m.text.size()), &body, DT_WORDBREAK | DT_NOPREFIX);
      }
      RECT ok = error_ok_;
      FillRect(dc, &ok, GetSysColorBrush(COLOR_BTNFACE));
      DrawEdge(dc, &ok, EDGE_RAISED, BF_RECT);
      DrawTextW(dc, u"OK", 2, &ok, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
      EndPaint(hwnd, &ps);
      return 0;
    }
    case WM_DESTROY:
      // Forgetting the handle makes the next sync create a new window.
      if (error_window_ == hwnd) error_window_ = nullptr;
      break;
    default:
      break;
  }
  return DefWindowProcW(hwnd, message, wparam, lparam);
}

}  // namespace kp::pocketpc
