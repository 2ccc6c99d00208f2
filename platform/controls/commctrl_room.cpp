/*
 * Registers four window classes that share one procedure template, and keeps a state object for
 * each window in a map keyed by handle. A window's first message finds this room through the
 * kernel's service lookup and attaches the state; WM_NCDESTROY detaches it. Whatever a process
 * leaves behind goes through the exit hook, which matches entries by the process id stored beside
 * each state.
 */
#include "controls/commctrl_room.h"

#include <vector>

#include "controls/listview_control.h"
#include "controls/listview_header.h"
#include "controls/toolbar_control.h"
#include "controls/treeview_control.h"
#include "kernel/kernel.h"
#include "user/window_manager.h"

namespace kp::controls {

CommonControls::CommonControls(kernel::Kernel& kernel, user::WindowManager& windows, gdi::Gdi& gdi)
    : kernel_(kernel), windows_(windows), gdi_(gdi) {
  kernel_.provide<CommonControls>(this);
  register_classes();
  // The hook captures a weak_ptr because the room holds the only strong reference: once the room
  // is gone, lock() fails and `this` is not touched.
  kernel_.add_exit_hook([this, alive = std::weak_ptr<bool>(alive_)](kernel::Process& p) {
    if (alive.lock()) release_process(p.id());
  });
}

CommonControls::~CommonControls() {
  *alive_ = false;
  // Withdraws the service only while it still points here, so a room provided later stays
  // registered.
  if (kernel_.find_service<CommonControls>() == this) kernel_.provide<CommonControls>(nullptr);
}

void CommonControls::register_classes() {
  struct Class {
    LPCWSTR name;
    WNDPROC proc;
  };
  const Class classes[] = {
      {WC_LISTVIEWW, &window_proc<ListViewControl>},
      {WC_HEADERW, &window_proc<HeaderControl>},
      {WC_TREEVIEWW, &window_proc<TreeViewControl>},
      {TOOLBARCLASSNAMEW, &window_proc<ToolbarControl>},
  };
  for (const Class& c : classes) {
    WNDCLASSW wc{};
    wc.style = CS_DBLCLKS;
    wc.lpfnWndProc = c.proc;
    wc.lpszClassName = c.name;
    windows_.register_system_class(wc);
  }
}

CommonControls* CommonControls::current() {
  kernel::Kernel* k = kernel::current_kernel_or_null();
  return k ? k->find_service<CommonControls>() : nullptr;
}

HBITMAP CommonControls::load_bitmap(HINSTANCE module, LPCWSTR name) const {
  return bitmap_loader_ ? bitmap_loader_(module, name) : nullptr;
}

std::shared_ptr<ControlWindow> CommonControls::control(HWND hwnd) const {
  auto it = controls_.find(hwnd);
  return it == controls_.end() ? nullptr : it->second.control;
}

std::shared_ptr<ControlWindow> CommonControls::attach(HWND hwnd, std::shared_ptr<ControlWindow> control) {
  // Windows that went without messages (their thread ended) leave their
  // state behind; it goes the next time a control is made.
  for (auto it = controls_.begin(); it != controls_.end();) {
    if (!IsWindow(it->first))
      it = controls_.erase(it);
    else
      ++it;
  }
  DWORD pid = 0;
  // release_process compares against this id, so it must belong to the window's process.
  GetWindowThreadProcessId(hwnd, &pid);
  controls_[hwnd] = Entry{control, pid};
  return control;
}

void CommonControls::detach(HWND hwnd) { controls_.erase(hwnd); }

void CommonControls::release_process(std::uint32_t pid) {
  // Moved out first: a state's destructor may release image lists.
  std::vector<std::shared_ptr<ControlWindow>> going;
  for (auto it = controls_.begin(); it != controls_.end();) {
    if (it->second.pid == pid) {
      going.push_back(std::move(it->second.control));
      it = controls_.erase(it);
    } else {
      ++it;
    }
  }
  // The states die here, with the map no longer being walked and the process's image lists still
  // in the table.
  going.clear();
  image_lists_.remove_owned_by(pid);
}

}  // namespace kp::controls
