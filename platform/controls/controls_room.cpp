/*
 * Builds the parts of the controls room, offers it as a kernel service and registers the system
 * window classes. The free function room() is how control code running on a device thread gets
 * back to it.
 */
#include "ce/kernel.h"
#include "controls/controls_room.h"

#include "kernel/kernel.h"
#include "user/window_manager.h"

namespace kp::controls {

namespace {

LRESULT dialog_class_proc(HWND h, UINT msg, WPARAM wp, LPARAM lp) { return DefDlgProcW(h, msg, wp, lp); }

}  // namespace

// Members are built in the header's order: the tracker takes the menus, and the menu bars take
// both, so moving a declaration could hand out an unbuilt member.
Controls::Controls(kernel::Kernel& kernel, user::WindowManager& wm, gdi::Gdi& gdi)
    : kernel_(kernel),
      wm_(wm),
      gdi_(gdi),
      resources_(kernel, gdi),
      dialogs_(wm),
      menus_(kernel),
      tracker_(wm, menus_),
      menu_bars_(wm, resources_, menus_, tracker_),
      system_icons_(gdi) {
  kernel_.provide<Controls>(this);
  register_classes();
}

Controls::~Controls() {
  // No device thread may call in once the room is gone.
  kernel_.terminate_all();
  kernel_.provide<Controls>(nullptr);
}

void Controls::register_classes() {
  ButtonControl::register_class(wm_);
  StaticControl::register_class(wm_);
  EditControl::register_class(wm_);
  TabControl::register_class(wm_);
  MenuTracker::register_class(wm_);
  MenuBarRoom::register_class(wm_);
  WNDCLASSW dialog{};
  dialog.style = CS_DBLCLKS;
  dialog.lpfnWndProc = &dialog_class_proc;
  // Reserves the window bytes behind DWL_DLGPROC and DWL_MSGRESULT, which the dialog manager
  // writes and reads.
  dialog.cbWndExtra = DLGWINDOWEXTRA;
  dialog.lpszClassName = WC_DIALOGW;
  wm_.register_system_class(dialog);
}

Controls& room() { return kernel::current_kernel().service<Controls>(); }

}  // namespace kp::controls
