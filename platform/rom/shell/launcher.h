// Opening what a user taps or a button names, the way the shell does
// (ShellExecuteEx): a program starts, a document opens with its program, a
// folder in File Explorer, a CAB with the package installer. A failure is
// shown to the user.
#pragma once

#include <string_view>

namespace kp::rom {

// False (with the last error set) when nothing could be started.
bool launch(std::u16string_view path, std::u16string_view arguments = {});

}  // namespace kp::rom
