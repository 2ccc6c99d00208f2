// The message map of a framework window: a table, filled once per object
// by DeclareMessageMap, from message and control number to handler. Later
// entries win over earlier ones, so a class adds its entries after its base
// class's.
//
//   void CBarDlg::DeclareMessageMap(CMessageMap& map) {
//     CDialog::DeclareMessageMap(map);
//     map.OnCommand(1008, this, &CBarDlg::OnStartButton);
//     map.OnTimer(this, &CBarDlg::OnTimer);
//     map.OnMessage(WM_FILECHANGEINFO, this, &CBarDlg::OnFileChange);
//   }
#pragma once

#include <functional>
#include <vector>

#include "ce/basic_controls.h"
#include "ce/user.h"

class CWnd;

class CMessageMap {
 public:
  // --- Commands (WM_COMMAND) from menus, toolbars and controls ---
  // Menu and toolbar commands and clicks (notification code 0 or 1):
  // ON_COMMAND, ON_BN_CLICKED, ON_STN_CLICKED.
  void OnCommand(UINT id, std::function<void()> handler);
  void OnCommandRange(UINT first, UINT last, std::function<void(UINT id)> handler);
  // One notification code only (ON_CONTROL, ON_EN_CHANGE, ON_STN_CLICKED...).
  void OnControl(WORD code, UINT id, std::function<void()> handler);

  // --- Notifications (WM_NOTIFY) ---
  void OnNotify(UINT code, UINT id, std::function<void(NMHDR*, LRESULT*)> handler);

  // --- Any message by number; the result goes back to the sender ---
  void OnMessage(UINT message, std::function<LRESULT(WPARAM, LPARAM)> handler);

  // --- The common messages, with their arguments taken apart ---
  void OnTimer(std::function<void(UINT_PTR id)> handler);
  void OnCopyData(std::function<BOOL(CWnd* from, COPYDATASTRUCT* data)> handler);
  void OnActivate(std::function<void(UINT state, CWnd* other, BOOL minimized)> handler);
  void OnSettingChange(std::function<void(UINT flags, LPCWSTR section)> handler);
  void OnClose(std::function<void()> handler);
  void OnPaint(std::function<void()> handler);
  void OnDestroy(std::function<void()> handler);
  void OnSize(std::function<void(UINT type, int cx, int cy)> handler);
  void OnDrawItem(std::function<void(int id, LPDRAWITEMSTRUCT item)> handler);
  void OnHelp(std::function<BOOL()> handler);

  // --- What a control's parent reflects back to the control's own object ---
  // TRUE keeps the parent from seeing the notification.
  void OnReflectedCommand(WORD code, std::function<BOOL()> handler);
  void OnReflectedNotify(UINT code, std::function<BOOL(NMHDR*, LRESULT*)> handler);
  // WM_CTLCOLOR* reflected: a non-null brush is the answer to the parent's sender.
  void OnCtlColorReflect(std::function<HBRUSH(HDC dc, UINT message)> handler);

  // Member-function forms.
  template <class T>
  void OnCommand(UINT id, T* self, void (T::*fn)()) {
    OnCommand(id, [self, fn] { (self->*fn)(); });
  }
  template <class T>
  void OnControl(WORD code, UINT id, T* self, void (T::*fn)()) {
    OnControl(code, id, [self, fn] { (self->*fn)(); });
  }
  template <class T>
  void OnNotify(UINT code, UINT id, T* self, void (T::*fn)(NMHDR*, LRESULT*)) {
    OnNotify(code, id, [self, fn](NMHDR* h, LRESULT* r) { (self->*fn)(h, r); });
  }
  template <class T>
  void OnMessage(UINT message, T* self, LRESULT (T::*fn)(WPARAM, LPARAM)) {
    OnMessage(message, [self, fn](WPARAM w, LPARAM l) { return (self->*fn)(w, l); });
  }
  template <class T>
  void OnTimer(T* self, void (T::*fn)(UINT_PTR)) {
    OnTimer([self, fn](UINT_PTR id) { (self->*fn)(id); });
  }
  template <class T>
  void OnCopyData(T* self, BOOL (T::*fn)(CWnd*, COPYDATASTRUCT*)) {
    OnCopyData([self, fn](CWnd* w, COPYDATASTRUCT* d) { return (self->*fn)(w, d); });
  }
  template <class T>
  void OnActivate(T* self, void (T::*fn)(UINT, CWnd*, BOOL)) {
    OnActivate([self, fn](UINT s, CWnd* w, BOOL m) { (self->*fn)(s, w, m); });
  }
  template <class T>
  void OnSettingChange(T* self, void (T::*fn)(UINT, LPCWSTR)) {
    OnSettingChange([self, fn](UINT f, LPCWSTR s) { (self->*fn)(f, s); });
  }
  template <class T>
  void OnClose(T* self, void (T::*fn)()) {
    OnClose([self, fn] { (self->*fn)(); });
  }
  template <class T>
  void OnPaint(T* self, void (T::*fn)()) {
    OnPaint([self, fn] { (self->*fn)(); });
  }

  // --- Lookups, for the framework's dispatch ---
  struct Entry {
    enum class Kind { Command, CommandRange, Control, Notify, Message, ReflectedCommand, ReflectedNotify, CtlColor };
    Kind kind = Kind::Message;
    UINT message = 0;  // Message
    UINT code = 0;     // Control, Notify, reflected entries
    UINT first = 0;    // Command, CommandRange, Control, Notify: the control id (range)
    UINT last = 0;
    std::function<void()> command;
    std::function<void(UINT)> range;
    std::function<void(NMHDR*, LRESULT*)> notify;
    std::function<LRESULT(WPARAM, LPARAM)> message_handler;
    std::function<BOOL()> reflected_command;
    std::function<BOOL(NMHDR*, LRESULT*)> reflected_notify;
    std::function<HBRUSH(HDC, UINT)> ctl_color;
  };
  const Entry* find_command(UINT id, WORD code) const;
  const Entry* find_notify(UINT id, UINT code) const;
  const Entry* find_message(UINT message) const;
  const Entry* find_reflected_command(WORD code) const;
  const Entry* find_reflected_notify(UINT code) const;
  const Entry* find_ctl_color() const;
  bool empty() const { return entries_.empty(); }

 private:
  std::vector<Entry> entries_;
};
