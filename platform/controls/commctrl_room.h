// The common controls room: the window classes of the list view, its
// header, the tree view and the toolbar; the state object of each such
// window; the image lists programs hold; and the shell's system image lists.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>

#include "ce/commctrl.h"
#include "controls/commctrl_window.h"
#include "controls/imagelist_system.h"
#include "controls/imagelist_table.h"

namespace kp::kernel {
class Kernel;
class Process;
}  // namespace kp::kernel
namespace kp::gdi {
class Gdi;
}
namespace kp::user {
class WindowManager;
}

namespace kp::controls {

class CommonControls {
 public:
  // Registers the classes with the window manager and itself with
  // kernel.provide<CommonControls>(this).
  CommonControls(kernel::Kernel& kernel, user::WindowManager& windows, gdi::Gdi& gdi);
  ~CommonControls();
  CommonControls(const CommonControls&) = delete;
  CommonControls& operator=(const CommonControls&) = delete;

  ImageListTable& image_lists() { return image_lists_; }
  // The shell's large and small system image lists (SHGetFileInfo).
  SystemImageLists& system_images() { return system_images_; }
  gdi::Gdi& gdi() const { return gdi_; }
  user::WindowManager& windows() const { return windows_; }

  // Bitmap resources of a program (TB_ADDBITMAP, ImageList_LoadImage) come
  // from whoever holds the programs' resources; null when there is none.
  using BitmapLoader = std::function<HBITMAP(HINSTANCE module, LPCWSTR name)>;
  void set_bitmap_loader(BitmapLoader loader) { bitmap_loader_ = std::move(loader); }
  HBITMAP load_bitmap(HINSTANCE module, LPCWSTR name) const;

  // The state of a control window; null when the window is not one of ours.
  std::shared_ptr<ControlWindow> control(HWND hwnd) const;
  template <class T>
  std::shared_ptr<T> control_as(HWND hwnd) const {
    return std::dynamic_pointer_cast<T>(control(hwnd));
  }
  std::size_t control_count() const { return controls_.size(); }

  // The window procedure of class T: makes the state on the first message,
  // drops it after WM_NCDESTROY.
  template <class T>
  static LRESULT window_proc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp);

 private:
  static CommonControls* current();
  std::shared_ptr<ControlWindow> attach(HWND hwnd, std::shared_ptr<ControlWindow> control);
  void detach(HWND hwnd);
  void release_process(std::uint32_t pid);
  void register_classes();

  kernel::Kernel& kernel_;
  user::WindowManager& windows_;
  gdi::Gdi& gdi_;
  ImageListTable image_lists_;
  SystemImageLists system_images_{image_lists_};
  BitmapLoader bitmap_loader_;
  struct Entry {
    std::shared_ptr<ControlWindow> control;
    std::uint32_t pid = 0;
  };
  std::map<HWND, Entry> controls_;
  // The kernel's exit hooks outlive the room; they check this first.
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

template <class T>
LRESULT CommonControls::window_proc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  CommonControls* room = current();
  if (!room) return DefWindowProcW(hwnd, msg, wp, lp);
  // Held here so that a window destroyed by its parent during a
  // notification keeps its state until this message is done.
  std::shared_ptr<ControlWindow> c = room->control(hwnd);
  if (!c) {
    if (msg == WM_NCDESTROY) return DefWindowProcW(hwnd, msg, wp, lp);
    c = room->attach(hwnd, std::make_shared<T>(*room, hwnd));
  }
  const LRESULT r = c->on_message(msg, wp, lp);
  if (msg == WM_NCDESTROY) room->detach(hwnd);
  return r;
}

}  // namespace kp::controls
