// The devices running on this computer, as `kdevice devices` lists them: each
// `kdevice start` notes its image in a folder beside the default image while
// it runs. A note whose device is gone (killed, the machine restarted) is
// dropped the next time the list is read.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace kp::emulator {

class RunningDevices {
 public:
  struct Entry {
    std::filesystem::path image;
    long pid = 0;
  };

  // The folder of the notes; none when there is no home folder.
  static std::optional<std::filesystem::path> folder();

  static void note(const std::filesystem::path& image, long pid);
  static void forget(const std::filesystem::path& image);
  // The devices that answer on their control socket, by image path.
  static std::vector<Entry> list();

 private:
  static std::filesystem::path note_of(const std::filesystem::path& folder, const std::filesystem::path& image);
};

}  // namespace kp::emulator
