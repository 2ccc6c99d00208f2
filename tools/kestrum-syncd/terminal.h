// The server's progress on its terminal: one line per step, with the time
// (UTC), from any thread.
#pragma once

#include <cstdio>
#include <mutex>
#include <string>

namespace syncd {

class Terminal {
 public:
  explicit Terminal(std::FILE* out = stdout) : out_(out) {}
  void say(const std::string& line);

 private:
  std::mutex m_;
  std::FILE* out_;
};

// Now, UTC: "2026-12-21T15:02:11Z"; and the stamp of marker names, "20261221150211".
std::string UtcNowText();
std::string UtcStamp();

}  // namespace syncd
