/*
 * Stores message handlers as a list of entries and finds the one that fits an incoming command,
 * notification or message. Registering appends an entry whose kind tells which function field is
 * filled; handlers for window messages are wrapped in a lambda that unpacks WPARAM and LPARAM,
 * then go through OnMessage. Searches run from the newest entry back, so a later registration
 * hides an earlier one for the same key, and a class that lets its base register first can
 * override it. The result points into entries_, or is null if nothing fits.
 */
#include "ce/afx/c_message_map.h"

#include "ce/afx/c_wnd.h"

namespace {

using Entry = CMessageMap::Entry;
using Kind = CMessageMap::Entry::Kind;

// Code 0 comes from a menu item or a clicked button (BN_CLICKED), code 1 from an accelerator key.
bool is_click(WORD code) { return code == 0 || code == 1; }

}  // namespace

void CMessageMap::OnCommand(UINT id, std::function<void()> handler) {
  Entry e;
  e.kind = Kind::Command;
  e.first = e.last = id;
  e.command = std::move(handler);
  entries_.push_back(std::move(e));
}

void CMessageMap::OnCommandRange(UINT first, UINT last, std::function<void(UINT)> handler) {
  Entry e;
  e.kind = Kind::CommandRange;
  e.first = first;
  e.last = last;
  e.range = std::move(handler);
  entries_.push_back(std::move(e));
}

void CMessageMap::OnControl(WORD code, UINT id, std::function<void()> handler) {
  Entry e;
  e.kind = Kind::Control;
  e.code = code;
  e.first = e.last = id;
  e.command = std::move(handler);
  entries_.push_back(std::move(e));
}

void CMessageMap::OnNotify(UINT code, UINT id, std::function<void(NMHDR*, LRESULT*)> handler) {
  Entry e;
  e.kind = Kind::Notify;
  e.code = code;
  e.first = e.last = id;
  e.notify = std::move(handler);
  entries_.push_back(std::move(e));
}

void CMessageMap::OnMessage(UINT message, std::function<LRESULT(WPARAM, LPARAM)> handler) {
  Entry e;
  e.kind = Kind::Message;
  e.message = message;
  e.message_handler = std::move(handler);
  entries_.push_back(std::move(e));
}

void CMessageMap::OnTimer(std::function<void(UINT_PTR)> handler) {
  OnMessage(WM_TIMER, [h = std::move(handler)](WPARAM wp, LPARAM) -> LRESULT {
    h(static_cast<UINT_PTR>(wp));
    return 0;
  });
}

void CMessageMap::OnCopyData(std::function<BOOL(CWnd*, COPYDATASTRUCT*)> handler) {
  OnMessage(WM_COPYDATA, [h = std::move(handler)](WPARAM wp, LPARAM lp) -> LRESULT {
    // wp names the sending window. The data block is valid only while the message is handled, so a
    // handler that needs it later must copy it.
    return h(CWnd::FromHandle(reinterpret_cast<HWND>(wp)), reinterpret_cast<COPYDATASTRUCT*>(lp));
  });
}

void CMessageMap::OnActivate(std::function<void(UINT, CWnd*, BOOL)> handler) {
  OnMessage(WM_ACTIVATE, [h = std::move(handler)](WPARAM wp, LPARAM lp) -> LRESULT {
    // The low word of wp is the activation state, the high word is nonzero for a minimized window.
    // lp is the other window involved and may be null.
    h(LOWORD(wp), CWnd::FromHandle(reinterpret_cast<HWND>(lp)), HIWORD(wp) != 0);
    return 0;
  });
}

void CMessageMap::OnSettingChange(std::function<void(UINT, LPCWSTR)> handler) {
  OnMessage(WM_SETTINGCHANGE, [h = std::move(handler)](WPARAM wp, LPARAM lp) -> LRESULT {
    h(static_cast<UINT>(wp), reinterpret_cast<LPCWSTR>(lp));
    return 0;
  });
}

void CMessageMap::OnClose(std::function<void()> handler) {
  OnMessage(WM_CLOSE, [h = std::move(handler)](WPARAM, LPARAM) -> LRESULT {
    h();
    return 0;
  });
}

// Windows sends WM_PAINT again as long as part of the window is invalid, so the handler has to
// validate it, as BeginPaint does.
void CMessageMap::OnPaint(std::function<void()> handler) {
  OnMessage(WM_PAINT, [h = std::move(handler)](WPARAM, LPARAM) -> LRESULT {
    h();
    return 0;
  });
}

void CMessageMap::OnDestroy(std::function<void()> handler) {
  OnMessage(WM_DESTROY, [h = std::move(handler)](WPARAM, LPARAM) -> LRESULT {
    h();
    return 0;
  });
}

void CMessageMap::OnSize(std::function<void(UINT, int, int)> handler) {
  OnMessage(WM_SIZE, [h = std::move(handler)](WPARAM wp, LPARAM lp) -> LRESULT {
    // The client width is in the low word and the height in the high word: lp 0x010C00F0 gives 240
    // and 268.
    h(static_cast<UINT>(wp), LOWORD(lp), HIWORD(lp));
    return 0;
  });
}

void CMessageMap::OnDrawItem(std::function<void(int, LPDRAWITEMSTRUCT)> handler) {
  OnMessage(WM_DRAWITEM, [h = std::move(handler)](WPARAM wp, LPARAM lp) -> LRESULT {
    h(static_cast<int>(wp), reinterpret_cast<LPDRAWITEMSTRUCT>(lp));
    // TRUE tells the sender that the item has been drawn.
    return TRUE;
  });
}

void CMessageMap::OnHelp(std::function<BOOL()> handler) {
  OnMessage(WM_HELP, [h = std::move(handler)](WPARAM, LPARAM) -> LRESULT { return h(); });
}

// Reflected entries are looked up by code alone, without an id.
void CMessageMap::OnReflectedCommand(WORD code, std::function<BOOL()> handler) {
  Entry e;
  e.kind = Kind::ReflectedCommand;
  e.code = code;
  e.reflected_command = std::move(handler);
  entries_.push_back(std::move(e));
}

void CMessageMap::OnReflectedNotify(UINT code, std::function<BOOL(NMHDR*, LRESULT*)> handler) {
  Entry e;
  e.kind = Kind::ReflectedNotify;
  e.code = code;
  e.reflected_notify = std::move(handler);
  entries_.push_back(std::move(e));
}

// There is no key to compare here: the newest entry of this kind is the one used.
void CMessageMap::OnCtlColorReflect(std::function<HBRUSH(HDC, UINT)> handler) {
  Entry e;
  e.kind = Kind::CtlColor;
  e.ctl_color = std::move(handler);
  entries_.push_back(std::move(e));
}

const Entry* CMessageMap::find_command(UINT id, WORD code) const {
  for (auto it = entries_.rbegin(); it != entries_.rend(); ++it) {
    switch (it->kind) {
      case Kind::Command:
      case Kind::CommandRange:
        // A Command entry has first equal to last, so one test serves both kinds. For a range of
        // 100 to 105, id 105 still matches with code 0 or 1, but not with code 2.
        if (is_click(code) && id >= it->first && id <= it->last) return &*it;
        break;
      case Kind::Control:
        // The code must match exactly, so an entry for code 0 is not found for an accelerator's
        // code 1. Where a Control and a Command entry both fit, the newer one wins.
        if (it->code == code && id == it->first) return &*it;
        break;
      default:
        break;
    }
  }
  return nullptr;
}

const Entry* CMessageMap::find_notify(UINT id, UINT code) const {
  for (auto it = entries_.rbegin(); it != entries_.rend(); ++it)
    if (it->kind == Kind::Notify && it->code == code && it->first == id) return &*it;
  return nullptr;
}

const Entry* CMessageMap::find_message(UINT message) const {
  for (auto it = entries_.rbegin(); it != entries_.rend(); ++it)
    if (it->kind == Kind::Message && it->message == message) return &*it;
  return nullptr;
}

const Entry* CMessageMap::find_reflected_command(WORD code) const {
  for (auto it = entries_.rbegin(); it != entries_.rend(); ++it)
    if (it->kind == Kind::ReflectedCommand && it->code == code) return &*it;
  return nullptr;
}

const Entry* CMessageMap::find_reflected_notify(UINT code) const {
  for (auto it = entries_.rbegin(); it != entries_.rend(); ++it)
    if (it->kind == Kind::ReflectedNotify && it->code == code) return &*it;
  return nullptr;
}

const Entry* CMessageMap::find_ctl_color() const {
  for (auto it = entries_.rbegin(); it != entries_.rend(); ++it)
    if (it->kind == Kind::CtlColor) return &*it;
  return nullptr;
}
