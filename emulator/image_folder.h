// Where a device's image lives and the files kdevice keeps in it.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace kp::emulator {

class ImageFolder {
 public:
  explicit ImageFolder(std::filesystem::path path);

  // $XDG_DATA_HOME/kdevice/default, else ~/.local/share/kdevice/default.
  static std::optional<std::filesystem::path> default_path();
  // --image DIR when given, else the default; absolute.
  static std::optional<ImageFolder> from_option(const std::optional<std::string>& dir, std::string& error);

  const std::filesystem::path& path() const { return path_; }
  std::string name() const;  // the folder's own name, for the window title
  std::filesystem::path socket() const { return path_ / "kdevice.sock"; }
  std::filesystem::path lock() const { return path_ / "kdevice.lock"; }
  std::filesystem::path log() const { return path_ / "kdevice.log"; }

 private:
  std::filesystem::path path_;
};

}  // namespace kp::emulator
