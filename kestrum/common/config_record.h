// The settings record shared by the shell, the bar and the uninstaller: 10700
// bytes stored alone in \kvo\kestrum.dat, 32-bit little-endian integers and
// UTF-16LE texts in fixed buffers, one field after the other without gaps.
//
// The members are initialised to the values a newly created record holds,
// except the two that depend on the installation (`password` and
// `hardwareButtons`); ConfigRecord::Initial supplies those.
#pragma once

#include <array>
#include <cstddef>
#include <span>
#include <string_view>

#include "common/app_slot.h"
#include "common/record_text.h"

struct WindowPosition {
  LONG x = 219;
  LONG y = 24;
};

struct ConfigRecord {
  static constexpr std::size_t kSize = 10700;
  static constexpr std::size_t kSlotCount = 12;
  static constexpr std::size_t kServerAddressChars = 16;
  static constexpr std::size_t kPasswordChars = 100;
  static constexpr std::size_t kHardwareButtonCount = 8;
  static constexpr std::size_t kHardwareButtonChars = 253;
  using Bytes = std::array<BYTE, kSize>;

  // A new installation's record: the defaults, the initial password, and every
  // hardware-button entry holding the installation root.
  static ConfigRecord Initial(std::u16string_view installRoot, std::u16string_view initialPassword);

  static ConfigRecord Decode(const Bytes& bytes);
  // Replaces the start of `record` with the bytes present, as a read of a
  // short file does; the rest keeps what it held. Extra bytes are ignored.
  static void DecodeOver(ConfigRecord& record, std::span<const BYTE> bytes);
  Bytes Encode() const;

  LONG logAcPowerOn = 1;                // 0
  LONG logAcPowerOff = 1;               // 4
  LONG logTimeChange = 1;               // 8
  LONG logTimeZoneChange = 1;           // 12
  LONG logWakeUp = 1;                   // 16
  LONG logRs232Detect = 1;              // 20
  LONG logSynchronization = 1;          // 24
  LONG batteryShutdownPercent = 10;     // 28
  LONG batteryWarnPercent = 30;         // 32
  LONG batteryCheckSeconds = 300;       // 36
  std::array<WindowPosition, kSlotCount> windowPositions{};  // 40
  RecordText<kServerAddressChars> serverAddress = MakeRecordText<kServerAddressChars>(u"10.0.0.0");  // 136
  LONG serverPort = 5000;               // 168
  LONG wirelessReporting = 0;           // 172
  LONG noConnect = 0;                   // 176
  LONG noSound = 0;                     // 180
  // The commands these guard sit behind the password on a new installation,
  // as every other administrator function of a locked-down device does.
  LONG lockKillProcess = 1;             // 184
  LONG lockNetworkSettings = 1;         // 188
  LONG lockDateTime = 1;                // 192
  std::array<AppSlot, kSlotCount> slots{};  // 196, 516 bytes each
  RecordText<kPasswordChars> password{};    // 6388
  std::array<RecordText<kHardwareButtonChars>, kHardwareButtonCount> hardwareButtons{};  // 6588, 506 bytes each
  LONG lockPowerStatus = 0;             // 10636
  LONG lockDisplaySettings = 0;         // 10640
  LONG restoreTimeAfterReset = 1;       // 10644
  LONG softResetWithoutLock = 0;        // 10648
  LONG showKeyboardIcon = 0;            // 10652
  LONG enableCloseButton = 1;           // 10656
  LONG enableAlignButton = 1;           // 10660
  LONG enableKillButton = 1;            // 10664
  LONG enableNetworkButton = 1;         // 10668
  LONG enableSettings = 1;              // 10672
  LONG enableFileExplorer = 1;          // 10676
  LONG enableCalculator = 1;            // 10680
  LONG lockRunScripts = 1;              // 10684
  LONG lockSuspend = 1;                 // 10688
  LONG checkUpdateOnline = 1;           // 10692
  // Off, as the device's own Internet Explorer setting is until the
  // administrator turns it on.
  LONG ieFullScreen = 0;                // 10696
};
