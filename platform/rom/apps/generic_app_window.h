// The generic application: one window whose title (and, if given, class)
// come from its stub file, "KPROM app\ntitle=Vossel\nclass=VosselWnd\n",
// so tests and demos install applications under any file name and title.
// It shows its title and command line and closes on WM_CLOSE.
#pragma once

#include <string>

#include "rom/ui/label.h"
#include "rom/ui/rom_window.h"

namespace kp::rom {

class GenericAppWindow : public RomWindow {
 public:
  static constexpr const WCHAR* kDefaultClass = u"KpRomApp";
  static constexpr int kTitleId = 101;
  static constexpr int kCommandLineId = 102;

  // Without a title setting the title is the program's file name without
  // its extension.
  bool create(const std::u16string& command_line);

 protected:
  LRESULT on_message(UINT message, WPARAM wparam, LPARAM lparam) override;
  void on_paint(HDC dc, const RECT& client) override;
  void on_destroyed() override { PostQuitMessage(0); }

 private:
  Label title_;
  Label command_line_;
};

}  // namespace kp::rom
