// The entry points of the ROM's programs and libraries, for the catalog.
#pragma once

#include <string>
#include <string_view>

#include "ce/cpl.h"
#include "ce/types.h"

namespace kp::rom {

int shell_main(HINSTANCE instance, const std::u16string& command_line);
int calc_main(HINSTANCE instance, const std::u16string& command_line);
int fexplore_main(HINSTANCE instance, const std::u16string& command_line);
int iexplore_main(HINSTANCE instance, const std::u16string& command_line);
int pword_main(HINSTANCE instance, const std::u16string& command_line);
int ctlpnl_main(HINSTANCE instance, const std::u16string& command_line);
int wceload_main(HINSTANCE instance, const std::u16string& command_line);
int generic_app_main(HINSTANCE instance, const std::u16string& command_line);

// The painted picture of a ROM program's icon, or of the program a ROM
// file names ("\\Windows\\calc.exe"); "window" for any other.
std::string_view program_picture(std::u16string_view program_or_path);

// "CPlApplet" of cplmain.cpl.
LONG cplmain_applet_proc(HWND hwnd, UINT message, LPARAM lparam1, LPARAM lparam2);
// "CPlApplet" of PowerCPL.cpl, on devices that have their own power programs.
LONG powercpl_applet_proc(HWND hwnd, UINT message, LPARAM lparam1, LPARAM lparam2);

}  // namespace kp::rom
