// The device's power supply as programs read it. Values and layouts are the
// documented ones.
#pragma once

#include "types.h"

#define AC_LINE_OFFLINE 0x00
#define AC_LINE_ONLINE 0x01
#define AC_LINE_BACKUP_POWER 0x02
#define AC_LINE_UNKNOWN 0xFF

#define BATTERY_FLAG_HIGH 0x01
#define BATTERY_FLAG_LOW 0x02
#define BATTERY_FLAG_CRITICAL 0x04
#define BATTERY_FLAG_CHARGING 0x08
#define BATTERY_FLAG_NO_BATTERY 0x80
#define BATTERY_FLAG_UNKNOWN 0xFF

#define BATTERY_PERCENTAGE_UNKNOWN 0xFF
#define BATTERY_LIFE_UNKNOWN 0xFFFFFFFFu

#define BATTERY_CHEMISTRY_ALKALINE 0x01
#define BATTERY_CHEMISTRY_NICD 0x02
#define BATTERY_CHEMISTRY_NIMH 0x03
#define BATTERY_CHEMISTRY_LION 0x04
#define BATTERY_CHEMISTRY_LIPOLY 0x05
#define BATTERY_CHEMISTRY_UNKNOWN 0xFF

struct SYSTEM_POWER_STATUS_EX {
  BYTE ACLineStatus;
  BYTE BatteryFlag;
  BYTE BatteryLifePercent;
  BYTE Reserved1;
  DWORD BatteryLifeTime;      // seconds, or BATTERY_LIFE_UNKNOWN
  DWORD BatteryFullLifeTime;  // seconds, or BATTERY_LIFE_UNKNOWN
  BYTE Reserved2;
  BYTE BackupBatteryFlag;
  BYTE BackupBatteryLifePercent;
  BYTE Reserved3;
  DWORD BackupBatteryLifeTime;
  DWORD BackupBatteryFullLifeTime;
};
using PSYSTEM_POWER_STATUS_EX = SYSTEM_POWER_STATUS_EX*;
static_assert(sizeof(SYSTEM_POWER_STATUS_EX) == 24, "the documented layout");

struct SYSTEM_POWER_STATUS_EX2 {
  BYTE ACLineStatus;
  BYTE BatteryFlag;
  BYTE BatteryLifePercent;
  BYTE Reserved1;
  DWORD BatteryLifeTime;
  DWORD BatteryFullLifeTime;
  BYTE Reserved2;
  BYTE BackupBatteryFlag;
  BYTE BackupBatteryLifePercent;
  BYTE Reserved3;
  DWORD BackupBatteryLifeTime;
  DWORD BackupBatteryFullLifeTime;
  DWORD BatteryVoltage;         // millivolts
  DWORD BatteryCurrent;         // milliamperes, signed: negative while discharging
  DWORD BatteryAverageCurrent;
  DWORD BatteryAverageInterval;  // milliseconds
  DWORD BatterymAHourConsumed;
  DWORD BatteryTemperature;      // tenths of a degree Celsius
  DWORD BackupBatteryVoltage;    // millivolts
  BYTE BatteryChemistry;
};
using PSYSTEM_POWER_STATUS_EX2 = SYSTEM_POWER_STATUS_EX2*;
static_assert(sizeof(SYSTEM_POWER_STATUS_EX2) == 56, "the documented layout");

// fUpdate asks for a fresh reading; the device's readings are always fresh.
BOOL GetSystemPowerStatusEx(PSYSTEM_POWER_STATUS_EX pSystemPowerStatusEx, BOOL fUpdate);
// Copies up to dwLen bytes of the reading and returns how many it copied, 0 on failure.
DWORD GetSystemPowerStatusEx2(PSYSTEM_POWER_STATUS_EX2 pSystemPowerStatusEx2, DWORD dwLen, BOOL fUpdate);

// --- Power states and restarts ---
#define POWER_STATE_ON 0x00010000u
#define POWER_STATE_OFF 0x00020000u
#define POWER_STATE_CRITICAL 0x00040000u
#define POWER_STATE_BOOT 0x00080000u
#define POWER_STATE_IDLE 0x00100000u
#define POWER_STATE_SUSPEND 0x00200000u
#define POWER_STATE_UNATTENDED 0x00400000u
#define POWER_STATE_RESET 0x00800000u
#define POWER_STATE_USERIDLE 0x01000000u
#define POWER_STATE_BACKLIGHTON 0x02000000u
#define POWER_STATE_PASSWORD 0x10000000u

#define POWER_NAME 0x00000001u
#define POWER_FORCE 0x00001000u

// The hardware layer's restart request.
#define IOCTL_HAL_REBOOT 0x0101003Cu

// Suspends the device; returns once it has resumed.
void PowerOffSystem();
// POWER_STATE_RESET restarts the device (a soft reset, or a hard one after
// SetCleanRebootFlag), POWER_STATE_SUSPEND and POWER_STATE_OFF suspend it,
// POWER_STATE_ON does nothing. A name, when given, decides instead of the
// flags: "on", "suspend", "reboot", "off". Returns ERROR_SUCCESS or an error.
DWORD SetSystemPowerState(LPCWSTR pwsSystemState, DWORD StateFlags, DWORD Options);
// IOCTL_HAL_REBOOT is the only code the device answers.
BOOL KernelIoControl(DWORD dwIoControlCode, LPVOID lpInBuf, DWORD nInBufSize, LPVOID lpOutBuf, DWORD nOutBufSize,
                     LPDWORD lpBytesReturned);
// The next restart clears the object store and the registry (a hard reset).
void SetCleanRebootFlag();
