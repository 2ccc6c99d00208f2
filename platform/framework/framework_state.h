// What the framework keeps per process: the application object, the window
// objects by handle (attached ones and temporary wrappers of other
// windows), the object whose window is being made, and temporary menu
// wrappers.
#pragma once

#include <memory>
#include <set>
#include <string>
#include <unordered_map>

#include "ce/afx/c_menu.h"
#include "ce/afx/c_wnd.h"

class CWinApp;
class CMenu;
class CWinThread;

namespace kp::afx {

// An unstarted thread's object that goes with its process: its handle is
// the process's to release.
struct UnstartedThreadDeleter {
  void operator()(CWinThread* thread) const;
};

struct FrameworkState {
  CWinApp* app = nullptr;
  HINSTANCE instance = nullptr;
  std::unordered_map<HWND, CWnd*> permanent;
  std::unordered_map<HWND, std::unique_ptr<CWnd>> temporary;
  CWnd* creating = nullptr;
  std::unordered_map<HMENU, std::unique_ptr<CMenu>> temporary_menus;
  std::set<std::u16string> classes;
  // Worker threads begun but not yet running: they go with the process if
  // it ends before they ever run. A running one deletes itself.
  std::unordered_map<CWinThread*, std::unique_ptr<CWinThread, UnstartedThreadDeleter>> unstarted_threads;
};

// The calling device thread's process's; the framework runs on device threads only.
FrameworkState& state();
// Null outside a device thread (a process being torn down, say): for
// destructors, which must not throw.
FrameworkState* state_if_any();

// The procedures that route a window's messages to its object.
LRESULT window_proc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam);
INT_PTR dialog_proc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam);

// Sets the object whose window is being made for the life of the scope.
class Creating {
 public:
  explicit Creating(CWnd* w) : saved_(state().creating) { state().creating = w; }
  ~Creating() { state().creating = saved_; }
  Creating(const Creating&) = delete;
  Creating& operator=(const Creating&) = delete;

 private:
  CWnd* saved_;
};

}  // namespace kp::afx
