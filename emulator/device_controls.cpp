/*
 * Turns what the viewer's panel asks for into calls on the device's battery and storage. Each
 * reading or change goes through the session's on_device, so it runs with the baton and, on a
 * simulated device, is followed by a run until idle. Two small functions translate between the
 * platform's AC line bytes and the viewer's AcLine.
 */
#include "device_controls.h"

namespace kp::emulator {

namespace {
AcLine ac_of(BYTE line) {
  switch (line) {
    case AC_LINE_OFFLINE: return AcLine::Offline;
    case AC_LINE_ONLINE: return AcLine::Online;
    case AC_LINE_BACKUP_POWER: return AcLine::BackupPower;
    default: return AcLine::Unknown;
  }
}

// Unknown leaves the switch for the last return, which also catches a value outside the enum.
BYTE line_of(AcLine a) {
  switch (a) {
    case AcLine::Offline: return AC_LINE_OFFLINE;
    case AcLine::Online: return AC_LINE_ONLINE;
    case AcLine::BackupPower: return AC_LINE_BACKUP_POWER;
    case AcLine::Unknown: break;
  }
  return AC_LINE_UNKNOWN;
}
}  // namespace

bool DeviceControls::has(Control c) {
  return c == Control::Ac || c == Control::BatteryDown || c == Control::BatteryUp || c == Control::Card;
}

DeviceStatus DeviceControls::status() {
  DeviceStatus st;
  // The three values are read under one hold of the baton, so that they describe the same moment.
  session_.on_device([&] {
    const power::Battery& b = session_.device().battery();
    st.ac = ac_of(b.ac_line());
    st.battery_percent = b.percent();
    st.card_inserted = session_.device().storage().card_inserted();
  });
  return st;
}

void DeviceControls::set_ac(AcLine line) {
  session_.on_device([&] { session_.device().battery().set_ac(line_of(line)); });
}

void DeviceControls::set_battery(std::optional<int> percent) {
  session_.on_device([&] { session_.device().battery().set_percent(percent); });
}

void DeviceControls::set_card(bool inserted) {
  session_.on_device([&] {
    auto& storage = session_.device().storage();
    if (inserted) {
      storage.insert_card();
    } else {
      storage.eject_card();
    }
  });
}

// The resets and the power button belong to a room the device does not have
// yet; has() keeps the viewer from offering them.
void DeviceControls::reset(bool) {}
void DeviceControls::power_button() {}

}  // namespace kp::emulator
