/*
 * Passes the viewer's stylus, key and text events to the device's window manager. Each event is
 * one on_device call, so a simulated device has run until idle on it before the next call from the
 * same thread.
 */
#include "device_input.h"

#include <string>

namespace kp::emulator {

void DeviceInput::stylus(StylusAction action, int x, int y) {
  session_.on_device([&] {
    auto& wm = session_.device().user();
    switch (action) {
      case StylusAction::Down: wm.tap_down(x, y); break;
      case StylusAction::Move: wm.stylus_move(x, y); break;
      case StylusAction::Up: wm.tap_up(x, y); break;
    }
  });
}

void DeviceInput::key(std::uint8_t virtual_key, bool down) {
  session_.on_device([&] { session_.device().user().key(virtual_key, down); });
}

void DeviceInput::text(std::u16string_view characters) {
  const std::u16string chars(characters);
  session_.on_device([&] { session_.device().user().type_text(chars); });
}

}  // namespace kp::emulator
