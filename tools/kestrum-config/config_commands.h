// kestrum-config's commands over a kestrum.dat or kestrum.dup file. Each
// reads and checks the whole file first and writes nothing unless every
// change it was given is valid.
#pragma once

#include <iosfwd>
#include <string>
#include <vector>

// Runs the command line (without the program's name); returns the exit
// status: 0 done, 1 refused (the reason on `err`), 2 a usage error.
// `terminal`: standard input is a terminal, so a password is typed twice
// without echo rather than read as one line.
int RunConfigCommand(const std::vector<std::string>& args, std::istream& in, std::ostream& out, std::ostream& err,
                     bool terminal = false);
