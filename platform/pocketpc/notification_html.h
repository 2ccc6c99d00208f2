// What a notification's HTML shows: its text without tags (paragraphs and
// line breaks as lines, white space collapsed, the usual entities decoded)
// and a button for each <input type=button name='cmd:N' value='LABEL'>,
// which sends WM_COMMAND N to the notification's sink window.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "ce/types.h"

namespace kp::pocketpc {

struct NotificationButton {
  WORD command = 0;
  std::u16string label;
  bool operator==(const NotificationButton&) const = default;
};

struct NotificationContent {
  std::u16string text;  // lines separated by "\n"
  std::vector<NotificationButton> buttons;
};

NotificationContent parse_notification_html(std::u16string_view html);

}  // namespace kp::pocketpc
