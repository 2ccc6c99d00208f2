/*
 * Puts a clock that fell behind back to the saved time and words the outcome for the user.
 */
#include "shell/clock_restore.h"

#include "ce/crt.h"
#include "ce/kernel.h"

bool ClockIsBehind(const SYSTEMTIME& now, const SYSTEMTIME& lastTime) {
  if (now.wYear != lastTime.wYear) return now.wYear < lastTime.wYear;
  // Reached only in equal years: January 2003 is not behind December 2002, because the years
  // decide first.
  return now.wMonth < lastTime.wMonth;
}

ClockRestore RestoreClockAfterReset(const ConfigRecord& config, const ResetBlock& block) {
  ClockRestore result;
  if (!config.restoreTimeAfterReset || !block.HasSavedTime()) return result;
  SYSTEMTIME now{};
  GetSystemTime(&now);
  if (!ClockIsBehind(now, block.lastTime)) return result;
  result.attempted = true;
  result.set = SetSystemTime(&block.lastTime) != FALSE;
  if (!result.set) {
    result.message = u"Date Not Set to Last Time Reset";
    return result;
  }
  // The saved time is set as UTC, so the local time is read back for the message.
  SYSTEMTIME local{};
  GetLocalTime(&local);
  WCHAR text[96] = {};
  swprintf(text, 96, u"Date Seted to Last Time Reset.\n%02d/%02d/%d %02d:%02d:%02d", local.wMonth, local.wDay,
           local.wYear, local.wHour, local.wMinute, local.wSecond);
  result.message = text;
  return result;
}
