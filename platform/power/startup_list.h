// The storage card's start-up list, \Storage Card\2577\AUTOUSER.DAT, which
// the device works through after a hard reset: each line `RUN "path"` (the
// word in any case, arguments may follow the quoted path; an unquoted path
// is the rest of the line) starts a program. Other lines are ignored.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "pocketpc/shortcut.h"

namespace kp::power {

inline constexpr std::u16string_view kStartupListPath = u"\\Storage Card\\2577\\AUTOUSER.DAT";

std::vector<pocketpc::Shortcut> parse_startup_list(std::u16string_view text);

}  // namespace kp::power
