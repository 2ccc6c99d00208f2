/*
 * Builds the HTML bodies of the update's notifications, with the countdown's number written out by
 * hand.
 */
#include "supervision/update_texts.h"

#include "supervision/shell_notification.h"

std::u16string UpdatingHtml(std::u16string_view path) {
  return NotificationBody(u"\"" + std::u16string(path) + u"\".\r\n\r\n");
}

std::u16string CountdownHtml(int secondsLeft) {
  const std::u16string head = u"<html><body><ahref=\"cmd:11\"></a><p><form method=\"POST\" action=><p>";
  const std::u16string tail =
      u"</p><p align=right><input type=button name='cmd:10' value='Ok'> "
      u"<input type=button name='cmd:11' value='Cancel'></p></body></html>";
  std::u16string seconds;
  const bool negative = secondsLeft < 0;
  // Negating as unsigned keeps the lowest int defined, where -secondsLeft would overflow.
  unsigned magnitude = negative ? 0u - static_cast<unsigned>(secondsLeft) : static_cast<unsigned>(secondsLeft);
  // Digits arrive lowest first and go in at the front: 120 grows as 0, 20, 120. Testing at the end
  // still writes one digit for 0.
  do {
    seconds.insert(seconds.begin(), static_cast<char16_t>(u'0' + magnitude % 10));
    magnitude /= 10;
  } while (magnitude);
  if (negative) seconds.insert(seconds.begin(), u'-');
  return head + seconds + u" Seconds\r\nTo be Updated." + tail;
}
