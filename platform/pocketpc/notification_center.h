// The shell's notifications (SHNotificationAdd / Update / Remove) and the
// bubble that shows them, below the task bar: the title (on red for
// SHNF_CRITICAL), the icon, the HTML's text, and a button for each
// "cmd:N" input, which posts WM_COMMAND N to the sink window and closes the
// bubble.
//
// How long a bubble stays: csDuration seconds from the moment it opens (0
// or 0xFFFFFFFF: until dismissed). Adding a notification, or changing its
// text or title, opens it again; SHNF_STRAIGHTTOTRAY adds it closed. A
// closed bubble leaves the notification pending until its program removes
// it. The newest open notification is the one on screen; the bubble's hide
// box closes it without telling anyone. A notification goes when its
// program ends, and with everything else at a reset. Adding one whose class
// and id exist replaces it.
//
// Baton holder only; the bubble's window belongs to the system process.
#pragma once

#include <cstdint>
#include <list>
#include <memory>
#include <string>
#include <vector>

#include "ce/aygshell.h"
#include "pocketpc/notification_html.h"

namespace kp::user {
class WindowManager;
}

namespace kp::pocketpc {

class SystemProcess;

struct NotificationInfo {
  CLSID clsid{};
  DWORD id = 0;
  std::u16string title;
  std::u16string html;
  std::u16string text;
  std::vector<NotificationButton> buttons;
  DWORD flags = 0;
  DWORD duration = 0;
  SHNP priority = SHNP_INFORM;
  HWND sink = nullptr;
  std::uint32_t owner_pid = 0;
  bool open = false;       // its bubble is open
  bool on_screen = false;  // it is the one the bubble shows
  std::vector<RECT> button_rects;  // on the screen, while on screen
};

class NotificationCenter {
 public:
  static constexpr std::u16string_view kClassName = u"NotificationBubble";

  NotificationCenter(user::WindowManager& wm, SystemProcess& system);
  ~NotificationCenter();
  NotificationCenter(const NotificationCenter&) = delete;
  NotificationCenter& operator=(const NotificationCenter&) = delete;

  LRESULT add(const SHNOTIFICATIONDATA& data, std::uint32_t owner_pid);
  LRESULT update(DWORD mask, const SHNOTIFICATIONDATA& data);
  LRESULT remove(const CLSID& clsid, DWORD id);
  LRESULT get(const CLSID& clsid, DWORD id, SHNOTIFICATIONDATA& out) const;
  void remove_owned_by(std::uint32_t pid);
  void clear();

  // Newest first.
  std::vector<NotificationInfo> list() const;
  HWND bubble() const { return bubble_; }
  // A tap on the notification's button with that command, as the emulator
  // gives it; false when the bubble does not show such a button.
  bool press(const CLSID& clsid, DWORD id, WORD command);

  // The bubble window's procedure, on the system process.
  LRESULT handle(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam);

 private:
  struct Entry;
  struct Layout;

  Entry* find(const CLSID& clsid, DWORD id);
  const Entry* find(const CLSID& clsid, DWORD id) const;
  Entry* showing();
  void open(Entry& e);
  void changed();
  void sync_window();
  Layout layout_for(const Entry& e, int width) const;
  void paint(HWND hwnd);
  void expire();
  void activate(Entry& e, std::size_t button);

  user::WindowManager& wm_;
  SystemProcess& system_;
  std::list<std::unique_ptr<Entry>> entries_;  // oldest first
  std::uint64_t next_serial_ = 1;
  HWND bubble_ = nullptr;
  std::uint64_t bubble_serial_ = 0;  // the entry the bubble shows
  int pressed_button_ = -1;
  bool sync_pending_ = false;
  std::shared_ptr<NotificationCenter*> self_ = std::make_shared<NotificationCenter*>(this);
};

}  // namespace kp::pocketpc
