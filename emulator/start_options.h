// What `kdevice start` was asked for.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "arguments.h"
#include "device/device.h"
#include "image_folder.h"

namespace kp::emulator {

enum class Orientation { Portrait, Landscape };

// A connection from the device to ADDR:PORT reaches 127.0.0.1:LOCALPORT.
struct ForwardRule {
  std::array<std::uint8_t, 4> address{};
  std::uint16_t port = 0;
  std::uint16_t local_port = 0;

  static std::optional<ForwardRule> parse(std::string_view text);
  std::string text() const;
};

struct StartOptions {
  ImageFolder image{{}};
  DeviceOptions device;
  bool headless = false;
  bool detach = false;
  std::optional<Orientation> screen;
  std::vector<ForwardRule> forwards;

  // From the words of `kdevice start`; nothing and `error` when they are wrong.
  static std::optional<StartOptions> from(const Arguments& a, std::string& error);
};

std::optional<std::uint64_t> parse_unsigned(std::string_view text, std::uint64_t max);

}  // namespace kp::emulator
