// The control panel, "Settings": every applet of cplmain.cpl with its icon
// and name; a tap opens it (CPL_DBLCLK).
#pragma once

#include <memory>
#include <vector>

#include "ce/cpl.h"
#include "rom/ui/push_button.h"
#include "rom/ui/rom_window.h"

namespace kp::rom {

class ControlPanelWindow : public RomWindow {
 public:
  static constexpr const WCHAR* kClassName = u"KpControlPanel";
  static constexpr const WCHAR* kTitle = u"Settings";
  static constexpr int kAppletBase = 300;  // + the applet's number

  // `applets` is the library's entry point, already initialised.
  bool create(APPLET_PROC applets);

 protected:
  LRESULT on_message(UINT message, WPARAM wparam, LPARAM lparam) override;
  void on_paint(HDC dc, const RECT& client) override;

 private:
  APPLET_PROC applets_ = nullptr;
  std::vector<std::unique_ptr<PushButton>> buttons_;
};

}  // namespace kp::rom
