// The device's keys by name, as `kdevice key` and the viewer know them.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace kp::emulator {

namespace vk {
inline constexpr std::uint8_t kBack = 0x08;
inline constexpr std::uint8_t kTab = 0x09;
inline constexpr std::uint8_t kReturn = 0x0D;
inline constexpr std::uint8_t kEscape = 0x1B;
inline constexpr std::uint8_t kLeft = 0x25;
inline constexpr std::uint8_t kUp = 0x26;
inline constexpr std::uint8_t kRight = 0x27;
inline constexpr std::uint8_t kDown = 0x28;
inline constexpr std::uint8_t kDelete = 0x2E;
inline constexpr std::uint8_t kApp1 = 0xC1;  // the hardware application buttons are 0xC1 and up
inline constexpr std::uint8_t kOff = 0xDF;   // the power button
}  // namespace vk

class DeviceKeys {
 public:
  // "app1".."app6", "up", "down", "left", "right", "action", "enter",
  // "escape", "power", or "0xNN" for any virtual key 0x01..0xFE.
  static std::optional<std::uint8_t> parse(std::string_view name);
  static constexpr std::string_view names = "app1..app6, up, down, left, right, action, enter, escape, power";
};

}  // namespace kp::emulator
