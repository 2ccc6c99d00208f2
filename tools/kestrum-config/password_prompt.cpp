/*
 * Reads the new password either twice from a silenced terminal or once from a stream, and hands it
 * on only when it is not empty and both entries agree.
 */
#include "password_prompt.h"

#include <termios.h>
#include <unistd.h>

#include <istream>
#include <ostream>

#include "record_fields.h"

namespace {

// Turns the terminal's echo off for as long as it lives.
class EchoOff {
 public:
  EchoOff() {
    if (::tcgetattr(STDIN_FILENO, &saved_) != 0) return;
    termios quiet = saved_;
    quiet.c_lflag &= ~static_cast<tcflag_t>(ECHO);
    // Stays false when the settings could not be read or changed, and the destructor then leaves
    // the terminal alone.
    active_ = ::tcsetattr(STDIN_FILENO, TCSAFLUSH, &quiet) == 0;
  }
  ~EchoOff() {
    if (active_) ::tcsetattr(STDIN_FILENO, TCSAFLUSH, &saved_);
  }
  EchoOff(const EchoOff&) = delete;
  EchoOff& operator=(const EchoOff&) = delete;

 private:
  termios saved_{};
  bool active_ = false;
};

std::string ReadLine(std::istream& in) {
  std::string line;
  if (!std::getline(in, line)) throw ConfigToolError("no password was given");
  // Drops the carriage return of a CRLF line, which would otherwise become part of the password.
  if (!line.empty() && line.back() == '\r') line.pop_back();
  return line;
}

}  // namespace

std::string ReadNewPassword(std::istream& in, std::ostream& prompts, bool terminal) {
  std::string password, again;
  if (terminal) {
    // Lives for this block only, so echo comes back even when ReadLine throws.
    EchoOff quiet;
    prompts << "New password: " << std::flush;
    password = ReadLine(in);
    prompts << "\nThe same again: " << std::flush;
    again = ReadLine(in);
    prompts << "\n";
  } else {
    password = again = ReadLine(in);
  }
  if (password.empty()) throw ConfigToolError("an empty password would leave the administrator's functions open");
  if (password != again) throw ConfigToolError("the two passwords differ");
  return password;
}
