// What the API functions share: finding the room, the DC and brushes of a
// call, with the caller's last error set when a handle is bad.
#pragma once

#include <algorithm>
#include <memory>

#include "gdi/device_context.h"
#include "gdi/gdi.h"
#include "gdi/raster.h"
#include "kernel/kernel.h"

namespace kp::gdi::api {

inline Gdi& room() { return kernel::current_kernel().service<Gdi>(); }

inline std::shared_ptr<DeviceContext> dc_of(HDC handle) {
  auto dc = room().dc(handle);
  if (!dc) kernel::set_last_error(ERROR_INVALID_HANDLE);
  return dc;
}

// A brush handle, or a system colour index + 1 as FillRect accepts it.
// False for a bad handle; `hollow` for the null brush.
bool brush_color(HBRUSH brush, COLORREF* color, bool* hollow);

// Coordinates far beyond any surface are cut to a range where the
// arithmetic of drawing cannot overflow.
constexpr LONG kCoordinateLimit = 1 << 22;  // within cairo's fixed-point range
inline LONG clamped(LONG v) { return std::clamp<LONG>(v, -kCoordinateLimit, kCoordinateLimit); }
inline RECT clamped(const RECT& r) {
  return RECT{clamped(r.left), clamped(r.top), clamped(r.right), clamped(r.bottom)};
}

inline std::uint32_t pixel_of(COLORREF c) { return opaque_from_colorref(c); }

inline COLORREF sys_color(int index) {
  COLORREF c = 0;
  room().sys_color(index, &c);
  return c;
}

}  // namespace kp::gdi::api
