/*
 * Builds date and time text digit by digit, without a format call.
 */
#include "shell/date_time_text.h"

#include "ce/kernel.h"
#include "common/decimal_text.h"

// Written every second by the heartbeat, so put together by hand.
std::u16string DateTimeText(const SYSTEMTIME& t) {
  std::u16string text;
  // A four-digit year gives 19 characters, so the text fits without growing.
  text.reserve(20);
  AppendDecimal(text, t.wMonth, 2);
  text += u'/';
  AppendDecimal(text, t.wDay, 2);
  text += u'/';
  // The year is not padded, unlike the two-digit fields.
  AppendDecimal(text, t.wYear, 1);
  text += u' ';
  AppendDecimal(text, t.wHour, 2);
  text += u':';
  AppendDecimal(text, t.wMinute, 2);
  text += u':';
  AppendDecimal(text, t.wSecond, 2);
  return text;
}

std::u16string LocalDateTimeText() {
  SYSTEMTIME now{};
  GetLocalTime(&now);
  return DateTimeText(now);
}
