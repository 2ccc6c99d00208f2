// screenshot, screenrecord, rotate.
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <thread>
#include <vector>

#include "animated_png.h"
#include "device_session.h"
#include "handler_table.h"

namespace kp::emulator {

namespace {

// Carries out the display commands in a device session: each use of the device's user part runs
// inside on_device, and its outcome comes back through a captured local. screenshot writes
// straight to the path given, while screenrecord takes one picture after another through a
// temporary file, holds them in memory and joins them at the end.
Reply screenshot(DeviceSession& s, const Arguments& a, const std::string&) {
  bool written = false;
  s.on_device([&] { written = s.device().user().write_screenshot(a.at(0)); });
  if (!written) return Reply::fail("screenshot: cannot write " + a.at(0));
  return Reply::ok();
}

// Ten frames a second of device time: in simulated time the recording moves
// the clock on itself, in live time it follows the host's.
Reply screenrecord(DeviceSession& s, const Arguments& a, const std::string&) {
  constexpr int kFrameMs = 100;
  const int seconds = std::stoi(a.value("--seconds").value_or("5"));
  // The process id keeps two devices on one computer from overwriting each other's frame; one
  // recording reuses the same file throughout.
  const auto still = std::filesystem::temp_directory_path() / ("kdevice-frame-" + std::to_string(::getpid()) + ".png");
  std::vector<std::string> frames;
  // 5 seconds make 5 * 1000 / 100 = 50 frames. A stopping session ends the loop early, and the
  // frames taken until then still go to write_animated_png.
  for (int i = 0; i < seconds * 1000 / kFrameMs && !s.stopping(); ++i) {
    bool written = false;
    s.on_device([&] { written = s.device().user().write_screenshot(still.string()); });
    if (!written) return Reply::fail("screenrecord: cannot take the screen");
    std::ifstream in(still, std::ios::binary);
    frames.emplace_back(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    // A turned screen changes the picture's size: the recording ends there.
    if (frames.size() > 1 && frames.back().substr(16, 8) != frames.front().substr(16, 8)) {
      // Bytes 16 to 23 of a PNG are the width and height in its header chunk; dropping the odd
      // frame leaves frames of one size.
      frames.pop_back();
      break;
    }
    if (s.simulated())
      s.device().advance(std::chrono::milliseconds(kFrameMs));
    else
      std::this_thread::sleep_for(std::chrono::milliseconds(kFrameMs));
  }
  std::error_code ignored;
  std::filesystem::remove(still, ignored);
  std::string error;
  if (!write_animated_png(frames, kFrameMs, a.at(0), error)) return Reply::fail("screenrecord: " + error);
  return Reply::ok(std::to_string(frames.size()) + " frames\n");
}

Reply rotate(DeviceSession& s, const Arguments& a, const std::string&) {
  s.on_device([&] { s.device().user().set_orientation(a.at(0) == "landscape"); });
  return Reply::ok();
}

}  // namespace

void add_screen_handlers(HandlerTable& t) {
  t.add("screenshot", screenshot);
  t.add("screenrecord", screenrecord);
  t.add("rotate", rotate);
}

}  // namespace kp::emulator
