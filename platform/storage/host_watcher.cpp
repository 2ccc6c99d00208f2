/*
 * Follows folder trees with inotify and hands changed names to the handler on its own thread. The
 * constructor places the first watches and then starts run(), which sleeps in poll, gathers events
 * through drain() and calls the handler once per batch. New subfolders get their watches while
 * events are being read. The eventfd serves only to wake the thread for shutdown.
 */
#include "storage/host_watcher.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>

namespace kp::storage {

namespace {

constexpr std::uint32_t kMask = IN_CREATE | IN_DELETE | IN_CLOSE_WRITE | IN_MODIFY | IN_MOVED_FROM | IN_MOVED_TO |
                                IN_ATTRIB | IN_DONT_FOLLOW | IN_ONLYDIR;
// Quiet time before a batch goes out, and the longest a batch waits.
constexpr int kQuietMs = 30;
constexpr auto kMaxDelay = std::chrono::milliseconds(300);

}  // namespace

HostWatcher::HostWatcher(std::vector<std::filesystem::path> roots, Handler handler) : handler_(std::move(handler)) {
  inotify_fd_ = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
  wake_fd_ = ::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
  // Both descriptors end up at -1 on failure, so running() is false and the destructor has no
  // thread to join.
  if (inotify_fd_ < 0 || wake_fd_ < 0) {
    std::fprintf(stderr, "storage: cannot watch the image for host changes\n");
    if (inotify_fd_ >= 0) ::close(inotify_fd_);
    if (wake_fd_ >= 0) ::close(wake_fd_);
    inotify_fd_ = wake_fd_ = -1;
    return;
  }
  // Done before the thread starts: from then on only that thread touches watches_.
  for (const auto& r : roots) watch_tree(r);
  thread_ = std::thread([this] { run(); });
}

HostWatcher::~HostWatcher() {
  if (inotify_fd_ < 0) return;
  // Set before the wake-up write, so the woken thread finds it true. The descriptors stay open
  // until the join because the thread polls them.
  stopping_ = true;
  const std::uint64_t one = 1;
  [[maybe_unused]] auto n = ::write(wake_fd_, &one, sizeof one);
  thread_.join();
  ::close(inotify_fd_);
  ::close(wake_fd_);
}

void HostWatcher::watch_tree(const std::filesystem::path& dir) {
  // The watch comes before the listing, so a subfolder made in between is either listed or raises
  // an event. For a folder already watched inotify returns the same wd, so a folder moved within
  // the tree gets its new path here.
  const int wd = ::inotify_add_watch(inotify_fd_, dir.c_str(), kMask);
  if (wd < 0) return;
  watches_[wd] = dir;
  std::error_code ec;
  for (std::filesystem::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec))
    if (it->is_directory(ec) && !it->is_symlink(ec)) watch_tree(it->path());
}

bool HostWatcher::drain(std::set<Change>& batch, bool& overflow) {
  alignas(inotify_event) char buf[16 * 1024];
  for (;;) {
    const ssize_t n = ::read(inotify_fd_, buf, sizeof buf);
    if (n <= 0) return true;
    for (char* p = buf; p < buf + n;) {
      const auto* e = reinterpret_cast<const inotify_event*>(p);
      // Events vary in length: the header is followed by e->len bytes of name. Stepping on first
      // lets each continue below move to the next event.
      p += sizeof(inotify_event) + e->len;
      if (e->mask & IN_Q_OVERFLOW) {
        overflow = true;
        continue;
      }
      if (e->mask & IN_IGNORED) {
        watches_.erase(e->wd);
        continue;
      }
      auto it = watches_.find(e->wd);
      // An event without a name concerns the watched folder itself, not an entry in it.
      if (it == watches_.end() || e->len == 0) continue;
      Change c{it->second, e->name};
      if ((e->mask & IN_ISDIR) && (e->mask & (IN_CREATE | IN_MOVED_TO))) watch_tree(c.folder / c.name);
      batch.insert(std::move(c));
    }
  }
}

void HostWatcher::run() {
  pollfd fds[2] = {{inotify_fd_, POLLIN, 0}, {wake_fd_, POLLIN, 0}};
  while (!stopping_) {
    if (::poll(fds, 2, -1) < 0) continue;
    if (stopping_) break;
    std::set<Change> batch;
    bool overflow = false;
    drain(batch, overflow);
    const auto first = std::chrono::steady_clock::now();
    // A host copy raises many events; wait for it to finish.
    while (!stopping_ && std::chrono::steady_clock::now() - first < kMaxDelay) {
      // A lone change goes out after about 30 ms of quiet; changes arriving each 20 ms are
      // gathered until 300 ms have passed.
      if (::poll(fds, 2, kQuietMs) <= 0 || (fds[1].revents & POLLIN)) break;
      drain(batch, overflow);
    }
    if (stopping_) break;
    if (!batch.empty() || overflow) handler_(std::vector<Change>(batch.begin(), batch.end()), overflow);
  }
}

}  // namespace kp::storage
