#include "shell/launcher_menu_bar.h"

#include "resources/resource_ids.h"

namespace {

constexpr SIZE kButtonSize{23, 21};
constexpr SIZE kImageSize{16, 15};

}  // namespace

void BuildLauncherMenuBar(CCeCommandBar& bar, CWnd& owner) {
  if (bar.m_hWnd)
    bar.ResetCommandBar();
  else
    bar.Create(&owner);
  bar.InsertMenuBar(static_cast<UINT>(IDR_LAUNCHER_MENU));
  bar.SetSizes(kButtonSize, kImageSize);
  bar.LoadToolBar(static_cast<UINT>(IDR_LAUNCHER_TOOLBAR));
  // The hardware buttons belong to the shell while it runs; there is nothing
  // to configure for them.
  if (CMenu* menu = bar.GetMenu()) {
    if (CMenu* popup = menu->GetSubMenu(0)) popup->RemoveMenu(kHardwareButtonsPosition, MF_BYPOSITION);
  }
}
