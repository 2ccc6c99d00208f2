// The controls room: resources, the dialog manager, the basic controls,
// menus and their tracking, the Pocket PC menu bar, message boxes and the
// tab strip. It registers the system classes ("BUTTON", "STATIC", "EDIT",
// "#32770", "#32768", "menu_worker", "SysTabControl32") and offers the
// framework and the emulator what they need beyond the API.
#pragma once

#include <memory>

#include "controls/button_control.h"
#include "controls/dialog_manager.h"
#include "controls/edit_control.h"
#include "controls/menu_bar_room.h"
#include "controls/menu_table.h"
#include "controls/menu_tracker.h"
#include "controls/resource_store.h"
#include "controls/static_control.h"
#include "controls/system_icons.h"
#include "controls/tab_control.h"

namespace kp::kernel {
class Kernel;
}
namespace kp::gdi {
class Gdi;
}
namespace kp::user {
class WindowManager;
}

namespace kp::controls {

class Controls {
 public:
  // Registers itself with kernel.provide<Controls>(this).
  Controls(kernel::Kernel& kernel, user::WindowManager& wm, gdi::Gdi& gdi);
  ~Controls();
  Controls(const Controls&) = delete;
  Controls& operator=(const Controls&) = delete;

  kernel::Kernel& kernel() const { return kernel_; }
  user::WindowManager& wm() const { return wm_; }
  gdi::Gdi& gdi() const { return gdi_; }

  ResourceStore& resources() { return resources_; }
  DialogManager& dialogs() { return dialogs_; }
  MenuTable& menus() { return menus_; }
  MenuTracker& tracker() { return tracker_; }
  MenuBarRoom& menu_bars() { return menu_bars_; }
  SystemIcons& system_icons() { return system_icons_; }
  ButtonControl& buttons() { return buttons_; }
  StaticControl& statics() { return statics_; }
  EditControl& edits() { return edits_; }
  TabControl& tabs() { return tabs_; }

 private:
  void register_classes();

  kernel::Kernel& kernel_;
  user::WindowManager& wm_;
  gdi::Gdi& gdi_;
  ResourceStore resources_;
  DialogManager dialogs_;
  MenuTable menus_;
  MenuTracker tracker_;
  MenuBarRoom menu_bars_;
  SystemIcons system_icons_;
  ButtonControl buttons_;
  StaticControl statics_;
  EditControl edits_;
  TabControl tabs_;
};

// The room of the calling thread's kernel.
Controls& room();

}  // namespace kp::controls
