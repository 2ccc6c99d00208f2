/*
 * Translates an event number into the words of its log line and says what the caller must add to
 * them. A search through a constant table yields an EventInfo; the appendix itself is joined on by
 * FormatEventLine, which alone knows the detail and the program name.
 */
#include "shell/event_code.h"

namespace {

struct Entry {
  int code;
  std::u16string_view text;
  EventAppendix appendix;
};

// Texts are joined to their appendix without a separator, so a blank at the end matters: "Run
// Application " and "calc.exe" give "Run Application calc.exe". "Soft Reset:" has no blank, so its
// detail follows the colon directly.
constexpr Entry kEvents[] = {
    {EVENT_STARTUP, u"StartUp Kestrum", EventAppendix::Nothing},
    {EVENT_QUIT, u"Quit Kestrum", EventAppendix::Nothing},
    {EVENT_SUSPEND, u"Suspend PPC Kestrum", EventAppendix::Nothing},
    {EVENT_WRONG_PASSWORD_QUIT, u"Wrong PassWord Quit Kestrum", EventAppendix::Nothing},
    {EVENT_RUN_APPLICATION, u"Run Application ", EventAppendix::CurrentItemName},
    {EVENT_TIME_CHANGE, u"TimeChange", EventAppendix::Nothing},
    {EVENT_AC_POWER_ON, u"AcPowerOn", EventAppendix::Nothing},
    {EVENT_AC_POWER_OFF, u"AcPowerOff", EventAppendix::Nothing},
    {EVENT_WAKEUP, u"Wakeup", EventAppendix::Nothing},
    {EVENT_UPDATE, u"Update ", EventAppendix::Detail},
    {EVENT_TERMINATE, u"Terminate ", EventAppendix::Detail},
    {EVENT_OPTION_CONFIGURATION, u"Option Configuration", EventAppendix::Nothing},
    {EVENT_NETWORK_BEGIN, u"Network Connection Begin", EventAppendix::Nothing},
    {EVENT_NETWORK_INTERRUPT, u"Network Connection Interrupt", EventAppendix::Nothing},
    {EVENT_NETWORK_END, u"Network Connection End", EventAppendix::Nothing},
    {EVENT_KILL_APPLICATION, u"Kill Application ", EventAppendix::CurrentItemName},
    {EVENT_CONFIG_APPLICATIONS, u"Config Applications ", EventAppendix::Nothing},
    {EVENT_IP_CONFIG, u"IP Config", EventAppendix::Nothing},
    {EVENT_CHANGED_PASSWORD, u"Changed PassWord", EventAppendix::Nothing},
    {EVENT_HARD_RESET, u"Hard Reset", EventAppendix::Nothing},
    {EVENT_SOFT_RESET, u"Soft Reset:", EventAppendix::Detail},
    {EVENT_CONFIG_HARD_BUTTONS, u"Config HardButtons Applications ", EventAppendix::Nothing},
    {EVENT_SETTINGS_CONTROL_PANEL, u"Settings Control Panel ", EventAppendix::Nothing},
    {EVENT_FILE_EXPLORER, u"File Explorer ", EventAppendix::Nothing},
};

}  // namespace

EventInfo EventInfoOf(int code) {
  // The returned text is a view of a string literal and stays valid after the call.
  for (const auto& e : kEvents)
    if (e.code == code) return {true, e.text, e.appendix};
  // An unlisted code, such as 7, gives known = false, an empty text and no appendix.
  return {};
}
