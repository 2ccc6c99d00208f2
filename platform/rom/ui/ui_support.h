// What every ROM program's window needs: the message loop, the work area
// below the task bar, fonts, icons from painted pictures, colours.
#pragma once

#include <span>
#include <string>
#include <string_view>

#include "ce/gdi.h"
#include "ce/user.h"
#include "rom/rom_catalog.h"

namespace kp::rom {

// GetMessage / TranslateMessage / DispatchMessage until WM_QUIT; its code.
int run_message_loop();

// The screen below the task bar: where a program's main window goes.
RECT work_area();

// A program window keeps a menu bar along its bottom edge, as the device's
// programs do; the input-panel button sits on it.
inline constexpr int kMenuBarHeight = 26;
// The client area above the menu bar.
RECT content_area(HWND window);
void paint_menu_bar(HDC dc, const RECT& client);

// Moves a program's main window over the work area of the screen as it
// is now (after the display turned).
void fit_to_work_area(HWND window);

// A font of the calling process, made once: pixel height, bold or not.
HFONT ui_font(int pixel_height, bool bold = false);

// An icon of the calling process from a painted picture's images; made once
// per picture. Null for an unknown picture.
HICON painted_hicon(std::string_view picture);

// Draws text in `rect` with the current font and a transparent background.
void draw_text(HDC dc, std::u16string_view text, RECT rect, UINT format, COLORREF colour);

// The window's text.
std::u16string window_text(HWND hwnd);

// A key=value setting of the ROM stub the process was started from.
std::u16string rom_param(std::u16string_view key);

}  // namespace kp::rom
