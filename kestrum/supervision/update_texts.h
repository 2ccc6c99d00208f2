// What the update installer shows and records.
#pragma once

#include <string>
#include <string_view>

inline constexpr std::u16string_view kUpdatingTitle = u"Please Wait. System Updating...";
inline constexpr std::u16string_view kCountdownTitle = u"System Will be Soft Reset in...";
inline constexpr std::u16string_view kSoftResetFailed = u"Can not Soft Reset PPC";
// Countdown length in seconds after the last file of an update arrived.
inline constexpr int kCountdownSeconds = 120;

// The update message naming the file that arrived.
std::u16string UpdatingHtml(std::u16string_view path);
// The countdown with its Ok (command 10) and Cancel (command 11) buttons.
std::u16string CountdownHtml(int secondsLeft);
