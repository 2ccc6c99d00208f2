// The screen's measures and orientation.
#include "user/metrics.h"
#include "user/window_manager.h"

using namespace kp::user;

// Answers questions about the screen's size, the standard measures of window parts and the
// orientation. Screen size and orientation are read from the window manager on each call, so they
// follow a rotation, while the other measures are constants shared with the window code.
// ChangeDisplaySettingsExW is the call that alters this state, and only when it is given an
// orientation without the test flag. An index that is not known yields 0.
int GetSystemMetrics(int nIndex) {
  WindowManager& wm = current_window_manager();
  switch (nIndex) {
    case SM_CXSCREEN:
      return wm.screen_width();
    case SM_CYSCREEN:
      return wm.screen_height();
    case SM_CXVSCROLL:
    case SM_CYHSCROLL:
    case SM_CYVSCROLL:
    case SM_CXHSCROLL:
    case SM_CYVTHUMB:
    case SM_CXHTHUMB:
      return metrics::kScrollBar;
    case SM_CYCAPTION:
      return metrics::kCaptionHeight;
    case SM_CXBORDER:
    case SM_CYBORDER:
      return metrics::kBorder;
    case SM_CXDLGFRAME:
    case SM_CYDLGFRAME:
      return metrics::kDialogFrame;
    case SM_CXEDGE:
    case SM_CYEDGE:
      return metrics::kClientEdge;
    case SM_CXICON:
    case SM_CYICON:
    case SM_CXCURSOR:
    case SM_CYCURSOR:
      return metrics::kIcon;
    case SM_CXSMICON:
    case SM_CYSMICON:
      return metrics::kSmallIcon;
    case SM_CYMENU:
      return metrics::kMenuHeight;
    case SM_CXDOUBLECLK:
    case SM_CYDOUBLECLK:
      return metrics::kDoubleClickSize;
    case SM_CXICONSPACING:
    case SM_CYICONSPACING:
      return metrics::kIcon + 12;
    case SM_DEBUG:
      return 0;
    default:
      return 0;
  }
}

LONG ChangeDisplaySettingsExW(LPCWSTR, DEVMODEW* lpDevMode, HWND, DWORD dwflags, LPVOID) {
  WindowManager& wm = current_window_manager();
  // Without a mode there is nothing to change, and that counts as success.
  if (!lpDevMode) return DISP_CHANGE_SUCCESSFUL;
  const bool test = (dwflags & CDS_TEST) != 0;
  const DWORD fields = lpDevMode->dmFields;
  // The field flags are tried in a fixed order and the first group that matches decides, so a
  // request with both an orientation and a size is handled as an orientation alone.
  if (fields & DM_DISPLAYQUERYORIENTATION) {
    // The answer is a mask of the supported rotations, not the current one. DMDO_0 is zero, so it
    // adds no bit of its own.
    lpDevMode->dmDisplayOrientation = DMDO_0 | DMDO_90;
    return DISP_CHANGE_SUCCESSFUL;
  }
  if (fields & DM_DISPLAYORIENTATION) {
    if (test) {
      // With CDS_TEST the call is a query: the requested value is overwritten with the current
      // orientation.
      lpDevMode->dmDisplayOrientation = wm.landscape() ? DMDO_90 : DMDO_0;
      return DISP_CHANGE_SUCCESSFUL;
    }
    if (lpDevMode->dmDisplayOrientation != DMDO_0 && lpDevMode->dmDisplayOrientation != DMDO_90)
      return DISP_CHANGE_BADMODE;
    wm.set_orientation(lpDevMode->dmDisplayOrientation == DMDO_90);
    return DISP_CHANGE_SUCCESSFUL;
  }
  if (fields & (DM_PELSWIDTH | DM_PELSHEIGHT | DM_BITSPERPEL)) {
    // Size and depth can be read but not set, so these fields are accepted only together with
    // CDS_TEST.
    if (!test) return DISP_CHANGE_BADMODE;
    lpDevMode->dmPelsWidth = static_cast<DWORD>(wm.screen_width());
    lpDevMode->dmPelsHeight = static_cast<DWORD>(wm.screen_height());
    lpDevMode->dmBitsPerPel = 16;
    return DISP_CHANGE_SUCCESSFUL;
  }
  return DISP_CHANGE_BADPARAM;
}
