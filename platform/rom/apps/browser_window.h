// The browser, iexplore: a window titled "Internet Explorer" showing the
// address, the page title and the text of the page on its command line. A
// second start hands its address to the running browser (WM_COPYDATA).
#pragma once

#include <string>

#include "rom/apps/web_page.h"
#include "rom/ui/label.h"
#include "rom/ui/rom_window.h"

namespace kp::rom {

class BrowserWindow : public RomWindow {
 public:
  static constexpr const WCHAR* kClassName = u"IExplore";
  static constexpr const WCHAR* kTitle = u"Internet Explorer";
  static constexpr int kAddressId = 101;
  static constexpr int kPageTitleId = 102;
  static constexpr int kTextId = 103;
  // COPYDATASTRUCT.dwData of an address handed over.
  static constexpr DWORD kNavigate = 1;

  bool create(const std::u16string& address);
  void navigate(std::u16string_view address);
  void layout();

 protected:
  LRESULT on_message(UINT message, WPARAM wparam, LPARAM lparam) override;
  void on_paint(HDC dc, const RECT& client) override;
  void on_destroyed() override { PostQuitMessage(0); }

 private:
  Label address_;
  Label page_title_;
  Label text_;
};

}  // namespace kp::rom
