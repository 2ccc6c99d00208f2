#include "shell/date_time_text.h"

#include "ce/crt.h"
#include "ce/kernel.h"

std::u16string DateTimeText(const SYSTEMTIME& t) {
  WCHAR text[64] = {};
  swprintf(text, 64, u"%02d/%02d/%d %02d:%02d:%02d", t.wMonth, t.wDay, t.wYear, t.wHour, t.wMinute, t.wSecond);
  return text;
}

std::u16string LocalDateTimeText() {
  SYSTEMTIME now{};
  GetLocalTime(&now);
  return DateTimeText(now);
}
