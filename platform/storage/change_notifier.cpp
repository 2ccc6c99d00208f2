/*
 * Keeps one registration per window and turns each file event into a separate notification for
 * every window that wants it. raise matches the event against the registrations, builds a block
 * per target, records it in delivered_ and posts its address. The block lives until it comes back
 * through free, its process ends or the post fails. A poster must have been set first, as events
 * raised without one are dropped.
 */
#include "storage/change_notifier.h"

#include "base/text.h"

namespace kp::storage {

bool ChangeNotifier::register_window(HWND hwnd, const SHCHANGENOTIFYENTRY* entry, std::uint32_t pid) {
  if (!hwnd) return false;
  Registration r;
  r.pid = pid;
  // Without an entry the defaults stand: all events, in any folder.
  if (entry) {
    r.mask = static_cast<LONG>(entry->dwEventMask);
    r.recursive = entry->fRecursive != FALSE;
    // Stored folded and without trailing backslashes, because covers compares it as a plain
    // prefix.
    r.folder = text::folded(text::view(entry->pszWatchDir));
    while (!r.folder.empty() && r.folder.back() == u'\\') r.folder.pop_back();
  }
  // Registering the same window again replaces its earlier mask and folder.
  registrations_[hwnd] = std::move(r);
  return true;
}

bool ChangeNotifier::deregister_window(HWND hwnd) {
  // Notifications already posted stay valid: the window may still have them
  // in its queue. They go when handed back or when their process ends.
  return registrations_.erase(hwnd) != 0;
}

void ChangeNotifier::free(FILECHANGENOTIFY* notification) { delivered_.erase(notification); }

void ChangeNotifier::process_ended(std::uint32_t pid) {
  std::erase_if(registrations_, [pid](const auto& r) { return r.second.pid == pid; });
  std::erase_if(delivered_, [pid](const auto& d) { return d.second->pid == pid; });
}

bool ChangeNotifier::Registration::covers(const std::u16string& path) const {
  if (folder.empty()) return true;
  const std::u16string p = text::folded(path);
  if (p == folder) return true;
  // The character after the prefix must be a backslash. For the folder "\docs", "\docs\a.txt"
  // matches but "\docs2\a.txt" does not; "\docs\sub\b.txt" matches just when recursive.
  if (p.size() <= folder.size() || p.compare(0, folder.size(), folder) != 0 || p[folder.size()] != u'\\') return false;
  return recursive || p.find(u'\\', folder.size() + 1) == std::u16string::npos;
}

bool ChangeNotifier::Registration::wants(const Event& e) const {
  if ((mask & e.id) == 0) return false;
  // A rename counts if either end lies in the folder, so moving a file out is reported too.
  return covers(e.path) || (!e.new_path.empty() && covers(e.new_path));
}

void ChangeNotifier::raise(const Event& event) {
  if (!poster_ || registrations_.empty()) return;
  // The poster may re-enter (a receiver deregistering), so work on a copy.
  std::vector<std::pair<HWND, std::uint32_t>> targets;
  for (const auto& [hwnd, r] : registrations_)
    if (r.wants(event)) targets.emplace_back(hwnd, r.pid);
  for (const auto& [hwnd, pid] : targets) {
    auto d = std::make_unique<Delivered>();
    d->path = event.path;
    d->new_path = event.new_path;
    d->pid = pid;
    FILECHANGEINFO& fci = d->notification.fci;
    d->notification.dwRefCount = 1;
    fci.cbSize = sizeof(FILECHANGEINFO);
    fci.wEventId = event.id;
    fci.uFlags = SHCNF_PATH;
    // The items point into the strings of this same heap block, so they stay valid exactly as long
    // as it does.
    fci.dwItem1 = reinterpret_cast<DWORD_PTR>(d->path.c_str());
    fci.dwItem2 = d->new_path.empty() ? 0 : reinterpret_cast<DWORD_PTR>(d->new_path.c_str());
    fci.dwAttributes = event.attributes;
    fci.ftModified =
        FILETIME{static_cast<DWORD>(event.write_ticks & 0xFFFFFFFFu), static_cast<DWORD>(event.write_ticks >> 32)};
    fci.nFileSize = static_cast<ULONG>(event.size);
    FILECHANGENOTIFY* handed = &d->notification;
    // Recorded before posting, so that a receiver that hands the block back during the call finds
    // it. If the post then fails, erasing an entry already gone does nothing.
    delivered_.emplace(handed, std::move(d));
    if (!poster_(hwnd, WM_FILECHANGEINFO, 0, reinterpret_cast<LPARAM>(handed))) delivered_.erase(handed);
  }
}

}  // namespace kp::storage
