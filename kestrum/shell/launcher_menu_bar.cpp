#include "shell/launcher_menu_bar.h"

#include "ce/kernel.h"
#include "ce/menubar.h"
#include "resources/resource_ids.h"

namespace {

constexpr SIZE kButtonSize{23, 21};
constexpr SIZE kImageSize{16, 15};

}  // namespace

HWND CreateLauncherMenuBar(HWND owner) {
  SHMENUBARINFO info{};
  info.cbSize = sizeof info;
  info.hwndParent = owner;
  info.nToolBarId = IDR_LAUNCHER_MENU;
  info.hInstRes = GetModuleHandleW(nullptr);
  if (!SHCreateMenuBar(&info)) return nullptr;
  HWND bar = info.hwndMB;
  SendMessageW(bar, SHCMBM_LOADTOOLBAR, reinterpret_cast<WPARAM>(info.hInstRes), IDR_LAUNCHER_TOOLBAR);
  SendMessageW(bar, TB_SETBUTTONSIZE, 0, MAKELPARAM(kButtonSize.cx, kButtonSize.cy));
  SendMessageW(bar, TB_SETBITMAPSIZE, 0, MAKELPARAM(kImageSize.cx, kImageSize.cy));
  // The hardware buttons belong to the shell while it runs; there is nothing
  // to configure for them.
  const auto menu = reinterpret_cast<HMENU>(SendMessageW(bar, SHCMBM_GETSUBMENU, 0, 0));
  if (menu) RemoveMenu(menu, kHardwareButtonsPosition, MF_BYPOSITION);
  return bar;
}
