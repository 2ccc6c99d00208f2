/*
 * Keeps a note file for each running device in a "running" folder next to the default image.
 * Noting and forgetting find the file through a hash of the image path. Listing does not trust a
 * note alone: it tries the image's control socket and deletes the note when nothing answers, so
 * notes left by a device that died disappear at the next listing.
 */
#include "running_devices.h"

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <functional>

#include "control_socket.h"
#include "image_folder.h"

namespace kp::emulator {

std::optional<std::filesystem::path> RunningDevices::folder() {
  auto image = ImageFolder::default_path();
  if (!image) return std::nullopt;
  return image->parent_path() / "running";
}

std::filesystem::path RunningDevices::note_of(const std::filesystem::path& folder, const std::filesystem::path& image) {
  char name[32];
  // The hash is taken from the path's text, so note and forget must be given the same spelling of
  // it.
  std::snprintf(name, sizeof name, "%016zx", std::hash<std::string>{}(image.string()));
  return folder / name;
}

void RunningDevices::note(const std::filesystem::path& image, long pid) {
  auto dir = folder();
  if (!dir) return;
  std::error_code ec;
  std::filesystem::create_directories(*dir, ec);
  // The temporary stream closes at the end of this statement, which flushes the note. Pid and path
  // go on separate lines, the layout list reads back.
  std::ofstream(note_of(*dir, image), std::ios::trunc) << pid << "\n" << image.string() << "\n";
}

void RunningDevices::forget(const std::filesystem::path& image) {
  auto dir = folder();
  if (!dir) return;
  std::error_code ec;
  std::filesystem::remove(note_of(*dir, image), ec);
}

std::vector<RunningDevices::Entry> RunningDevices::list() {
  std::vector<Entry> out;
  auto dir = folder();
  if (!dir) return out;
  std::error_code ec;
  // With an error code, a folder that does not exist gives an empty loop instead of an exception.
  for (const auto& f : std::filesystem::directory_iterator(*dir, ec)) {
    std::ifstream in(f.path());
    Entry e;
    std::string image;
    in >> e.pid;
    // Skips the newline after the pid; otherwise getline would return an empty path.
    in.ignore();
    std::getline(in, image);
    e.image = image;
    int fd = -1;
    std::string why;
    const bool answers =
        !image.empty() && ControlSocket::connect_to(ImageFolder(e.image).socket(), fd, why) ==
                              ControlSocket::ConnectResult::Connected;
    // The connection was only a probe, so it is closed whether or not the device is listed.
    if (fd >= 0) ::close(fd);
    if (answers) {
      out.push_back(e);
    } else {
      std::error_code rm;
      std::filesystem::remove(f.path(), rm);
    }
  }
  // Directory order is unspecified, so sorting by image keeps the listing steady.
  std::sort(out.begin(), out.end(), [](const Entry& a, const Entry& b) { return a.image < b.image; });
  return out;
}

}  // namespace kp::emulator
