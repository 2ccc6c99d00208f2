// SHFullScreen, SHDoneButton, the input panel and the notifications.
#include "ce/aygshell.h"
#include "ce/user.h"
#include "kernel/kernel.h"
#include "pocketpc/shell_services.h"

using kp::pocketpc::ShellServices;

namespace {

// Looked up afresh on every call. Null means that no kernel is current or that it holds no such
// service, so each caller tests the pointer before using it.
ShellServices* services() {
  auto* k = kp::kernel::current_kernel_or_null();
  return k ? k->find_service<ShellServices>() : nullptr;
}

// An id of 0 stands for a call made with no current process. SHNotificationAdd passes the id along
// with the new notification.
std::uint32_t caller_pid() {
  auto* p = kp::kernel::current_process();
  return p ? p->id() : 0;
}

}  // namespace

// A missing service and a request the service turns down end alike: FALSE with
// ERROR_INVALID_WINDOW_HANDLE.
BOOL SHFullScreen(HWND hwndRequester, DWORD dwState) {
  ShellServices* s = services();
  if (!s || !s->full_screen(hwndRequester, dwState)) {
    kp::kernel::set_last_error(ERROR_INVALID_WINDOW_HANDLE);
    return FALSE;
  }
  return TRUE;
}

BOOL SHDoneButton(HWND hwndRequester, DWORD dwState) {
  if (!IsWindow(hwndRequester)) {
    kp::kernel::set_last_error(ERROR_INVALID_WINDOW_HANDLE);
    return FALSE;
  }
  const auto style = static_cast<DWORD>(GetWindowLongW(hwndRequester, GWL_EXSTYLE));
  DWORD next = style;
  // The bit is set first and cleared after, so SHDB_HIDE wins when it comes together with
  // SHDB_SHOW. SHDB_SHOWCANCEL turns on the same style bit as SHDB_SHOW.
  if (dwState & (SHDB_SHOW | SHDB_SHOWCANCEL)) next |= WS_EX_CAPTIONOKBTN;
  if (dwState & SHDB_HIDE) next &= ~WS_EX_CAPTIONOKBTN;
  // A style that already fits is left alone, which spares the caption a needless repaint.
  if (next != style) {
    SetWindowLongW(hwndRequester, GWL_EXSTYLE, static_cast<LONG_PTR>(next));
    // The caption is drawn again with or without its button.
    SetWindowPos(hwndRequester, nullptr, 0, 0, 0, 0,
                 SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
  }
  return TRUE;
}

BOOL SHSipPreference(HWND, SIPSTATE st) {
  ShellServices* s = services();
  if (!s) return FALSE;
  switch (st) {
    case SIP_UP:
    case SIP_INPUTDIALOG:
      s->input_panel().show(true);
      return TRUE;
    case SIP_DOWN:
    case SIP_FORCEDOWN:
      s->input_panel().show(false);
      return TRUE;
    // Succeeds without touching the panel. A value that matches no case leaves the switch and
    // fails below.
    case SIP_UNCHANGED:
      return TRUE;
  }
  kp::kernel::set_last_error(ERROR_INVALID_PARAMETER);
  return FALSE;
}

BOOL SipGetInfo(SIPINFO* pSipInfo) {
  ShellServices* s = services();
  // fill() rejects an unknown cbSize, so the caller must set that field before the call.
  if (!s || !pSipInfo || !s->input_panel().fill(*pSipInfo)) {
    kp::kernel::set_last_error(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  return TRUE;
}

BOOL SipSetInfo(SIPINFO* pSipInfo) {
  ShellServices* s = services();
  // Accepts the same two structure sizes as InputPanel::fill, and tests the pointer before cbSize
  // is read through it.
  if (!s || !pSipInfo || (pSipInfo->cbSize != SIPINFO_DEVICE_SIZE && pSipInfo->cbSize != sizeof(SIPINFO))) {
    kp::kernel::set_last_error(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  // SIPF_ON alone decides: set raises the panel, clear lowers it. The rectangles in the structure
  // are not read.
  s->input_panel().show((pSipInfo->fdwFlags & SIPF_ON) != 0);
  return TRUE;
}

BOOL SipShowIM(DWORD dwFlag) {
  ShellServices* s = services();
  if (!s) return FALSE;
  s->input_panel().show((dwFlag & SIPF_ON) != 0);
  return TRUE;
}

// The notification calls return their error code as the result instead of setting the last error
// here. The service is tested first, so a null pointer with no service gives ERROR_NOT_SUPPORTED.
LRESULT SHNotificationAdd(SHNOTIFICATIONDATA* pndAdd) {
  ShellServices* s = services();
  if (!s) return ERROR_NOT_SUPPORTED;
  if (!pndAdd) return ERROR_INVALID_PARAMETER;
  return s->notifications().add(*pndAdd, caller_pid());
}

LRESULT SHNotificationUpdate(DWORD grnumUpdateMask, SHNOTIFICATIONDATA* pndNew) {
  ShellServices* s = services();
  if (!s) return ERROR_NOT_SUPPORTED;
  if (!pndNew) return ERROR_INVALID_PARAMETER;
  return s->notifications().update(grnumUpdateMask, *pndNew);
}

LRESULT SHNotificationRemove(const CLSID* pclsid, DWORD dwID) {
  ShellServices* s = services();
  if (!s) return ERROR_NOT_SUPPORTED;
  if (!pclsid) return ERROR_INVALID_PARAMETER;
  return s->notifications().remove(*pclsid, dwID);
}

LRESULT SHNotificationGetData(const CLSID* pclsid, DWORD dwID, SHNOTIFICATIONDATA* pndBuffer) {
  ShellServices* s = services();
  if (!s) return ERROR_NOT_SUPPORTED;
  if (!pclsid || !pndBuffer) return ERROR_INVALID_PARAMETER;
  return s->notifications().get(*pclsid, dwID, *pndBuffer);
}
