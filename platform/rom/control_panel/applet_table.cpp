/*
 * Holds the fixed list of applets and answers lookups in it by applet number and page number. Both
 * numbers are plain positions in constant arrays, so the order of the entries is part of the
 * interface. An unknown applet gives null, which callers must check, while an unknown page quietly
 * becomes the first one.
 */
#include "rom/control_panel/applet_table.h"

#include <array>

namespace kp::rom {

namespace {

// The page arrays need static storage, because an Applet keeps only a span over its array. The
// order within an array sets the page numbers: "Storage Card" is page 1 of Memory.
constexpr std::u16string_view kPasswordPages[] = {u"Password"};
constexpr std::u16string_view kOwnerPages[] = {u"Identification", u"Notes"};
constexpr std::u16string_view kBrightnessPages[] = {u"Brightness"};
constexpr std::u16string_view kPowerPages[] = {u"Battery", u"Advanced"};
constexpr std::u16string_view kMemoryPages[] = {u"Main", u"Storage Card", u"Running Programs"};
constexpr std::u16string_view kAboutPages[] = {u"Version", u"Device ID"};
constexpr std::u16string_view kBacklightPages[] = {u"Battery Power", u"External Power"};
constexpr std::u16string_view kScreenPages[] = {u"General", u"Alignment", u"Text Size"};
constexpr std::u16string_view kInputPages[] = {u"Input Method", u"Word Completion", u"Options"};
constexpr std::u16string_view kSoundsPages[] = {u"Volume", u"Notifications"};
constexpr std::u16string_view kRemovePages[] = {u"Programs in storage memory"};
constexpr std::u16string_view kMenusPages[] = {u"Start Menu", u"New Menu"};
constexpr std::u16string_view kButtonsPages[] = {u"Program Buttons", u"Up/Down Control"};
constexpr std::u16string_view kTodayPages[] = {u"Appearance", u"Items"};
constexpr std::u16string_view kRegionalPages[] = {u"Region", u"Number", u"Currency", u"Time", u"Date"};
constexpr std::u16string_view kBeamPages[] = {u"Beam"};
constexpr std::u16string_view kClockPages[] = {u"Time", u"Alarms", u"More"};
constexpr std::u16string_view kConnectionsPages[] = {u"Connections", u"Network Adapters", u"Advanced"};

// An entry's index is its applet number, so new entries belong at the end. One inserted before
// Clock would move Clock from 16 to 17 and break command lines that name it by number.
constexpr Applet kApplets[] = {
    {u"Password", u"Lock the device with a password", "padlock", kPasswordPages},
    {u"Owner Information", u"Your name and how to reach you", "person", kOwnerPages},
    {u"Brightness", u"Screen brightness", "sun", kBrightnessPages},
    {u"Power", u"Battery and power-off settings", "battery", kPowerPages},
    {u"Memory", u"Storage and program memory", "chip", kMemoryPages},
    {u"About", u"Version and device identification", "info", kAboutPages},
    {u"Backlight", u"Backlight timeouts", "sun", kBacklightPages},
    {u"Screen", u"Align the screen, text size", "screen", kScreenPages},
    {u"Input", u"Input panel and word completion", "keyboard", kInputPages},
    {u"Sounds & Notifications", u"Volume and notification sounds", "speaker", kSoundsPages},
    {u"Remove Programs", u"Remove installed programs", "remove_programs", kRemovePages},
    {u"Menus", u"What the Start menu shows", "menu", kMenusPages},
    {u"Buttons", u"What the hardware buttons start", "hardware_button", kButtonsPages},
    {u"Today", u"The Today screen", "calendar", kTodayPages},
    {u"Regional Settings", u"Numbers, currency, time and date", "regional", kRegionalPages},
    {u"Beam", u"Receive incoming beams", "beam", kBeamPages},
    {u"Clock", u"Time, date and alarms", "clock", kClockPages},
    {u"Connections", u"Modem, network and proxy settings", "connections", kConnectionsPages},
};

}  // namespace

// The span covers a constant array, so it and pointers into it stay valid for the whole run.
std::span<const Applet> cplmain_applets() { return kApplets; }

const Applet* cplmain_applet(long number) {
  // The size is cast to long to keep the comparison signed. With eighteen entries, 17 is the last
  // valid number and 18 gives null.
  if (number < 0 || number >= static_cast<long>(std::size(kApplets))) return nullptr;
  return &kApplets[number];
}

std::size_t applet_page(const Applet& applet, long page) {
  // Regional Settings has five pages, so 4 selects "Date" while 5 and -1 both give page 0.
  if (page < 0 || page >= static_cast<long>(applet.pages.size())) return 0;
  return static_cast<std::size_t>(page);
}

}  // namespace kp::rom
