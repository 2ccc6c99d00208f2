/*
 * Runs the on-screen keyboard: its up or down state, its window and the keys tapped on it. show()
 * changes the state and tells the windows at once, then posts sync_window() to the system process,
 * which makes the real window match. A tap travels from panel_proc through handle() and press_at()
 * to press(), which feeds the window manager's input. The shift, caps and control flags set there
 * also steer paint(), so every press ends in a redraw.
 */
#include "pocketpc/input_panel.h"

#include "ce/gdi.h"
#include "ce/user.h"
#include "kernel/kernel.h"
#include "pocketpc/system_process.h"
#include "user/window_manager.h"

namespace kp::pocketpc {

namespace {

constexpr WPARAM kSetSipInfo = 224;  // SPI_SETSIPINFO

InputPanel* panel_of(HWND hwnd) { return reinterpret_cast<InputPanel*>(GetWindowLongW(hwnd, GWL_USERDATA)); }

// The panel's pointer arrives through the last argument of CreateWindowExW and is stored at
// WM_CREATE. Messages before that find no panel and take the default handling.
LRESULT panel_proc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == WM_CREATE) {
    auto* cs = reinterpret_cast<CREATESTRUCTW*>(lparam);
    SetWindowLongW(hwnd, GWL_USERDATA, reinterpret_cast<LONG_PTR>(cs->lpCreateParams));
  }
  if (InputPanel* p = panel_of(hwnd)) return p->handle(hwnd, message, wparam, lparam);
  return DefWindowProcW(hwnd, message, wparam, lparam);
}

}  // namespace

InputPanel::InputPanel(user::WindowManager& wm, SystemProcess& system) : wm_(wm), system_(system) {
  WNDCLASSW wc{};
  wc.lpfnWndProc = panel_proc;
  // data() serves as a C string here because the view covers a whole literal, with its ending
  // zero.
  wc.lpszClassName = kClassName.data();
  wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
  wm_.register_system_class(wc);
}

// Dropping the holder makes weak.lock() fail in a job still queued, so that job does nothing.
InputPanel::~InputPanel() { self_.reset(); }

// Centred just above the menu bar: a 240 x 320 screen gives left 0, top 214, right 240 and bottom
// 294.
RECT InputPanel::panel_rect() const {
  const int w = wm_.screen_width();
  const int h = wm_.screen_height();
  const int left = (w - KeyboardLayout::kWidth) / 2;
  const int bottom = h - kMenuBarHeight;
  return {left, bottom - KeyboardLayout::kHeight, left + KeyboardLayout::kWidth, bottom};
}

// What is left between the task bar and the panel, or the menu bar when the panel is down. On a
// 240 x 320 screen it runs from 26 to 214 or to 294.
RECT InputPanel::visible_desktop() const {
  const RECT panel = panel_rect();
  return {0, kTaskBarHeight, wm_.screen_width(), shown_ ? panel.top : panel.bottom};
}

bool InputPanel::fill(SIPINFO& info) const {
  if (info.cbSize != SIPINFO_DEVICE_SIZE && info.cbSize != sizeof(SIPINFO)) return false;
  info.fdwFlags = (shown_ ? SIPF_ON : SIPF_OFF) | SIPF_DOCKED;
  info.rcVisibleDesktop = visible_desktop();
  info.rcSipRect = panel_rect();
  return true;
}

void InputPanel::show(bool up) {
  if (shown_ == up) return;
  shown_ = up;
  // Shift and control do not survive hiding; caps does.
  if (!up) shift_ = control_ = false;
  // shown_ has changed by now, so a program that reacts by asking for SIPINFO gets the new area.
  for (const auto& w : wm_.windows()) wm_.messenger().notify(w.handle, WM_SETTINGCHANGE, kSetSipInfo, 0);
  // One queued job is enough for several quick changes, since it reads shown_ only when it runs.
  if (sync_pending_) return;
  sync_pending_ = true;
  std::weak_ptr<InputPanel*> weak = self_;
  system_.post([weak] {
    if (auto self = weak.lock()) (*self)->sync_window();
  });
}

// On the system process: the window follows the state.
void InputPanel::sync_window() {
  // Cleared first, so a show() during the work below can queue another job.
  sync_pending_ = false;
  if (window_ && !IsWindow(window_)) window_ = nullptr;
  const RECT r = panel_rect();
  if (!window_) {
    // The window is not created until the panel is first shown.
    if (!shown_) return;
    window_ = CreateWindowExW(WS_EX_TOPMOST | WS_EX_NOACTIVATE, kClassName.data(), u"", WS_POPUP, r.left, r.top,
                              r.right - r.left, r.bottom - r.top, nullptr, nullptr, nullptr, this);
    if (!window_) return;
  }
  if (shown_) {
    // Placed anew each time it is shown, from the current screen size. Without SWP_NOACTIVATE the
    // panel could take the activation from the window being typed into.
    SetWindowPos(window_, HWND_TOPMOST, r.left, r.top, r.right - r.left, r.bottom - r.top,
                 SWP_SHOWWINDOW | SWP_NOACTIVATE);
  } else {
    ShowWindow(window_, SW_HIDE);
  }
}

void InputPanel::redraw() {
  // No background erase is needed, because paint() fills the whole panel itself.
  if (window_ && IsWindow(window_)) InvalidateRect(window_, nullptr, FALSE);
}

void InputPanel::press_at(POINT p) {
  if (const Key* k = layout_.key_at(p)) press(*k);
}

void InputPanel::press(const Key& key) {
  auto& input = wm_.input();
  switch (key.kind) {
    case Key::Kind::Shift:
      // Shift and control latch for one key: the next character or special key releases them,
      // while caps stays until tapped again.
      shift_ = !shift_;
      break;
    case Key::Kind::Caps:
      caps_ = !caps_;
      break;
    case Key::Kind::Control:
      control_ = !control_;
      break;
    case Key::Kind::Special:
      input.key(key.vk, true);
      input.key(key.vk, false);
      shift_ = control_ = false;
      break;
    case Key::Kind::Char: {
      const char16_t c = KeyboardLayout::typed(key, shift_, caps_);
      const bool is_letter = (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
      if (control_ && is_letter) {
        // Ctl with a letter is a shortcut key, not text.
        const UINT vk = static_cast<UINT>((c | 0x20) - u'a' + 'A');
        input.key(VK_CONTROL, true);
        input.key(vk, true);
        input.key(vk, false);
        input.key(VK_CONTROL, false);
      } else {
        input.type_text(std::u16string(1, c));
      }
      shift_ = control_ = false;
      break;
    }
  }
  redraw();
}

LRESULT InputPanel::handle(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
  switch (message) {
    case WM_LBUTTONDOWN:
      // The SHORT casts keep the sign, so a point left of or above the panel stays negative and
      // hits no key.
      press_at({static_cast<SHORT>(LOWORD(lparam)), static_cast<SHORT>(HIWORD(lparam))});
      return 0;
    case WM_PAINT:
      paint(hwnd);
      return 0;
    case WM_DESTROY:
      // Forgetting the handle lets a later sync_window() create a new window.
      if (window_ == hwnd) window_ = nullptr;
      break;
    default:
      break;
  }
  return DefWindowProcW(hwnd, message, wparam, lparam);
}

void InputPanel::paint(HWND hwnd) {
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(hwnd, &ps);
  RECT all{0, 0, KeyboardLayout::kWidth, KeyboardLayout::kHeight};
  FillRect(dc, &all, GetSysColorBrush(COLOR_BTNFACE));
  SetBkMode(dc, TRANSPARENT);
  HBRUSH key_face = CreateSolidBrush(RGB(250, 250, 250));
  HBRUSH latched = CreateSolidBrush(RGB(40, 72, 150));
  for (const Key& k : layout_.keys()) {
    RECT r = k.rect;
    InflateRect(&r, -1, -1);
    const bool on = (k.kind == Key::Kind::Shift && shift_) || (k.kind == Key::Kind::Caps && caps_) ||
                    (k.kind == Key::Kind::Control && control_);
    FillRect(dc, &r, on ? latched : key_face);
    DrawEdge(dc, &r, BDR_RAISEDOUTER, BF_RECT);
    std::u16string label = k.label;
    // The label comes from typed(), so the key shows exactly what a tap would enter.
    if (k.kind == Key::Kind::Char) label = std::u16string(1, KeyboardLayout::typed(k, shift_, caps_));
    SetTextColor(dc, on ? RGB(255, 255, 255) : RGB(0, 0, 0));
    // DT_NOPREFIX draws the "&" of a shifted 7 as itself instead of as an underline mark.
    DrawTextW(dc, label.c_str(), static_cast<int>(label.size()), &r, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
  }
  // Only the two brushes created here are deleted; the one from GetSysColorBrush belongs to the
  // system.
  DeleteObject(key_face);
  DeleteObject(latched);
  EndPaint(hwnd, &ps);
}

}  // namespace kp::pocketpc
