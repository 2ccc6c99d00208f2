// The caption of a launcher button: the file name of the slot's path without
// its extension, short enough for the two lines of the button.
#pragma once

#include <string>
#include <string_view>

inline constexpr std::size_t kCaptionMaxChars = 28;
inline constexpr std::size_t kCaptionBreakAt = 14;

// The part after the last backslash less its last four characters, cut to
// 28 characters; a text without a blank gets one after its 14th character
// (at its end when shorter), so that a long word can wrap.
std::u16string SlotCaption(std::u16string_view path);
