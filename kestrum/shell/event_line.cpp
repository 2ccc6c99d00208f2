#include "shell/event_line.h"

#include "shell/event_code.h"

namespace {

void AppendNumber(std::u16string& out, unsigned value, std::size_t minDigits) {
  char16_t digits[12];
  std::size_t n = 0;
  do {
    digits[n++] = static_cast<char16_t>(u'0' + value % 10);
    value /= 10;
  } while (value != 0);
  for (std::size_t i = n; i < minDigits; ++i) out += u'0';
  while (n > 0) out += digits[--n];
}

void AppendField(std::u16string& out, std::u16string_view text, bool last = false) {
  out += u'"';
  out += text;
  out += u'"';
  out += last ? u'\n' : u',';
}

}  // namespace

std::u16string FormatEventLine(std::u16string_view deviceId, int code, const SYSTEMTIME& t,
                               std::u16string_view detail, std::u16string_view currentItemName) {
  const EventInfo info = EventInfoOf(code);
  std::u16string codeField, text;
  if (info.known) {
    AppendNumber(codeField, static_cast<unsigned>(code), 1);
    text = info.text;
    if (info.appendix == EventAppendix::Detail) text += detail;
    if (info.appendix == EventAppendix::CurrentItemName) text += currentItemName;
  }
  std::u16string date, time;
  AppendNumber(date, t.wYear, 1);
  date += u'/';
  AppendNumber(date, t.wMonth, 2);
  date += u'/';
  AppendNumber(date, t.wDay, 2);
  AppendNumber(time, t.wHour, 2);
  time += u':';
  AppendNumber(time, t.wMinute, 2);
  time += u':';
  AppendNumber(time, t.wSecond, 2);

  std::u16string line;
  AppendField(line, deviceId);
  AppendField(line, codeField);
  AppendField(line, date);
  AppendField(line, time);
  AppendField(line, text, true);
  return line;
}
