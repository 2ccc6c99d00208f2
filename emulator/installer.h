// Puts the shell onto the device as an administrator does on a new handheld:
// Kestrum.exe, Taskrail.exe and uninstall.exe, with the installation's other
// files, onto \Storage Card\kvo\, then starts \Storage Card\kvo\Kestrum.exe.
//
// The source folder holds the three programs; its kvo/ folder, when there is
// one, holds the other files, copied below \Storage Card\kvo\ as they lie.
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
  // Whether a source holds the three programs; `missing` names the first absent.
  static bool complete(const std::filesystem::path& source, std::string& missing);

  // Installs and starts Kestrum; the reply's text is its process id.
  static Reply install(DeviceSession& session, const std::filesystem::path& source);

  static constexpr const char16_t* kFolder = u"\\Storage Card\\kvo";
  static constexpr const char* kPrograms[] = {"Kestrum.exe", "Taskrail.exe", "uninstall.exe"};
};

}  // namespace kp::emulator
