/*
 * Runs kestrum-syncd as a child process and keeps its standard output as a growing list of lines.
 * The constructor spawns the child and waits for the line that tells its port; a thread of its own
 * fills the list until the pipe ends, and the lookups search it under the same mutex. A count
 * taken from lines() serves as the `from` of a later wait, so that older output does not match.
 */
#include "syncd_server.h"

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

using namespace std::chrono_literals;

namespace ksoak {

SyncdServer::SyncdServer(const std::filesystem::path& image, const std::filesystem::path& data) {
  std::vector<std::string> args = {SYNCD_BINARY, "serve",         "--listen",    "127.0.0.1:0", "--device",
                                   image.string(), "--data", data.string(), "--hold", "3"};
  // Holds pointers into the strings of `args`, which must stay unchanged until the spawn is done.
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  int out[2];
  if (::pipe(out) != 0) return;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
  posix_spawn_file_actions_addclose(&actions, out[0]);
  if (posix_spawn(&pid_, argv[0], &actions, nullptr, argv.data(), environ) != 0) pid_ = -1;
  posix_spawn_file_actions_destroy(&actions);
  ::close(out[1]);
  // The write end is closed here by now, so the end of the child, or a spawn that failed, ends the
  // pipe and lets the destructor's join return.
  reader_ = std::thread([this, fd = out[0]] { read(fd); });
  const std::string listening = "listening on 127.0.0.1:";
  if (const auto line = wait_for(listening, 0, 10s))
    port_ = static_cast<std::uint16_t>(std::stoi(line->substr(line->find(listening) + listening.size())));
}

SyncdServer::~SyncdServer() {
  if (pid_ > 0) {
    ::kill(pid_, SIGTERM);
    int status = 0;
    ::waitpid(pid_, &status, 0);
  }
  if (reader_.joinable()) reader_.join();
}

std::size_t SyncdServer::lines() {
  std::lock_guard lock(m_);
  return lines_.size();
}

std::optional<std::string> SyncdServer::wait_for(const std::string& text, std::size_t from,
                                                 std::chrono::milliseconds limit) {
  const auto at = wait_for_index(text, from, limit);
  if (!at) return std::nullopt;
  std::lock_guard lock(m_);
  // Lines are only ever appended, so the index still holds although the lock was released in
  // between.
  return lines_[*at];
}

std::optional<std::size_t> SyncdServer::wait_for_index(const std::string& text, std::size_t from,
                                                       std::chrono::milliseconds limit) {
  std::unique_lock lock(m_);
  std::optional<std::size_t> found;
  added_.wait_for(lock, limit, [&] {
    for (std::size_t i = from; i < lines_.size() && !found; ++i)
      if (lines_[i].find(text) != std::string::npos) found = i;
    return found.has_value();
  });
  return found;
}

std::string SyncdServer::since(std::size_t from) {
  std::lock_guard lock(m_);
  std::string all;
  for (std::size_t i = from; i < lines_.size(); ++i) all += "\n    kestrum-syncd: " + lines_[i];
  return all;
}

void SyncdServer::read(int fd) {
  std::string pending;
  char buffer[4096];
  for (ssize_t n; (n = ::read(fd, buffer, sizeof buffer)) > 0;) {
    pending.append(buffer, static_cast<std::size_t>(n));
    // A read may end in the middle of a line: of "ab\ncd" the line "ab" is stored and "cd" waits
    // for the next read.
    for (std::size_t eol; (eol = pending.find('\n')) != std::string::npos; pending.erase(0, eol + 1)) {
      std::lock_guard lock(m_);
      lines_.push_back(pending.substr(0, eol));
      added_.notify_all();
    }
  }
  ::close(fd);
}

}  // namespace ksoak
