// Puts the shell onto the device as an administrator does on a new handheld:
// Kestrum.exe, Taskrail.exe and uninstall.exe, with the installation's other
// files, onto \Storage Card\kvo\, then starts \Storage Card\kvo\Kestrum.exe.
//
// The source folder holds the programs; its kvo/ folder, when there is one,
// holds the other files, copied below \Storage Card\kvo\ as they lie. Only
// Kestrum.exe is indispensable: a program not built yet is left out with a
// warning, so that a device can run the shell while the rest is being made.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include "device_session.h"
#include "reply.h"

namespace kp::emulator {

class Installer {
 public:
  // Where the build puts the programs: beside the running kdevice.
  static std::optional<std::filesystem::path> default_source();
  // Whether a source holds Kestrum.exe; `missing` names it when absent.
  static bool complete(const std::filesystem::path& source, std::string& missing);

  // Installs and starts Kestrum; the reply's text is its process id, its
  // error (on success) a warning naming the programs left out.
  static Reply install(DeviceSession& session, const std::filesystem::path& source);

  static constexpr const char16_t* kFolder = u"\\Storage Card\\kvo";
  static constexpr const char* kShell = "Kestrum.exe";
  static constexpr const char* kPrograms[] = {kShell, "Taskrail.exe", "uninstall.exe"};
};

}  // namespace kp::emulator
