/*
 * Settles which folder holds a device's image, from the option or the environment, and makes the
 * path absolute before an ImageFolder is built from it.
 */
#include "image_folder.h"

#include <cstdlib>

namespace kp::emulator {

ImageFolder::ImageFolder(std::filesystem::path path) : path_(std::move(path)) {}

std::optional<std::filesystem::path> ImageFolder::default_path() {
  // A relative XDG_DATA_HOME is ignored, as if unset, and HOME is tried next.
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg == '/')
    return std::filesystem::path(xdg) / "kdevice" / "default";
  if (const char* home = std::getenv("HOME"); home && *home)
    return std::filesystem::path(home) / ".local" / "share" / "kdevice" / "default";
  return std::nullopt;
}

std::optional<ImageFolder> ImageFolder::from_option(const std::optional<std::string>& dir, std::string& error) {
  std::filesystem::path p;
  if (dir) {
    // An empty value is refused and does not fall back to the default.
    if (dir->empty()) {
      error = "--image needs a folder";
      return std::nullopt;
    }
    p = *dir;
  } else if (auto d = default_path()) {
    p = *d;
  } else {
    error = "no HOME to keep the default image in; give --image DIR";
    return std::nullopt;
  }
  std::error_code ec;
  auto abs = std::filesystem::absolute(p, ec);
  if (ec) {
    error = "cannot use image folder " + p.string() + ": " + ec.message();
    return std::nullopt;
  }
  return ImageFolder(abs.lexically_normal());
}

std::string ImageFolder::name() const {
  auto p = path_;
  // A path ending in a separator has an empty filename: "/data/dev/" steps up to "/data/dev",
  // which yields "dev".
  if (!p.has_filename()) p = p.parent_path();
  return p.filename().string();
}

}  // namespace kp::emulator
