/*
 * Keeps the window classes in one list, each entry tagged with the process that registered it;
 * owner 0 marks a system class. Names need to be unique per owner only, so a program can add a
 * name the system also has, and lookup then prefers the caller's entry. Entries are shared
 * pointers, so dropping one from the list does not pull it from under other holders.
 */
#include "user/class_registry.h"

#include <algorithm>

#include "base/text.h"

namespace kp::user {

namespace {

bool names(const WindowClass& c, LPCWSTR name_or_atom) {
  // An atom travels in the pointer argument itself, so it has to be told apart before anything
  // reads it as text.
  if (IS_INTRESOURCE(name_or_atom)) return c.atom == static_cast<ATOM>(reinterpret_cast<std::uintptr_t>(name_or_atom));
  return text::equal_nocase(c.name, text::view(name_or_atom));
}

}  // namespace

std::shared_ptr<WindowClass> ClassRegistry::add(const WNDCLASSW& wc, std::uint32_t owner_pid, DWORD& error) {
  if (!wc.lpszClassName || IS_INTRESOURCE(wc.lpszClassName) || *wc.lpszClassName == 0 || wc.cbWndExtra < 0 ||
      wc.cbClsExtra < 0 || wc.cbWndExtra > 4096) {
    error = ERROR_INVALID_PARAMETER;
    return nullptr;
  }
  for (auto& c : classes_) {
    if (c->owner_pid == owner_pid && names(*c, wc.lpszClassName)) {
      error = ERROR_CLASS_ALREADY_EXISTS;
      return nullptr;
    }
  }
  auto c = std::make_shared<WindowClass>();
  c->name = std::u16string(text::view(wc.lpszClassName));
  c->atom = next_atom_++;
  c->style = wc.style;
  c->proc = wc.lpfnWndProc;
  c->class_extra = wc.cbClsExtra;
  c->window_extra = wc.cbWndExtra;
  c->instance = wc.hInstance;
  c->icon = wc.hIcon;
  c->cursor = wc.hCursor;
  c->background = wc.hbrBackground;
  c->menu_name = wc.lpszMenuName;
  c->owner_pid = owner_pid;
  classes_.push_back(c);
  return c;
}

std::shared_ptr<WindowClass> ClassRegistry::find(LPCWSTR name_or_atom, std::uint32_t caller_pid) const {
  if (!name_or_atom) return nullptr;
  // A system match is only remembered, since the caller's own class may come later in the list.
  std::shared_ptr<WindowClass> system;
  for (auto& c : classes_) {
    if (!names(*c, name_or_atom)) continue;
    if (c->owner_pid == caller_pid && caller_pid != 0) return c;
    if (c->owner_pid == 0) system = c;
  }
  return system;
}

bool ClassRegistry::remove(LPCWSTR name_or_atom, std::uint32_t caller_pid, DWORD& error) {
  for (auto it = classes_.begin(); it != classes_.end(); ++it) {
    if ((*it)->owner_pid != caller_pid || !names(**it, name_or_atom)) continue;
    // A class that still has windows stays registered.
    if ((*it)->windows > 0) {
      error = ERROR_CLASS_HAS_WINDOWS;
      return false;
    }
    classes_.erase(it);
    return true;
  }
  error = ERROR_CLASS_DOES_NOT_EXIST;
  return false;
}

void ClassRegistry::remove_process(std::uint32_t pid) {
  // Owner 0 is the system, whose classes outlast every program.
  if (pid == 0) return;
  std::erase_if(classes_, [pid](const auto& c) { return c->owner_pid == pid; });
}

}  // namespace kp::user
