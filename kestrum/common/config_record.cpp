/*
 * Converts a ConfigRecord to and from its fixed byte layout. WalkFields alone sets the field
 * order; sizing, reading and writing each run it with a different io object, so the three cannot
 * drift apart. That order is the file format: moving, adding or removing a field there changes how
 * existing files are read. DecodeOver joins both directions to apply a file that may be short.
 */
#include "common/config_record.h"

#include <algorithm>

#include "common/record_bytes.h"

namespace {

// Every field in file order. Rec is ConfigRecord or const ConfigRecord.
template <class Rec, class Io>
constexpr void WalkFields(Rec& r, Io& io) {
  io(r.logAcPowerOn);
  io(r.logAcPowerOff);
  io(r.logTimeChange);
  io(r.logTimeZoneChange);
  io(r.logWakeUp);
  io(r.logRs232Detect);
  io(r.logSynchronization);
  io(r.batteryShutdownPercent);
  io(r.batteryWarnPercent);
  io(r.batteryCheckSeconds);
  for (auto& p : r.windowPositions) {
    io(p.x);
    io(p.y);
  }
  io(r.serverAddress);
  io(r.serverPort);
  io(r.wirelessReporting);
  io(r.noConnect);
  io(r.noSound);
  io(r.lockKillProcess);
  io(r.lockNetworkSettings);
  io(r.lockDateTime);
  for (auto& s : r.slots) {
    io(s.path);
    io(s.kioskMode);
    io(s.hideCommandBar);
  }
  io(r.password);
  for (auto& b : r.hardwareButtons) io(b);
  io(r.lockPowerStatus);
  io(r.lockDisplaySettings);
  io(r.restoreTimeAfterReset);
  io(r.softResetWithoutLock);
  io(r.showKeyboardIcon);
  io(r.enableCloseButton);
  io(r.enableAlignButton);
  io(r.enableKillButton);
  io(r.enableNetworkButton);
  io(r.enableSettings);
  io(r.enableFileExplorer);
  io(r.enableCalculator);
  io(r.lockRunScripts);
  io(r.lockSuspend);
  io(r.checkUpdateOnline);
  io(r.ieFullScreen);
}

constexpr std::size_t LayoutSize() {
  const ConfigRecord r{};
  RecordSizer sizer;
  WalkFields(r, sizer);
  return sizer.Offset();
}
// Stops the build when the walked fields no longer add up to kSize.
static_assert(LayoutSize() == ConfigRecord::kSize);

constexpr std::size_t SlotLayoutSize() {
  const AppSlot s{};
  RecordSizer sizer;
  sizer(s.path);
  sizer(s.kioskMode);
  sizer(s.hideCommandBar);
  return sizer.Offset();
}
// Checks one slot by itself, so that a wrong slot size is told apart from an error elsewhere in
// the record.
static_assert(SlotLayoutSize() == AppSlot::kSize);

}  // namespace

ConfigRecord ConfigRecord::Initial(std::u16string_view installRoot, std::u16string_view initialPassword) {
  ConfigRecord r;
  SetText(r.password, initialPassword);
  for (auto& b : r.hardwareButtons) SetText(b, installRoot);
  return r;
}

ConfigRecord ConfigRecord::Decode(const Bytes& bytes) {
  ConfigRecord r;
  // The reader is given no length, so the walk must stay within kSize bytes, which the layout
  // assertion ensures.
  RecordReader reader(bytes.data());
  WalkFields(r, reader);
  return r;
}

void ConfigRecord::DecodeOver(ConfigRecord& record, std::span<const BYTE> bytes) {
  // Encoding the current record first gives every byte a value: 100 bytes of input replace bytes 0
  // to 99 and the rest stays. Input beyond kSize is ignored.
  Bytes merged = record.Encode();
  std::copy_n(bytes.begin(), std::min(bytes.size(), kSize), merged.begin());
  record = Decode(merged);
}

ConfigRecord::Bytes ConfigRecord::Encode() const {
  Bytes out{};
  RecordWriter writer(out.data());
  WalkFields(*this, writer);
  return out;
}
