// "CPlApplet" of cplmain.cpl: the control-panel protocol over the applet
// table. Applet windows open in the calling process.
#include "base/text.h"
#include "ce/crt.h"
#include "rom/control_panel/applet_table.h"
#include "rom/control_panel/applet_window.h"
#include "rom/rom_programs.h"
#include "rom/ui/ui_support.h"

namespace kp::rom {

namespace {

// The protocol's answers: 0 means success for most messages.
constexpr LONG kDone = 0;
constexpr LONG kFailed = 1;

LONG inquire(long number, NEWCPLINFOW* info) {
  const Applet* applet = cplmain_applet(number);
  if (!applet || !info) return kFailed;
  *info = NEWCPLINFOW{};
  info->dwSize = sizeof(NEWCPLINFOW);
  info->lData = number;
  info->hIcon = painted_hicon(applet->icon);
  text::copy_to(info->szName, std::size(info->szName), applet->name);
  text::copy_to(info->szInfo, std::size(info->szInfo), applet->info);
  return kDone;
}

}  // namespace

LONG cplmain_applet_proc(HWND, UINT message, LPARAM lparam1, LPARAM lparam2) {
  switch (message) {
    case CPL_INIT:
      return TRUE;
    case CPL_GETCOUNT:
      return static_cast<LONG>(cplmain_applets().size());
    case CPL_NEWINQUIRE:
      return inquire(static_cast<long>(lparam1), reinterpret_cast<NEWCPLINFOW*>(lparam2));
    case CPL_DBLCLK: {
      const Applet* applet = cplmain_applet(static_cast<long>(lparam1));
      return applet && AppletWindow::open(*applet, 0) ? kDone : kFailed;
    }
    case CPL_STARTWPARMS: {
      // Answers TRUE when it opened the applet at the page it was given.
      const Applet* applet = cplmain_applet(static_cast<long>(lparam1));
      if (!applet) return FALSE;
      const auto* params = reinterpret_cast<const WCHAR*>(lparam2);
      const long page = params ? wcstol(params, nullptr, 10) : 0;
      return AppletWindow::open(*applet, applet_page(*applet, page)) ? TRUE : FALSE;
    }
    case CPL_SELECT:
    case CPL_STOP:
    case CPL_EXIT:
      return kDone;
    default:
      return kFailed;  // CPL_INQUIRE needs resource numbers the library does not have
  }
}

}  // namespace kp::rom
