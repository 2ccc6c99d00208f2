// "CPlApplet" of PowerCPL.cpl, the power applet that some devices of the
// family carry besides cplmain.cpl: one applet, whose window is titled
// "Power Property".
#include "base/text.h"
#include "ce/crt.h"
#include "rom/control_panel/applet_table.h"
#include "rom/control_panel/applet_window.h"
#include "rom/rom_programs.h"
#include "rom/ui/ui_support.h"

namespace kp::rom {

namespace {

// Page numbers are positions here: "2" opens Schemes, while "3" falls back to Battery.
constexpr std::u16string_view kPages[] = {u"Battery", u"Advanced", u"Schemes"};
// Static, because an open window keeps a reference to it.
constexpr Applet kPower{u"Power", u"Battery, power-off and power schemes", "battery", kPages};
constexpr const WCHAR* kWindowTitle = u"Power Property";

}  // namespace

LONG powercpl_applet_proc(HWND, UINT message, LPARAM lparam1, LPARAM lparam2) {
  // The messages that name an applet carry its number in lparam1, and 0 is the only one here. The
  // other messages ignore this flag.
  const bool ours = lparam1 == 0;
  switch (message) {
    case CPL_INIT:
      return TRUE;
    case CPL_GETCOUNT:
      return 1;
    case CPL_NEWINQUIRE: {
      auto* info = reinterpret_cast<NEWCPLINFOW*>(lparam2);
      if (!ours || !info) return 1;
      *info = NEWCPLINFOW{};
      // lData keeps the 0 from the reset above, which is also the applet's number.
      info->dwSize = sizeof(NEWCPLINFOW);
      info->hIcon = painted_hicon(kPower.icon);
      text::copy_to(info->szName, std::size(info->szName), kPower.name);
      text::copy_to(info->szInfo, std::size(info->szInfo), kPower.info);
      return 0;
    }
    case CPL_DBLCLK:
      // Success is 0 here but TRUE for CPL_STARTWPARMS below, so the two results must not be
      // swapped.
      return ours && AppletWindow::open(kPower, 0, kWindowTitle) ? 0 : 1;
    case CPL_STARTWPARMS: {
      if (!ours) return FALSE;
      const auto* params = reinterpret_cast<const WCHAR*>(lparam2);
      // Null parameters or text without a leading number give page 0.
      const long page = params ? wcstol(params, nullptr, 10) : 0;
      return AppletWindow::open(kPower, applet_page(kPower, page), kWindowTitle) ? TRUE : FALSE;
    }
    case CPL_SELECT:
    case CPL_STOP:
    case CPL_EXIT:
      return 0;
    default:
      return 1;
  }
}

}  // namespace kp::rom
