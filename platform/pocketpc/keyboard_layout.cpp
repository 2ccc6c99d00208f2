/*
 * Holds the keys of the on-screen keyboard with their places, and answers which key lies at a
 * point and which character it types. The constructor fills keys_ through row(), five rows from
 * top to bottom, and the lookups search that list in order. Shift and caps are not kept here; the
 * caller passes them to typed().
 */
#include "pocketpc/keyboard_layout.h"

#include "ce/user.h"

namespace kp::pocketpc {

namespace {

// These builders leave the rectangle empty for row() to fill in. Character keys carry no label,
// since the panel derives one from typed().
Key ch(char16_t normal, char16_t shifted) { return {Key::Kind::Char, normal, shifted, 0, {}, {}}; }
Key special(UINT vk, std::u16string label) { return {Key::Kind::Special, 0, 0, vk, std::move(label), {}}; }
Key modifier(Key::Kind kind, std::u16string label) { return {kind, 0, 0, 0, std::move(label), {}}; }

bool letter(char16_t c) { return c >= u'a' && c <= u'z'; }

}  // namespace

// Lays keys from left to right, each starting where the last one ended. A key beyond the end of
// the widths list gets 16 pixels.
void KeyboardLayout::row(int y, std::initializer_list<Key> keys, std::initializer_list<int> widths) {
  int x = 0;
  auto w = widths.begin();
  for (Key k : keys) {
    const int width = w != widths.end() ? *w++ : 16;
    k.rect = {x, y, x + width, y + kRowHeight};
    x += width;
    keys_.push_back(std::move(k));
  }
}

KeyboardLayout::KeyboardLayout() {
  // The widths of each row must add up to the panel's 240 pixels; here 12 * 16 + 48. A key added
  // to a row has to take its width from the others.
  row(0,
      {ch(u'1', u'!'), ch(u'2', u'@'), ch(u'3', u'#'), ch(u'4', u'$'), ch(u'5', u'%'), ch(u'6', u'^'),
       ch(u'7', u'&'), ch(u'8', u'*'), ch(u'9', u'('), ch(u'0', u')'), ch(u'-', u'_'), ch(u'=', u'+'),
       special(VK_BACK, u"\u2190 Bksp")},
      {16, 16, 16, 16, 16, 16, 16, 16, 16, 16, 16, 16, 48});
  row(16,
      {special(VK_TAB, u"Tab"), ch(u'q', u'Q'), ch(u'w', u'W'), ch(u'e', u'E'), ch(u'r', u'R'), ch(u't', u'T'),
       ch(u'y', u'Y'), ch(u'u', u'U'), ch(u'i', u'I'), ch(u'o', u'O'), ch(u'p', u'P'), ch(u'[', u'{'),
       ch(u']', u'}'), ch(u'\\', u'|')},
      {24, 16, 16, 16, 16, 16, 16, 16, 16, 16, 16, 16, 16, 24});
  row(32,
      {modifier(Key::Kind::Caps, u"CAP"), ch(u'a', u'A'), ch(u's', u'S'), ch(u'd', u'D'), ch(u'f', u'F'),
       ch(u'g', u'G'), ch(u'h', u'H'), ch(u'j', u'J'), ch(u'k', u'K'), ch(u'l', u'L'), ch(u';', u':'),
       ch(u'\'', u'"'), special(VK_RETURN, u"Enter")},
      {32, 16, 16, 16, 16, 16, 16, 16, 16, 16, 16, 16, 32});
  row(48,
      {modifier(Key::Kind::Shift, u"Shift"), ch(u'z', u'Z'), ch(u'x', u'X'), ch(u'c', u'C'), ch(u'v', u'V'),
       ch(u'b', u'B'), ch(u'n', u'N'), ch(u'm', u'M'), ch(u',', u'<'), ch(u'.', u'>'), ch(u'/', u'?'),
       modifier(Key::Kind::Shift, u"Shift")},
      {40, 16, 16, 16, 16, 16, 16, 16, 16, 16, 16, 40});
  // The space bar takes 128 pixels: 32 + 16 + 128 + 4 * 16 = 240.
  row(64,
      {modifier(Key::Kind::Control, u"Ctl"), ch(u'`', u'~'), ch(u' ', u' '), special(VK_LEFT, u"\u2190"),
       special(VK_RIGHT, u"\u2192"), special(VK_UP, u"\u2191"), special(VK_DOWN, u"\u2193")},
      {32, 16, 128, 16, 16, 16, 16});
}

const Key* KeyboardLayout::key_at(POINT p) const {
  // Right and bottom edges are excluded, so neighbours never share a point: x = 16 in the top row
  // is "2", not "1".
  for (const Key& k : keys_)
    if (p.x >= k.rect.left && p.x < k.rect.right && p.y >= k.rect.top && p.y < k.rect.bottom) return &k;
  return nullptr;
}

// Matches either character of a key, so "!" finds the "1" key; whether shift is needed is left to
// the caller.
const Key* KeyboardLayout::find_char(char16_t c) const {
  for (const Key& k : keys_)
    if (k.kind == Key::Kind::Char && (k.normal == c || k.shifted == c)) return &k;
  return nullptr;
}

// Shift, caps and control are not found here, as they are of other kinds and carry no key code.
const Key* KeyboardLayout::find_special(UINT vk) const {
  for (const Key& k : keys_)
    if (k.kind == Key::Kind::Special && k.vk == vk) return &k;
  return nullptr;
}

char16_t KeyboardLayout::typed(const Key& key, bool shift, bool caps) {
  // For letters shift and caps cancel each other: both on types "a", either one alone "A". Other
  // keys ignore caps, so "1" needs shift to become "!".
  if (letter(key.normal)) return shift != caps ? key.shifted : key.normal;
  return shift ? key.shifted : key.normal;
}

}  // namespace kp::pocketpc
