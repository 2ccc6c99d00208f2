// The window of one applet of cplmain.cpl, titled "Settings" (or the title
// another library gives its applets): the applet's
// name, a tab per page with the open page highlighted, and "ok". It lives
// in the process that opened the applet (the control-panel host, or any
// program that drives CPlApplet itself), owned by that process's list.
#pragma once

#include <memory>
#include <vector>

#include "rom/control_panel/applet_table.h"
#include "rom/ui/label.h"
#include "rom/ui/push_button.h"
#include "rom/ui/rom_window.h"

namespace kp::rom {

class AppletWindow : public RomWindow {
 public:
  static constexpr const WCHAR* kClassName = u"KpApplet";
  static constexpr const WCHAR* kTitle = u"Settings";
  static constexpr int kNameId = 101;
  static constexpr int kPageId = 102;
  static constexpr int kInfoId = 103;
  static constexpr int kOkId = 1;
  static constexpr int kTabBase = 200;  // + page number

  // Opens the applet's window at that page in the calling process; false
  // when the window cannot be made.
  static bool open(const Applet& applet, std::size_t page, const WCHAR* title = kTitle);

 protected:
  LRESULT on_message(UINT message, WPARAM wparam, LPARAM lparam) override;
  void on_paint(HDC dc, const RECT& client) override;
  void on_destroyed() override;

 private:
  explicit AppletWindow(const Applet& applet) : applet_(applet) {}
  bool create(std::size_t page, const WCHAR* title);
  void show_page(std::size_t page);

  const Applet& applet_;
  std::size_t page_ = 0;
  Label name_;
  Label page_name_;
  Label info_;
  PushButton ok_;
  std::vector<std::unique_ptr<PushButton>> tabs_;
};

}  // namespace kp::rom
