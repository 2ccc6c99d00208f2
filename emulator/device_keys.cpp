/*
 * Turns a key's name into its virtual key code, first by the table and then as a hexadecimal
 * number. Names must match exactly, including case.
 */
#include "device_keys.h"

#include <charconv>

namespace kp::emulator {

namespace {
struct Named {
  std::string_view name;
  std::uint8_t key;
};
// The d-pad's centre sends the same key as Enter, as on the handheld.
constexpr Named kKeys[] = {
    {"app1", vk::kApp1},     {"app2", vk::kApp1 + 1}, {"app3", vk::kApp1 + 2}, {"app4", vk::kApp1 + 3},
    {"app5", vk::kApp1 + 4}, {"app6", vk::kApp1 + 5}, {"up", vk::kUp},         {"down", vk::kDown},
    {"left", vk::kLeft},     {"right", vk::kRight},   {"action", vk::kReturn}, {"enter", vk::kReturn},
    {"escape", vk::kEscape}, {"power", vk::kOff},
};
}  // namespace

std::optional<std::uint8_t> DeviceKeys::parse(std::string_view name) {
  for (const auto& k : kKeys)
    if (k.name == name) return k.key;
  // "0x1B" gives 27. "0x" is too short, "0x1G" leaves a letter unread, and "0x00", "0xFF" and
  // "0x100" fall outside the range, so the cast to eight bits loses nothing.
  if (name.size() > 2 && name[0] == '0' && (name[1] == 'x' || name[1] == 'X')) {
    unsigned v = 0;
    const char* first = name.data() + 2;
    const char* last = name.data() + name.size();
    auto [end, ec] = std::from_chars(first, last, v, 16);
    if (ec == std::errc{} && end == last && v >= 0x01 && v <= 0xFE) return static_cast<std::uint8_t>(v);
  }
  return std::nullopt;
}

}  // namespace kp::emulator
