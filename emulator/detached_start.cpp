/*
 * Starts a device in a forked child and waits in the parent until it has booted or failed. The
 * child reports through a pipe with one line, OK or ERR followed by text; the parent prints the
 * text and returns 0 or 1. If the pipe closes without such a line, or the boot time runs out, the
 * parent points to the log instead. A timeout does not end the child.
 */
#include "detached_start.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>

#include "device_runner.h"

namespace kp::emulator {

namespace {

constexpr auto kBootTimeout = std::chrono::seconds(60);

// A pipe may take only part of the text at a time, so the rest is written in further rounds. An
// error ends the report silently.
void write_all(int fd, const std::string& s) {
  std::size_t done = 0;
  while (done < s.size()) {
    const ssize_t n = ::write(fd, s.data() + done, s.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;
    done += static_cast<std::size_t>(n);
  }
}

// The child: no terminal, its output in the image's log, and nothing of the
// caller's open files (a test runner waits for its pipes to close).
[[noreturn]] void become_device(const StartOptions& options, const CommandTable& commands,
                                const HandlerTable& handlers, int report_fd) {
  ::setsid();
  const int null_fd = ::open("/dev/null", O_RDWR | O_CLOEXEC);
  // Appending keeps the output of earlier runs. Without a log the output goes to /dev/null.
  const int log_fd = ::open(options.image.log().c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
  ::dup2(null_fd, STDIN_FILENO);
  ::dup2(log_fd >= 0 ? log_fd : null_fd, STDOUT_FILENO);
  ::dup2(log_fd >= 0 ? log_fd : null_fd, STDERR_FILENO);
  // The report pipe moves to 3 because all descriptors from 4 up are closed next. If it already is
  // 3, dup2 leaves it there. If the move fails, the device runs without reporting.
  const int keep = ::dup2(report_fd, 3) == 3 ? 3 : -1;
  ::close_range(4, ~0u, 0);
  const int code = DeviceRunner::run(options, commands, handlers, [&](bool booted, const std::string& text) {
    if (keep < 0) return;
    write_all(keep, (booted ? "OK " : "ERR ") + text + "\n");
    ::close(keep);
  });
  // _exit does not flush stdio, so buffered log text would be lost without this.
  std::fflush(nullptr);
  ::_exit(code);
}

}  // namespace

int DetachedStart::run(const StartOptions& options, const CommandTable& commands, const HandlerTable& handlers) {
  // Done before the fork, so a failure reaches the caller's terminal and the child can open its
  // log in the folder.
  std::error_code ec;
  std::filesystem::create_directories(options.image.path(), ec);
  if (ec) {
    std::fprintf(stderr, "kdevice: cannot create image folder %s: %s\n", options.image.path().c_str(),
                 ec.message().c_str());
    return 1;
  }
  int fds[2];
  if (::pipe2(fds, O_CLOEXEC) != 0) {
    std::fprintf(stderr, "kdevice: pipe: %s\n", std::strerror(errno));
    return 1;
  }
  // Text still buffered at the fork would be copied into the child and printed twice.
  std::fflush(nullptr);
  const pid_t child = ::fork();
  if (child < 0) {
    std::fprintf(stderr, "kdevice: fork: %s\n", std::strerror(errno));
    return 1;
  }
  if (child == 0) {
    ::close(fds[0]);
    become_device(options, commands, handlers, fds[1]);
  }
  ::close(fds[1]);

  std::string answer;
  // A fixed deadline: signals and partial reads use up the time left rather than starting the wait
  // anew.
  const auto deadline = std::chrono::steady_clock::now() + kBootTimeout;
  for (;;) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) break;
    pollfd p{fds[0], POLLIN, 0};
    const int r = ::poll(&p, 1, static_cast<int>(left.count()));
    if (r < 0 && errno == EINTR) continue;
    if (r <= 0) break;
    char buf[4096];
    const ssize_t n = ::read(fds[0], buf, sizeof buf);
    if (n < 0 && errno == EINTR) continue;
    // Zero means that the write end was closed. The parent closed its own copy above, so a child
    // that dies early ends the wait at once.
    if (n <= 0) break;
    answer.append(buf, static_cast<std::size_t>(n));
    // The line can arrive in pieces; only its newline shows that it is complete.
    if (answer.find('\n') != std::string::npos) break;
  }
  ::close(fds[0]);
  // The child is its own session's leader now; reaping it here only matters
  // when it already ended.
  ::waitpid(child, nullptr, WNOHANG);

  if (answer.rfind("OK ", 0) == 0) {
    std::printf("%s", answer.substr(3).c_str());
    return 0;
  }
  if (answer.rfind("ERR ", 0) == 0) {
    std::fprintf(stderr, "kdevice: %s", answer.substr(4).c_str());
    return 1;
  }
  std::fprintf(stderr, "kdevice: the device did not boot (see %s)\n", options.image.log().c_str());
  return 1;
}

}  // namespace kp::emulator
