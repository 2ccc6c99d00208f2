// Device contexts and their attributes.
#include <algorithm>
#include <optional>
#include <utility>

#include "gdi/api_support.h"

using namespace kp::gdi;
using namespace kp::gdi::api;

namespace kp::gdi::api {

// Finds the colour of a brush handle, which may also be a system colour number plus one. A hollow
// brush succeeds and reports its colour too, so callers have to test hollow before painting.
bool brush_color(HBRUSH brush, COLORREF* color, bool* hollow) {
  const auto value = reinterpret_cast<std::uintptr_t>(brush);
  *hollow = false;
  // Adding one keeps colour 0 apart from a null handle: a value of 6 means system colour 5. A null
  // brush isn't in this range and goes to the object lookup.
  if (value >= 1 && value <= static_cast<std::uintptr_t>(Gdi::kSysColorCount)) {
    return room().sys_color(static_cast<int>(value - 1), color);
  }
  auto b = room().objects().get_as<Brush>(brush);
  if (!b) {
    kernel::set_last_error(ERROR_INVALID_HANDLE);
    return false;
  }
  *hollow = b->hollow_style();
  *color = b->color();
  return true;
}

}  // namespace kp::gdi::api

// A null hdc is accepted. A given one is only checked, and nothing is copied from it.
HDC CreateCompatibleDC(HDC hdc) {
  if (hdc && !dc_of(hdc)) return nullptr;
  return room().create_memory_dc();
}

BOOL DeleteDC(HDC hdc) {
  auto dc = dc_of(hdc);
  if (!dc) return FALSE;
  // A window's DC goes back to the window manager, not here.
  if (!dc->memory()) {
    kp::kernel::set_last_error(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  room().delete_dc(hdc);
  return TRUE;
}

int GetDeviceCaps(HDC hdc, int index) {
  if (!dc_of(hdc)) return 0;
  Gdi& g = room();
  switch (index) {
    case TECHNOLOGY: return DT_RASDISPLAY;
    case HORZRES: return g.screen_width();
    case VERTRES: return g.screen_height();
    // Millimetres of a 96 dpi screen.
    case HORZSIZE: return g.screen_width() * 254 / 960;
    // 25.4 mm to the inch over 96 dots is 254 / 960. Multiplying first keeps the precision, and
    // the division rounds down: 320 pixels give 84 mm.
    case VERTSIZE: return g.screen_height() * 254 / 960;
    case BITSPIXEL: return 16;
    case PLANES: return 1;
    // The usual answer for devices with more than 8 bits per pixel.
    case NUMCOLORS: return -1;
    case RASTERCAPS: return RC_BITBLT | RC_STRETCHBLT;
    case LOGPIXELSX:
    case LOGPIXELSY: return 96;
    default: return 0;
  }
}

COLORREF SetTextColor(HDC hdc, COLORREF color) {
  auto dc = dc_of(hdc);
  if (!dc) return CLR_INVALID;
  // The top byte is cleared, so a colour stored here can't be mistaken for CLR_INVALID. 0x02FF0000
  // is kept as 0x00FF0000, and the previous colour is returned.
  return std::exchange(dc->text_color, color & 0x00FFFFFFu);
}

COLORREF GetTextColor(HDC hdc) {
  auto dc = dc_of(hdc);
  return dc ? dc->text_color : CLR_INVALID;
}

COLORREF SetBkColor(HDC hdc, COLORREF color) {
  auto dc = dc_of(hdc);
  if (!dc) return CLR_INVALID;
  return std::exchange(dc->bk_color, color & 0x00FFFFFFu);
}

COLORREF GetBkColor(HDC hdc) {
  auto dc = dc_of(hdc);
  return dc ? dc->bk_color : CLR_INVALID;
}

int SetBkMode(HDC hdc, int mode) {
  auto dc = dc_of(hdc);
  if (!dc) return 0;
  if (mode != TRANSPARENT && mode != OPAQUE) {
    kp::kernel::set_last_error(ERROR_INVALID_PARAMETER);
    // Both valid modes are nonzero, so 0 clearly means failure, and the old mode stays in force.
    return 0;
  }
  return std::exchange(dc->bk_mode, mode);
}

int GetBkMode(HDC hdc) {
  auto dc = dc_of(hdc);
  return dc ? dc->bk_mode : 0;
}

UINT SetTextAlign(HDC hdc, UINT align) {
  auto dc = dc_of(hdc);
  // Zero can't signal failure here, since it is a valid alignment (left and top).
  if (!dc) return 0xFFFFFFFFu;  // GDI_ERROR
  return std::exchange(dc->text_align, align);
}

UINT GetTextAlign(HDC hdc) {
  auto dc = dc_of(hdc);
  return dc ? dc->text_align : 0xFFFFFFFFu;
}

int SetPolyFillMode(HDC hdc, int mode) {
  auto dc = dc_of(hdc);
  if (!dc) return 0;
  if (mode != ALTERNATE && mode != WINDING) {
    kp::kernel::set_last_error(ERROR_INVALID_PARAMETER);
    return 0;
  }
  return std::exchange(dc->poly_fill_mode, mode);
}

BOOL GetCurrentPositionEx(HDC hdc, POINT* point) {
  auto dc = dc_of(hdc);
  if (!dc) return FALSE;
  // A null point is tolerated; the call then only tells whether the DC is valid.
  if (point) *point = dc->position;
  return TRUE;
}
