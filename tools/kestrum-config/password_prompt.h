// The new password for `kestrum-config password`: typed twice on the
// terminal without echo, or one line from standard input for scripts.
#pragma once

#include <iosfwd>
#include <string>

// The password as typed (UTF-8), without its line end; ConfigToolError when
// nothing was typed, the two entries differ, or the input ended.
std::string ReadNewPassword(std::istream& in, std::ostream& prompts, bool terminal);
