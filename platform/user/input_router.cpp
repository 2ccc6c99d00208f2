/*
 * Turns stylus and key events into messages for windows and keeps the key state programs can
 * query. Taps, moves and releases all pass through button(), which picks the target, activates its
 * top-level window on a press and recognises double clicks. Keys go to a matching hot key first
 * and otherwise to the keyboard target. down_ holds the present state, pressed_ remembers presses
 * until async_state reads them, and taken_by_hot_key_ links a release to its press.
 */
#include "user/input_router.h"

#include <algorithm>
#include <cstdlib>

#include "kernel/kernel.h"
#include "user/metrics.h"
#include "user/window_manager.h"

namespace kp::user {

namespace {

bool is_application_key(UINT vk) { return vk >= 0xC1 && vk <= 0xCF; }

LPARAM client_point(const WindowTable& table, const Window& w, POINT screen) {
  const POINT o = table.client_origin(w);
  // The signed 16-bit halves keep points left of or above the client area: screen x 10 with the
  // origin at 30 gives -20, which captured input can produce.
  return MAKELPARAM(static_cast<SHORT>(screen.x - o.x), static_cast<SHORT>(screen.y - o.y));
}

}  // namespace

HWND InputRouter::pointer_target(POINT p) const {
  // A live capture window gets the pointer wherever it is; a stale handle falls back to
  // hit-testing.
  if (HWND c = wm_.focus().capture_window(); wm_.table().get(c)) return c;
  return wm_.table().input_target(p);
}

UINT InputRouter::modifiers() const {
  UINT m = 0;
  if (down_[VK_SHIFT] || down_[VK_LSHIFT] || down_[VK_RSHIFT]) m |= MOD_SHIFT;
  if (down_[VK_CONTROL] || down_[VK_LCONTROL] || down_[VK_RCONTROL]) m |= MOD_CONTROL;
  if (down_[VK_MENU] || down_[VK_LMENU] || down_[VK_RMENU]) m |= MOD_ALT;
  if (down_[VK_LWIN] || down_[VK_RWIN]) m |= MOD_WIN;
  return m;
}

void InputRouter::button(UINT msg, POINT p) {
  wm_.reap_finished_threads();
  cursor_ = p;
  const HWND target = pointer_target(p);
  Window* w = wm_.table().get(target);
  if (!w) return;
  WPARAM keys = 0;
  if (down_[VK_LBUTTON]) keys |= MK_LBUTTON;
  if (modifiers() & MOD_SHIFT) keys |= MK_SHIFT;
  if (modifiers() & MOD_CONTROL) keys |= MK_CONTROL;
  // A press on the window holding the capture neither activates it nor takes part in double
  // clicks.
  if (msg == WM_LBUTTONDOWN && target != wm_.focus().capture_window()) {
    Window& root = wm_.table().root(*w);
    if (wm_.focus().foreground() != root.handle && !(root.ex_style & WS_EX_NOACTIVATE))
      wm_.focus().set_foreground(root.handle, WA_CLICKACTIVE);
    const std::int64_t now = wm_.kernel().now_ns();
    // The second press must hit the same window, in time, and within half the double-click size on
    // each axis.
    const bool again = last_click_.hwnd == target &&
                       now - last_click_.time_ns <= static_cast<std::int64_t>(metrics::kDoubleClickMs) * 1'000'000 &&
                       std::abs(p.x - last_click_.at.x) <= metrics::kDoubleClickSize / 2 &&
                       std::abs(p.y - last_click_.at.y) <= metrics::kDoubleClickSize / 2;
    if (again && w->cls && (w->cls->style & CS_DBLCLKS)) {
      msg = WM_LBUTTONDBLCLK;
      // Forgetting the click keeps a third quick press from making another double click with the
      // second.
      last_click_ = {};
    } else {
      last_click_ = {target, now, p};
    }
  }
  // Activation may have run window procedures, so the target is looked up once more before
  // posting.
  if (Window* still = wm_.table().get(target))
    wm_.messenger().post_input(*still, msg, keys, client_point(wm_.table(), *still, p));
}

void InputRouter::tap_down(POINT p) {
  if (asleep()) return;
  down_[VK_LBUTTON] = true;
  pressed_[VK_LBUTTON] = true;
  button(WM_LBUTTONDOWN, p);
}

void InputRouter::tap_up(POINT p) {
  // The release is recorded even while asleep; otherwise the button would seem held after waking.
  down_[VK_LBUTTON] = false;
  if (asleep()) return;
  button(WM_LBUTTONUP, p);
}

void InputRouter::stylus_move(POINT p) {
  if (!asleep()) button(WM_MOUSEMOVE, p);
}

void InputRouter::mouse(DWORD flags, DWORD dx, DWORD dy) {
  POINT p = cursor_;
  if (flags & MOUSEEVENTF_MOVE) {
    if (flags & MOUSEEVENTF_ABSOLUTE) {
      const auto scale = [](DWORD v, int size) {
        // On a screen 240 wide, 32768 maps to 120 and 65535 to 239, so the result stays on the
        // screen.
        return static_cast<LONG>(static_cast<std::int64_t>(std::min<DWORD>(v, 65535)) * size / 65536);
      };
      p = {scale(dx, wm_.screen_width()), scale(dy, wm_.screen_height())};
    } else {
      // The unsigned argument carries a signed distance: 0xFFFFFFFF moves one pixel left.
      p.x += static_cast<std::int32_t>(dx);
      p.y += static_cast<std::int32_t>(dy);
    }
    p.x = std::clamp<LONG>(p.x, 0, wm_.screen_width() - 1);
    p.y = std::clamp<LONG>(p.y, 0, wm_.screen_height() - 1);
    // The move goes first, so a combined move and press lands at the new position.
    stylus_move(p);
  }
  if (flags & MOUSEEVENTF_LEFTDOWN) tap_down(p);
  if (flags & MOUSEEVENTF_LEFTUP) tap_up(p);
}

void InputRouter::key(UINT vk, bool down) {
  vk &= 0xFF;
  if (vk == VK_OFF) {
    // The power button belongs to the power module, never to a window.
    if (down && power_) power_();
    return;
  }
  if (asleep()) {
    // Only the application buttons wake the handheld; their press then
    // counts. Anything else is lost, as on the switched-off device.
    if (!down || !is_application_key(vk) || !wake_) return;
    wake_();
    if (asleep()) return;
  }
  wm_.reap_finished_threads();
  const bool was_down = down_[vk];
  down_[vk] = down;
  if (down) pressed_[vk] = true;
  // Caps Lock flips on the first press only; repeats while it is held leave it alone.
  if (down && !was_down && vk == VK_CAPITAL) caps_ = !caps_;
  UINT mods = modifiers();
  // The handheld's application buttons come with the Windows key.
  if (is_application_key(vk)) mods |= MOD_WIN;

  HotKeyTable& keys = wm_.hot_keys();
  if (down) {
    if (auto hk = keys.find(mods, vk)) {
      // The matching release must be swallowed too, or the focus window would see a key go up that
      // it never saw go down.
      taken_by_hot_key_[vk] = true;
      const LPARAM lp = MAKELPARAM(mods, vk);
      if (hk->hwnd)
        wm_.messenger().post(hk->hwnd, WM_HOTKEY, static_cast<WPARAM>(hk->id), lp);
      else
        wm_.messenger().post_thread(hk->tid, WM_HOTKEY, static_cast<WPARAM>(hk->id), lp);
      return;
    }
  } else if (taken_by_hot_key_[vk]) {
    taken_by_hot_key_[vk] = false;
    if (auto hk = keys.find(mods, vk); hk && hk->on_release) {
      const LPARAM lp = MAKELPARAM(mods | MOD_KEYUP, vk);
      if (hk->hwnd)
        wm_.messenger().post(hk->hwnd, WM_HOTKEY, static_cast<WPARAM>(hk->id), lp);
      else
        wm_.messenger().post_thread(hk->tid, WM_HOTKEY, static_cast<WPARAM>(hk->id), lp);
    }
    return;
  }

  Window* target = wm_.table().get(wm_.focus().keyboard_target());
  if (!target) return;
  // The low bits hold a repeat count of 1, bit 30 says the key was already down, and bit 31 marks
  // a release. A repeat gives 0x40000001 and a release 0xC0000001.
  LPARAM lp = 1;
  if (was_down) lp |= LPARAM{1} << 30;
  if (!down) lp |= (LPARAM{1} << 30) | (LPARAM{1} << 31);
  wm_.messenger().post_input(*target, down ? WM_KEYDOWN : WM_KEYUP, vk, static_cast<LPARAM>(static_cast<DWORD>(lp)));
}

void InputRouter::type_text(std::u16string_view text) {
  if (asleep()) return;
  wm_.reap_finished_threads();
  for (char16_t c : text) {
    Window* target = wm_.table().get(wm_.focus().keyboard_target());
    if (!target) return;
    wm_.messenger().post_input(*target, WM_CHAR, c, 1);
  }
}

SHORT InputRouter::async_state(int vk) {
  const auto i = static_cast<std::size_t>(vk & 0xFF);
  const int state = (down_[i] ? 0x8000 : 0) | (pressed_[i] ? 1 : 0);
  // Reading uses up the pressed mark, so a second call reports only whether the key is down.
  pressed_[i] = false;
  return static_cast<SHORT>(state);
}

SHORT InputRouter::key_state(int vk) const {
  const auto i = static_cast<std::size_t>(vk & 0xFF);
  int state = down_[i] ? 0x8000 : 0;
  // Bit 0 is the toggle state here, not the pressed mark of async_state.
  if (i == VK_CAPITAL && caps_) state |= 1;
  return static_cast<SHORT>(state);
}

}  // namespace kp::user
