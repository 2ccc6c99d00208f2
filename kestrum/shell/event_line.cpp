/*
 * Puts one log line together from the device, the event and a time the caller supplies.
 * EventInfoOf decides the wording and which of the two extra texts is used; the other is ignored.
 * A line looks like "D1","5","2004/03/09","08:05:07","Run Application calc.exe".
 */
#include "shell/event_line.h"

#include "common/decimal_text.h"
#include "shell/event_code.h"

namespace {

// The last field ends the line instead of adding a comma.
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
  // For an unknown code both fields stay empty but are still written as "", so the line keeps five
  // fields.
  if (info.known) {
    AppendDecimal(codeField, static_cast<unsigned>(code), 1);
    text = info.text;
    if (info.appendix == EventAppendix::Detail) text += detail;
    if (info.appendix == EventAppendix::CurrentItemName) text += currentItemName;
  }
  std::u16string date, time;
  AppendDecimal(date, t.wYear, 1);
  date += u'/';
  AppendDecimal(date, t.wMonth, 2);
  date += u'/';
  AppendDecimal(date, t.wDay, 2);
  AppendDecimal(time, t.wHour, 2);
  time += u':';
  AppendDecimal(time, t.wMinute, 2);
  time += u':';
  AppendDecimal(time, t.wSecond, 2);

  std::u16string line;
  AppendField(line, deviceId);
  AppendField(line, codeField);
  AppendField(line, date);
  AppendField(line, time);
  AppendField(line, text, true);
  return line;
}
