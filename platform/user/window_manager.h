// The user-interface room of the device: windows, classes, message queues,
// timers, focus and activation, input, hot keys, painting and the screen.
// Everything here runs on the baton holder: a device thread, or an outside
// caller (the emulator, a test) inside kernel.with_baton. An outside caller
// cannot wait for a window procedure: it posts (post, the input calls), and
// its SendMessageW to a window returns 0 without delivering anything.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "gdi/screen.h"
#include "user/class_registry.h"
#include "user/focus_manager.h"
#include "user/hot_key_table.h"
#include "user/input_router.h"
#include "user/messenger.h"
#include "user/paint_manager.h"
#include "user/window_lifecycle.h"
#include "user/window_table.h"

namespace kp::kernel {
class Kernel;
class Process;
}  // namespace kp::kernel
namespace kp::gdi {
class Gdi;
}  // namespace kp::gdi

namespace kp::user {

// A snapshot of one window for tests and the emulator.
struct WindowInfo {
  HWND handle = nullptr;
  HWND parent = nullptr;
  std::uint32_t pid = 0;
  std::uint32_t tid = 0;
  std::u16string class_name;
  std::u16string title;
  int id = 0;  // the control id of a child window
  RECT rect{};  // on the screen
  bool visible = false;
  bool enabled = false;
  bool topmost = false;
  bool foreground = false;
  bool focused = false;
};

class WindowManager {
 public:
  WindowManager(kernel::Kernel& kernel, gdi::Gdi& gdi);
  ~WindowManager();
  WindowManager(const WindowManager&) = delete;
  WindowManager& operator=(const WindowManager&) = delete;

  // --- For the platform's other rooms ---
  // A class every program can use (the controls and the dialog class).
  ATOM register_system_class(const WNDCLASSW& wc);
  // Runs for every message a loop takes for the window or its descendants;
  // the dialog manager handles Enter, Escape and Tab there.
  void set_message_filter(HWND window, MessageFilter filter);
  // The power button goes here instead of to any window. The handler runs
  // on whoever pressed it: a device thread (keybd_event) or the outside.
  void set_power_key_handler(std::function<void()> handler) { input_.set_power_handler(std::move(handler)); }
  void set_sleep(std::function<bool()> asleep, std::function<void()> wake) {
    input_.set_sleep(std::move(asleep), std::move(wake));
  }
  // A switched-off device: the screen ignores the stylus.
  bool input_asleep() const { return input_.asleep(); }

  // --- Input from outside ---
  void tap_down(int x, int y) { input_.tap_down({x, y}); }
  void tap_up(int x, int y) { input_.tap_up({x, y}); }
  void stylus_move(int x, int y) { input_.stylus_move({x, y}); }
  void key(UINT vk, bool down) { input_.key(vk, down); }
  void press_key(UINT vk);
  void type_text(std::u16string_view text) { input_.type_text(text); }
  // Taps the centre of the window's visible part; false when nothing of it shows.
  bool tap(HWND window);
  // Posting works from outside; a send to a window needs a device thread.
  bool post(HWND window, UINT message, WPARAM wparam, LPARAM lparam);

  // --- Inspection ---
  std::vector<WindowInfo> windows() const;  // top-level, front to back
  std::vector<WindowInfo> children(HWND parent) const;  // all descendants, parents first
  std::optional<WindowInfo> info(HWND window) const;
  // Empty texts match anything; the title matches exactly, the class ignoring case.
  HWND find_window(std::u16string_view class_name, std::u16string_view title) const;
  // A descendant by control id.
  HWND control(HWND parent, int id) const;

  // --- The screen ---
  gdi::Screen& screen();  // composes what changed first
  std::uint32_t pixel(int x, int y);
  bool write_screenshot(const std::string& png_file);
  int screen_width() const { return screen_width_; }
  int screen_height() const { return screen_height_; }
  bool landscape() const { return screen_width_ > screen_height_; }
  // Turns the display; every top-level window hears of it.
  void set_orientation(bool landscape);
  // The whole screen again from the desktop's background, every window
  // composed over it (a turn, a resume).
  void redraw_screen();

  // --- The parts ---
  kernel::Kernel& kernel() const { return kernel_; }
  gdi::Gdi& gdi() const { return gdi_; }
  WindowTable& table() { return table_; }
  const WindowTable& table() const { return table_; }
  ClassRegistry& classes() { return classes_; }
  Messenger& messenger() { return messenger_; }
  FocusManager& focus() { return focus_; }
  InputRouter& input() { return input_; }
  HotKeyTable& hot_keys() { return hot_keys_; }
  PaintManager& painter() { return painter_; }
  WindowLifecycle& lifecycle() { return lifecycle_; }

  // Removes what belongs to threads that have ended without their process.
  void reap_finished_threads();

 private:
  void on_process_exit(kernel::Process& p);
  void release_thread_windows(std::uint32_t tid);
  WindowInfo snapshot(const Window& w) const;

  kernel::Kernel& kernel_;
  gdi::Gdi& gdi_;
  int screen_width_ = 240;
  int screen_height_ = 320;
  WindowTable table_;
  ClassRegistry classes_;
  HotKeyTable hot_keys_;
  gdi::Screen screen_{screen_width_, screen_height_};
  Messenger messenger_{*this};
  FocusManager focus_{*this};
  InputRouter input_{*this};
  PaintManager painter_{*this};
  WindowLifecycle lifecycle_{*this};
  // Cleared when the room goes, so a late exit hook does nothing.
  std::shared_ptr<WindowManager*> self_ = std::make_shared<WindowManager*>(this);
};

// The room of the calling device thread's kernel (or the outside caller's).
WindowManager& current_window_manager();

}  // namespace kp::user
