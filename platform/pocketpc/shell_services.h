// The Pocket PC shell's services as one room: launching (ShellExecuteEx),
// file information and icons (SHGetFileInfo), images (SHLoadImageFile),
// the input panel, notifications, full-screen windows and the done button.
// The windows it shows (input panel, notification bubble, error messages)
// belong to the system process.
//
// Baton holder only.
#pragma once

#include <memory>
#include <string>

#include "kernel/kernel.h"
#include "pocketpc/file_icons.h"
#include "pocketpc/input_panel.h"
#include "pocketpc/notification_center.h"
#include "pocketpc/shell_executor.h"
#include "pocketpc/system_process.h"

namespace kp::gdi {
class Gdi;
}
namespace kp::user {
class WindowManager;
}

namespace kp::pocketpc {

class ShellServices {
 public:
  static constexpr std::u16string_view kTaskBarClass = u"HHTaskBar";
  static constexpr std::u16string_view kSipButtonTitle = u"MS_SIPBUTTON";
  static constexpr std::u16string_view kErrorClass = u"ShellMessage";

  // Registers itself with the kernel; the rooms must outlive it.
  ShellServices(kernel::Kernel& kernel, SystemProcess& system, gdi::Gdi& gdi, user::WindowManager& wm,
                storage::Storage* storage, registry::Registry* registry);
  ~ShellServices();
  ShellServices(const ShellServices&) = delete;
  ShellServices& operator=(const ShellServices&) = delete;

  kernel::Kernel& kernel() { return kernel_; }
  SystemProcess& system() { return system_; }
  gdi::Gdi& gdi() { return gdi_; }
  user::WindowManager& wm() { return wm_; }
  storage::Storage* storage() { return storage_; }
  ShellExecutor& executor() { return executor_; }
  FileIcons& icons() { return icons_; }
  InputPanel& input_panel() { return input_panel_; }
  NotificationCenter& notifications() { return notifications_; }

  // --- SHFullScreen ---
  // Shows or hides the task bar window, the input panel button and the start
  // icon, for the whole device.
  bool full_screen(HWND requester, DWORD state);
  bool start_icon_hidden() const { return start_icon_hidden_; }

  // --- Failures shown to the user (ShellExecuteEx without SEE_MASK_FLAG_NO_UI) ---
  void show_error(std::u16string title, std::u16string text);
  HWND error_window() const { return error_window_; }

  // --- The system image list ---
  // Made by the views room when it is there; the index of SHGetFileInfo
  // stays valid without it.
  using ImageListSource = std::function<HIMAGELIST(FileIcons& icons, bool small)>;
  void set_image_list_source(ImageListSource source) { image_lists_ = std::move(source); }
  HIMAGELIST image_list(bool small);

  // Everything a reset leaves behind goes: the panel comes down, the
  // notifications and messages disappear.
  void reset();

  // The error window's procedure, on the system process.
  LRESULT handle_error_window(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam);

 private:
  void sync_error_window();

  kernel::Kernel& kernel_;
  SystemProcess& system_;
  gdi::Gdi& gdi_;
  user::WindowManager& wm_;
  storage::Storage* storage_;
  ShellExecutor executor_;
  FileIcons icons_;
  InputPanel input_panel_;
  NotificationCenter notifications_;
  ImageListSource image_lists_;
  bool start_icon_hidden_ = false;
  struct Message {
    std::u16string title;
    std::u16string text;
  };
  std::vector<Message> errors_;  // the first is on screen
  HWND error_window_ = nullptr;
  RECT error_ok_{};
  std::shared_ptr<ShellServices*> self_ = std::make_shared<ShellServices*>(this);
};

}  // namespace kp::pocketpc
