// A device module for kernel tests. Its first word of command line picks what
// it does; it reports through a host file named by the second word.
#include <fstream>
#include <stdexcept>
#include <string>

#include "ce/kernel.h"

#ifndef PROBE_VERSION
// A build can define this itself, giving modules that differ in the number they report.
#define PROBE_VERSION 1
#endif

namespace {

// Keeps the low byte of each unit, so it suits ASCII command lines. A null pointer gives an empty
// string.
std::string narrow(const WCHAR* s) {
  std::string out;
  for (; s && *s; ++s) out += static_cast<char>(*s);
  return out;
}

// Opens, appends and closes for each line, so several processes can share one file and a line is
// written out when the call returns.
void report(const std::string& file, const std::string& line) {
  std::ofstream(file, std::ios::app) << line << "\n";
}

struct UnwindWitness {
  std::string file;
  ~UnwindWitness() { report(file, "unwound"); }
};

}  // namespace

DEVICE_MODULE_MAIN(HINSTANCE, LPCWSTR cmdLine) {
  const std::string line = narrow(cmdLine);
  const auto space = line.find(' ');
  // Without a space, find() gives npos and the verb is the whole line.
  const std::string verb = line.substr(0, space);
  const std::string file = space == std::string::npos ? std::string() : line.substr(space + 1);

  if (verb == "mutex") {
    HANDLE m = CreateMutexW(nullptr, FALSE, u"Probe");
    // Read straight after CreateMutexW, before another call can change the error.
    const bool existed = GetLastError() == ERROR_ALREADY_EXISTS;
    report(file, existed ? "existed" : "first");
    if (existed) {
      CloseHandle(m);
      return 7;
    }
    Sleep(INFINITE);
    return 0;
  }
  if (verb == "hold") {
    UnwindWitness witness{file};
    report(file, "holding");
    Sleep(INFINITE);
    return 0;
  }
  if (verb == "version") {
    report(file, "version " + std::to_string(PROBE_VERSION));
    Sleep(INFINITE);
    return 0;
  }
  if (verb == "throw") throw std::runtime_error("probe failure");
  if (verb == "exit") ExitProcess(42);
  return 3;
}
