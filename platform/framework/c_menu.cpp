/*
 * Wraps Win32 menu handles in CMenu objects, with most methods passing straight to the API. owned_
 * decides who destroys a handle: loading, creating or attaching a menu sets it, while Detach
 * leaves that duty to the caller. FromHandle hands out shared wrappers kept in the framework
 * state, so GetSubMenu can return a CMenu* that the caller must not delete.
 */
#include "ce/afx/c_menu.h"

#include "ce/afx/c_win_app.h"
#include "ce/afx/c_wnd.h"
#include "framework/framework_state.h"

using kp::afx::state;

CMenu::~CMenu() {
  if (owned_ && m_hMenu) ::DestroyMenu(m_hMenu);
}

CMenu* CMenu::FromHandle(HMENU menu) {
  if (!menu) return nullptr;
  auto& s = state();
  auto it = s.temporary_menus.find(menu);
  if (it != s.temporary_menus.end()) return it->second.get();
  // Wrappers of menus that are gone are dropped here, when a new one is needed. A pointer from
  // FromHandle is therefore good only while its menu exists.
  std::erase_if(s.temporary_menus, [](const auto& e) { return !::IsMenu(e.first); });
  auto m = std::make_unique<CMenu>();
  m->m_hMenu = menu;
  CMenu* raw = m.get();
  s.temporary_menus.emplace(menu, std::move(m));
  return raw;
}

BOOL CMenu::LoadMenu(UINT id) {
  // The old menu goes first; overwriting m_hMenu would lose an owned handle.
  DestroyMenu();
  m_hMenu = ::LoadMenuW(AfxGetResourceHandle(), MAKEINTRESOURCEW(id));
  owned_ = m_hMenu != nullptr;
  return owned_ ? TRUE : FALSE;
}

BOOL CMenu::CreateMenu() {
  DestroyMenu();
  m_hMenu = ::CreateMenu();
  owned_ = m_hMenu != nullptr;
  return owned_ ? TRUE : FALSE;
}

BOOL CMenu::CreatePopupMenu() {
  DestroyMenu();
  m_hMenu = ::CreatePopupMenu();
  owned_ = m_hMenu != nullptr;
  return owned_ ? TRUE : FALSE;
}

BOOL CMenu::DestroyMenu() {
  if (!m_hMenu) return FALSE;
  // A handle that is not owned is only let go, which counts as success.
  const BOOL ok = owned_ ? ::DestroyMenu(m_hMenu) : TRUE;
  m_hMenu = nullptr;
  owned_ = false;
  return ok;
}

BOOL CMenu::Attach(HMENU menu) {
  // Refuses while a menu is held, so that the held handle is not lost.
  if (m_hMenu || !::IsMenu(menu)) return FALSE;
  m_hMenu = menu;
  owned_ = true;
  return TRUE;
}

HMENU CMenu::Detach() {
  HMENU h = m_hMenu;
  m_hMenu = nullptr;
  owned_ = false;
  return h;
}

CMenu* CMenu::GetSubMenu(int position) const { return FromHandle(::GetSubMenu(m_hMenu, position)); }
int CMenu::GetMenuItemCount() const { return ::GetMenuItemCount(m_hMenu); }
UINT CMenu::GetMenuItemID(int position) const { return ::GetMenuItemID(m_hMenu, position); }
int CMenu::GetMenuString(UINT item, LPWSTR text, int max, UINT flags) const {
  return ::GetMenuStringW(m_hMenu, item, text, max, flags);
}
int CMenu::GetMenuString(UINT item, CString& text, UINT flags) const {
  // Without a buffer the call returns just the length. The terminator needs one more place: for
  // "File" n is 4, 5 places are passed, and the text is cut back to 4 afterwards.
  const int n = ::GetMenuStringW(m_hMenu, item, nullptr, 0, flags);
  text.assign(static_cast<std::size_t>(n > 0 ? n : 0) + 1, u'\0');
  const int got = ::GetMenuStringW(m_hMenu, item, text.data(), static_cast<int>(text.size()), flags);
  text.resize(static_cast<std::size_t>(got > 0 ? got : 0));
  return got;
}
UINT CMenu::GetMenuState(UINT item, UINT flags) const { return ::GetMenuState(m_hMenu, item, flags); }
BOOL CMenu::AppendMenu(UINT flags, UINT_PTR id, LPCWSTR text) { return ::AppendMenuW(m_hMenu, flags, id, text); }
BOOL CMenu::InsertMenu(UINT position, UINT flags, UINT_PTR id, LPCWSTR text) {
  return ::InsertMenuW(m_hMenu, position, flags, id, text);
}
BOOL CMenu::ModifyMenu(UINT position, UINT flags, UINT_PTR id, LPCWSTR text) {
  return ::ModifyMenuW(m_hMenu, position, flags, id, text);
}
BOOL CMenu::RemoveMenu(UINT position, UINT flags) { return ::RemoveMenu(m_hMenu, position, flags); }
BOOL CMenu::DeleteMenu(UINT position, UINT flags) { return ::DeleteMenu(m_hMenu, position, flags); }
UINT CMenu::EnableMenuItem(UINT item, UINT enable) { return ::EnableMenuItem(m_hMenu, item, enable); }
UINT CMenu::CheckMenuItem(UINT item, UINT check) { return static_cast<UINT>(::CheckMenuItem(m_hMenu, item, check)); }
BOOL CMenu::TrackPopupMenu(UINT flags, int x, int y, CWnd* owner, const RECT* rect) {
  return ::TrackPopupMenu(m_hMenu, flags, x, y, 0, owner ? owner->m_hWnd : nullptr, rect);
}
