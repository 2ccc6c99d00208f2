// Watches the image's host folders on a live device (a host thread, not a
// device thread) and reports which entries changed, in batches once the
// host side has been quiet for a moment.
#pragma once

#include <atomic>
#include <filesystem>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <thread>
#include <tuple>
#include <utility>
#include <vector>

namespace kp::storage {

class HostWatcher {
 public:
  struct Change {
    std::filesystem::path folder;
    std::string name;
    bool operator<(const Change& o) const { return std::tie(folder, name) < std::tie(o.folder, o.name); }
  };
  // `overflow`: events were lost; everything may have changed.
  using Handler = std::function<void(const std::vector<Change>& changes, bool overflow)>;

  HostWatcher(std::vector<std::filesystem::path> roots, Handler handler);
  ~HostWatcher();
  HostWatcher(const HostWatcher&) = delete;
  HostWatcher& operator=(const HostWatcher&) = delete;

  bool running() const { return inotify_fd_ >= 0; }

 private:
  void run();
  void watch_tree(const std::filesystem::path& dir);
  // Reads what is pending into the batch; false when the thread should stop.
  bool drain(std::set<Change>& batch, bool& overflow);

  Handler handler_;
  int inotify_fd_ = -1;
  int wake_fd_ = -1;
  std::map<int, std::filesystem::path> watches_;
  std::atomic<bool> stopping_{false};
  std::thread thread_;
};

}  // namespace kp::storage
