// The main window's timers. Every tick arrives as WM_TIMER on the launcher;
// ids not listed here have no action.
#pragma once

#include "ce/types.h"

constexpr UINT_PTR TIMER_LAUNCH_LOCK = 1;
constexpr UINT_PTR TIMER_HEARTBEAT = 2;
constexpr UINT_PTR TIMER_UPDATE_CHECK = 4;
constexpr UINT_PTR TIMER_POWER_STRIP = 5;
constexpr UINT_PTR TIMER_LOW_BATTERY = 6;
constexpr UINT_PTR TIMER_NETWORK_REPORT = 20;

constexpr UINT kLaunchLockMs = 10000;
constexpr UINT kHeartbeatMs = 1000;
constexpr UINT kUpdateCheckMs = 30000;
constexpr UINT kPowerStripMs = 1000;
constexpr UINT kLowBatteryMs = 30000;
constexpr UINT kNetworkReportMs = 5000;
