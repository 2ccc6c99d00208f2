// SHChangeNotifyRegister's side of the device: which windows want to hear of
// file changes, and the notifications handed to them. The notifier owns
// every notification it hands out, so none outlives its registration's
// process, whether or not the receiver gives it back.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "ce/storage.h"

namespace kp::storage {

class ChangeNotifier {
 public:
  // Posts a message to a window; false when the window is gone.
  using Poster = std::function<bool(HWND, UINT, WPARAM, LPARAM)>;

  struct Event {
    LONG id = 0;  // SHCNE_
    std::u16string path;
    std::u16string new_path;  // renames
    DWORD attributes = 0;
    std::uint64_t write_ticks = 0;
    std::uint64_t size = 0;
  };

  void set_poster(Poster poster) { poster_ = std::move(poster); }

  bool register_window(HWND hwnd, const SHCHANGENOTIFYENTRY* entry, std::uint32_t pid);
  bool deregister_window(HWND hwnd);
  // A receiver handing a notification back; unknown pointers are ignored.
  void free(FILECHANGENOTIFY* notification);
  void process_ended(std::uint32_t pid);

  void raise(const Event& event);

  std::size_t registrations() const { return registrations_.size(); }
  // Notifications handed out and not yet freed.
  std::size_t outstanding() const { return delivered_.size(); }

 private:
  struct Registration {
    std::uint32_t pid = 0;
    LONG mask = SHCNE_ALLEVENTS;
    std::u16string folder;  // folded, no trailing backslash; empty = everything
    bool recursive = true;
    bool wants(const Event& e) const;
    bool covers(const std::u16string& path) const;
  };
  struct Delivered {
    FILECHANGENOTIFY notification{};
    std::u16string path;
    std::u16string new_path;
    std::uint32_t pid = 0;
  };

  Poster poster_;
  std::map<HWND, Registration> registrations_;
  std::map<const FILECHANGENOTIFY*, std::unique_ptr<Delivered>> delivered_;
};

}  // namespace kp::storage
