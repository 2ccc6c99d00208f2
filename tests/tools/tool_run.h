// Runs a built host tool with its standard input from a file and collects
// what it prints and how it ends.
#pragma once

#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <string>

#include "support/folder_store.h"

namespace ktest {

struct ToolRun {
  int status = -1;
  std::string out;  // standard output and error together
};

inline std::string ShellQuoted(const std::string& s) {
  std::string q = "'";
  for (char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return q + "'";
}

// `args` are quoted one by one; `stdinFile` empty: /dev/null.
inline ToolRun RunTool(const std::string& tool, const std::vector<std::string>& args,
                       const std::filesystem::path& stdinFile = {}) {
  std::string command = ShellQuoted(built_module(tool).string());
  for (const auto& a : args) command += " " + ShellQuoted(a);
  command += " <" + ShellQuoted(stdinFile.empty() ? "/dev/null" : stdinFile.string()) + " 2>&1";
  ToolRun run;
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return run;
  std::array<char, 512> buffer{};
  std::size_t n = 0;
  while ((n = std::fread(buffer.data(), 1, buffer.size(), pipe)) > 0) run.out.append(buffer.data(), n);
  const int status = pclose(pipe);
  run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return run;
}

}  // namespace ktest
