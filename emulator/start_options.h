// What `kdevice start` was asked for.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "arguments.h"
#include "device/device.h"
#include "image_folder.h"
#include "net/forward_rule.h"
#include "words.h"

namespace kp::emulator {

enum class Orientation { Portrait, Landscape };

struct StartOptions {
  ImageFolder image{{}};
  DeviceOptions device;
  bool headless = false;
  bool detach = false;
  // A newcomer's start (the default image): a fresh image gets the programs.
  bool install_if_fresh = false;
  std::optional<Orientation> screen;
  std::vector<net::ForwardRule> forwards;  // the device's ADDR:PORT to 127.0.0.1:PORT

  // From the words of `kdevice start`; nothing and `error` when they are wrong.
  static std::optional<StartOptions> from(const Arguments& a, std::string& error);
};

}  // namespace kp::emulator
