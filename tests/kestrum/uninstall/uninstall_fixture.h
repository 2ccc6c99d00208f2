// An installation of the system on the simulated device's storage card, with
// the uninstaller beside the programs, on a booted device: the files the
// uninstaller removes and those it must leave, placed and read from outside.
#pragma once

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "common/device_fixture.h"

namespace ktest {

class UninstallFixture : public KestrumDeviceFixture {
 public:
  const std::u16string root = u"\\Storage Card";
  const std::u16string programPath = root + u"\\kvo\\uninstall.exe";
  const std::u16string listPath = root + u"\\2577\\AUTOUSER.DAT";
  const std::u16string copyPath = root + u"\\2577\\AUTOUSER.COP";

  // What the removal deletes, below the root and absolute.
  std::vector<std::u16string> removed_below(const std::u16string& at) const {
    return {at + u"\\2577\\AUTORUN.DLL", at + u"\\kvo\\kestrum.dat", at + u"\\kvo\\PindarEvent.exe"};
  }
  const std::vector<std::u16string> links = {u"\\windows\\startup\\Kestrum.lnk",
                                             u"\\Windows\\Start Menu\\Programs\\Kestrum.lnk",
                                             u"\\Windows\\Start Menu\\Kestrum.lnk"};
  // What it leaves: the executables, the event log, the update folder and
  // the other files of the installation.
  std::vector<std::u16string> kept_below(const std::u16string& at) const {
    return {at + u"\\kvo\\Kestrum.exe",         at + u"\\kvo\\Taskrail.exe",     at + u"\\kvo\\kestrum.log",
            at + u"\\kvo\\update\\update.ini",  at + u"\\kvo\\update\\Kestrum.exe", at + u"\\kvo\\kestrum.dup",
            at + u"\\kvo\\PindarSec.exe",       at + u"\\2577\\autorun.exe",     at + u"\\kvo\\kestrum.ini"};
  }

  static constexpr const char* kShellLine = "RUN \"\\Storage Card\\kvo\\Kestrum.exe\"\r\n";
  static constexpr const char* kSiblingLine = "RUN \"\\Storage Card\\kvo\\PindarSec.exe\"\r\n";
  static constexpr const char* kOtherLine = "RUN \"\\Storage Card\\tools\\scanner.exe\"\r\n";

  void SetUp() override {
    KestrumDeviceFixture::SetUp();
    device().boot();
    idle();
  }

  // The whole installation below `at`, with an autorun list naming the
  // shell, its sibling and another program; each file holds its own name.
  void install_at(const std::u16string& at) {
    put(at + u"\\2577\\AUTOUSER.DAT", std::string(kShellLine) + kOtherLine + kSiblingLine);
    for (const auto& path : removed_below(at)) put(path, content_of(path));
    for (const auto& path : kept_below(at)) put(path, content_of(path));
    for (const auto& path : links) put(path, content_of(path));
  }

  static std::string content_of(const std::u16string& path) { return "file " + kp::text::to_utf8(path) + "\n"; }
  bool exists(const std::u16string& path) { return get(path).has_value(); }

  // A program's bytes, short enough to read in a failure.
  static std::string summary(const std::string& bytes) {
    if (bytes.size() <= 256) return bytes;
    return "<" + std::to_string(bytes.size()) + " bytes, hash " + std::to_string(std::hash<std::string>{}(bytes)) + ">";
  }
  // Every file below the installation, the links and the ROM folders' own,
  // with their bytes: to tell that nothing at all changed.
  std::map<std::u16string, std::string> snapshot() {
    std::map<std::u16string, std::string> files;
    for (const std::u16string& pattern : {root + u"\\kvo\\*", root + u"\\kvo\\update\\*", root + u"\\2577\\*",
                                          std::u16string(u"\\kvo\\*"), std::u16string(u"\\2577\\*"),
                                          std::u16string(u"\\windows\\startup\\*"),
                                          std::u16string(u"\\Windows\\Start Menu\\*"),
                                          std::u16string(u"\\Windows\\Start Menu\\Programs\\*")}) {
      std::vector<WIN32_FIND_DATAW> found;
      outside([&] { device().storage().list(pattern, found); });
      const std::u16string folder = pattern.substr(0, pattern.size() - 2);
      for (const auto& f : found) {
        const std::u16string path = folder + u"\\" + f.cFileName;
        files[path] = f.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY ? "<folder>" : summary(get(path).value_or("<gone>"));
      }
    }
    return files;
  }
};

}  // namespace ktest
