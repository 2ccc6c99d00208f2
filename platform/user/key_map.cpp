/*
 * Maps a virtual key and the state of Shift, Control and Caps Lock to the character it types.
 * Letters and digits are computed, and the remaining keys come from a table.
 */
#include "user/key_map.h"

namespace kp::user::key_map {

namespace {

struct Symbol {
  UINT vk;
  char16_t plain;
  char16_t shifted;
};

constexpr Symbol kSymbols[] = {
    {VK_SPACE, u' ', u' '},         {VK_OEM_1, u';', u':'},      {VK_OEM_PLUS, u'=', u'+'},
    {VK_OEM_COMMA, u',', u'<'},     {VK_OEM_MINUS, u'-', u'_'},  {VK_OEM_PERIOD, u'.', u'>'},
    {VK_OEM_2, u'/', u'?'},         {VK_OEM_3, u'`', u'~'},      {VK_OEM_4, u'[', u'{'},
    {VK_OEM_5, u'\\', u'|'},        {VK_OEM_6, u']', u'}'},      {VK_OEM_7, u'\'', u'"'},
    {VK_MULTIPLY, u'*', u'*'},      {VK_ADD, u'+', u'+'},        {VK_SUBTRACT, u'-', u'-'},
    {VK_DECIMAL, u'.', u'.'},       {VK_DIVIDE, u'/', u'/'},     {VK_RETURN, u'\r', u'\r'},
    {VK_BACK, u'\b', u'\b'},        {VK_TAB, u'\t', u'\t'},      {VK_ESCAPE, 0x1B, 0x1B},
};

// Indexed by the digit, so the sign above 0 comes first: Shift with 2 gives '@'.
constexpr char16_t kShiftedDigits[] = u")!@#$%^&*(";

}  // namespace

char16_t character(UINT vk, bool shift, bool control, bool caps_lock) {
  if (vk >= 'A' && vk <= 'Z') {
    // Control turns letters into the codes 1 to 26: A gives 1, M gives 13.
    if (control) return static_cast<char16_t>(vk - 'A' + 1);
    // Shift and Caps Lock cancel each other out.
    const bool upper = shift != caps_lock;
    return static_cast<char16_t>(upper ? vk : vk - 'A' + 'a');
  }
  // With Control held, no key but a letter types anything. Caps Lock has no effect from here on.
  if (control) return 0;
  if (vk >= '0' && vk <= '9') return shift ? kShiftedDigits[vk - '0'] : static_cast<char16_t>(vk);
  if (vk >= VK_NUMPAD0 && vk <= VK_NUMPAD0 + 9) return static_cast<char16_t>(u'0' + (vk - VK_NUMPAD0));
  for (const auto& s : kSymbols)
    if (s.vk == vk) return shift ? s.shifted : s.plain;
  return 0;
}

}  // namespace kp::user::key_map
