// The events the shell records, by the numbers written into the log, and the
// text each one's line ends with.
#pragma once

#include <string_view>

enum EventCode : int {
  EVENT_STARTUP = 1,
  EVENT_QUIT = 2,
  EVENT_SUSPEND = 3,
  EVENT_WRONG_PASSWORD_QUIT = 4,
  EVENT_RUN_APPLICATION = 5,
  EVENT_TIME_CHANGE = 6,
  EVENT_AC_POWER_ON = 8,
  EVENT_AC_POWER_OFF = 9,
  EVENT_WAKEUP = 16,
  EVENT_UPDATE = 30,
  EVENT_TERMINATE = 31,
  EVENT_OPTION_CONFIGURATION = 32,
  EVENT_NETWORK_BEGIN = 33,
  EVENT_NETWORK_INTERRUPT = 34,
  EVENT_NETWORK_END = 35,
  EVENT_KILL_APPLICATION = 36,
  EVENT_CONFIG_APPLICATIONS = 37,
  EVENT_IP_CONFIG = 38,
  EVENT_CHANGED_PASSWORD = 39,
  EVENT_HARD_RESET = 40,
  EVENT_SOFT_RESET = 41,
  EVENT_CONFIG_HARD_BUTTONS = 42,
  EVENT_SETTINGS_CONTROL_PANEL = 43,
  EVENT_FILE_EXPLORER = 44,
};

// What a line appends to the code's text.
enum class EventAppendix { Nothing, Detail, CurrentItemName };

struct EventInfo {
  bool known = false;  // false: the line's code and text fields stay empty
  std::u16string_view text;
  EventAppendix appendix = EventAppendix::Nothing;
};

EventInfo EventInfoOf(int code);
