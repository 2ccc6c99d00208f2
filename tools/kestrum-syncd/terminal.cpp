/*
 * Formats the current time in UTC for stamps and terminal lines, and writes each line under a lock
 * so that threads cannot mix theirs.
 */
#include "terminal.h"

#include <ctime>

namespace syncd {

namespace {

std::string Formatted(const char* format) {
  const std::time_t now = std::time(nullptr);
  std::tm utc{};
  // Fills the caller's own struct, so threads can format at once.
  gmtime_r(&now, &utc);
  char text[32];
  std::strftime(text, sizeof text, format, &utc);
  return text;
}

}  // namespace

std::string UtcNowText() { return Formatted("%Y-%m-%dT%H:%M:%SZ"); }
std::string UtcStamp() { return Formatted("%Y%m%d%H%M%S"); }

void Terminal::say(const std::string& line) {
  std::lock_guard lock(m_);
  std::fprintf(out_, "%s  %s\n", Formatted("%H:%M:%S").c_str(), line.c_str());
  std::fflush(out_);
}

}  // namespace syncd
