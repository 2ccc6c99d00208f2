// A simulated device with the drawing room, the window manager and the
// common controls, and a program whose main window (the host) records what
// its controls tell it: every WM_NOTIFY and WM_COMMAND, in order.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "ce/commctrl.h"
#include "controls/commctrl_room.h"
#include "gdi/gdi.h"
#include "support/kernel_fixture.h"
#include "user/window_manager.h"

namespace vtest {

// One notification or command the host received, with the fields the
// tests look at (those its structure does not have stay at their defaults).
struct Note {
  UINT code = 0;       // WM_NOTIFY code, or WM_COMMAND for a command
  UINT_PTR from = 0;   // the sender's control id (the command id for WM_COMMAND)
  int item = -1;       // list item, header item, custom draw item
  int subitem = -1;    // list subitem / column
  UINT new_state = 0;  // NMLISTVIEW
  UINT old_state = 0;
  UINT action = 0;     // NMTREEVIEW action, TVN_GETDISPINFO mask
  HTREEITEM tree_item = nullptr;  // NMTREEVIEW itemNew, TVN_GETDISPINFO item
  HTREEITEM tree_old = nullptr;   // NMTREEVIEW itemOld
  DWORD stage = 0;     // NM_CUSTOMDRAW
  HWND sender = nullptr;
};

class ViewsFixture : public ktest::KernelFixture {
 public:
  void SetUp() override;
  void TearDown() override;

  kp::gdi::Gdi& gdi() { return *gdi_; }
  kp::user::WindowManager& wm() { return *wm_; }
  kp::controls::CommonControls& controls() { return *controls_; }

  // Starts a program: its host window fills the screen, `setup` runs on the
  // program's thread, then the program runs its message loop until the end
  // of the test.
  void run(const std::function<void()>& setup);
  // Runs `fn` on the program's thread and waits for it.
  void on_device(const std::function<void()>& fn);
  // A tap at a screen point, and everything it leads to.
  void tap(int x, int y);
  void tap_down(int x, int y);
  void tap_up(int x, int y);
  void drag(int x, int y);
  // Makes a child control of the host.
  HWND make(LPCWSTR class_name, DWORD style, RECT rect, int id);
  // Notes with this code, in order.
  std::vector<Note> notes_of(UINT code) const;
  std::vector<UINT> codes() const;

  HWND host = nullptr;
  std::vector<Note> notes;
  // What the host answers to a notification before recording it; 0 by default.
  std::function<LRESULT(NMHDR*)> answer;

  static LRESULT host_proc(HWND h, UINT m, WPARAM wp, LPARAM lp);

 private:
  LRESULT on_host_message(HWND h, UINT m, WPARAM wp, LPARAM lp);

  std::unique_ptr<kp::gdi::Gdi> gdi_;
  std::unique_ptr<kp::user::WindowManager> wm_;
  std::unique_ptr<kp::controls::CommonControls> controls_;
};

// A square icon of one colour (0xAARRGGBB), made on the device.
HICON solid_icon(kp::gdi::Gdi& gdi, int size, std::uint32_t argb);

}  // namespace vtest
