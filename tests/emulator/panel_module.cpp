// A device program for the end-to-end tests: a window titled "Panel" with a
// button-like control 101. A tap on it appends "tapped 101" to the host file
// named by the command line; WM_CLOSE ends the program.
#include <fstream>
#include <string>

#include "ce/kernel.h"
#include "ce/user.h"

namespace {

LRESULT proc(HWND h, UINT m, WPARAM wp, LPARAM lp) {
  if (m == WM_CREATE) {
    auto* cs = reinterpret_cast<CREATESTRUCTW*>(lp);
    SetWindowLongW(h, GWL_USERDATA, reinterpret_cast<LONG_PTR>(cs->lpCreateParams));
  }
  if (m == WM_LBUTTONDOWN && GetDlgCtrlID(h) == 101) {
    if (auto* report = reinterpret_cast<const std::string*>(GetWindowLongW(h, GWL_USERDATA)))
      std::ofstream(*report, std::ios::app) << "tapped 101\n";
  }
  if (m == WM_DESTROY && !GetParent(h)) PostQuitMessage(0);
  return DefWindowProcW(h, m, wp, lp);
}

}  // namespace

DEVICE_MODULE_MAIN(HINSTANCE, LPCWSTR cmdLine) {
  std::string report;
  for (const WCHAR* c = cmdLine; c && *c; ++c) report += static_cast<char>(*c);
  WNDCLASSW wc{};
  wc.lpfnWndProc = &proc;
  wc.lpszClassName = u"Panel";
  RegisterClassW(&wc);
  HWND top = CreateWindowExW(0, u"Panel", u"Panel", WS_VISIBLE, 0, 0, 240, 320, nullptr, nullptr, nullptr, nullptr);
  CreateWindowExW(0, u"Panel", u"OK", WS_CHILD | WS_VISIBLE, 20, 40, 100, 30, top, reinterpret_cast<HMENU>(101),
                  nullptr, &report);
  MSG m{};
  while (GetMessageW(&m, nullptr, 0, 0)) {
    TranslateMessage(&m);
    DispatchMessageW(&m);
  }
  return 0;
}
