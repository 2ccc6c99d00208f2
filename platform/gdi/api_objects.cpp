// Stock objects, brushes, pens, fonts, selection, deletion and queries.
#include <algorithm>
#include <cstring>

#include "gdi/api_support.h"

using namespace kp::gdi;
using namespace kp::gdi::api;

namespace {

// Serves the calls that create, select, query and delete GDI objects, all through the object table
// of the shared room. Creation adds an object and hands out its handle; selection looks the handle
// up and stores it with a shared reference to the object in a slot of the DC, returning the handle
// it displaced. That reference lets a pen, brush or font outlive its handle, while a bitmap is
// instead tied to one DC by its `selected_into` mark. Queries go from handle to object to kind,
// and copy the matching structure out.
template <class T>
int copy_out(const T& value, int size, LPVOID buffer) {
  // A null buffer asks how much room is needed, so `size` is not looked at.
  if (!buffer) return static_cast<int>(sizeof(T));
  // Too small a buffer gets nothing rather than half a structure. The comparison is signed, so a
  // negative size fails here as well.
  if (size < static_cast<int>(sizeof(T))) {
    kp::kernel::set_last_error(ERROR_INVALID_PARAMETER);
    return 0;
  }
  std::memcpy(buffer, &value, sizeof(T));
  return static_cast<int>(sizeof(T));
}

// Replaces handle and object together, so the two cannot disagree, and returns the old handle for
// the caller to select again later.
template <class T>
HGDIOBJ swap_slot(DeviceContext::Slot<T>& slot, HGDIOBJ handle, std::shared_ptr<T> object) {
  HGDIOBJ previous = slot.handle;
  slot = {handle, std::move(object)};
  return previous;
}

}  // namespace

HGDIOBJ GetStockObject(int object) {
  HGDIOBJ h = room().stock(object);
  if (!h) kp::kernel::set_last_error(ERROR_INVALID_PARAMETER);
  return h;
}

HGDIOBJ SelectObject(HDC hdc, HGDIOBJ object) {
  auto dc = dc_of(hdc);
  if (!dc) return nullptr;
  Gdi& g = room();
  auto o = g.objects().get(object);
  if (!o) {
    kp::kernel::set_last_error(ERROR_INVALID_HANDLE);
    return nullptr;
  }
  switch (o->kind()) {
    case ObjectKind::Brush: return swap_slot(dc->brush, object, std::static_pointer_cast<Brush>(o));
    case ObjectKind::Pen: return swap_slot(dc->pen, object, std::static_pointer_cast<Pen>(o));
    case ObjectKind::Font: return swap_slot(dc->font, object, std::static_pointer_cast<Font>(o));
    case ObjectKind::Region:
      // A region goes into no slot. The result is the complexity code or ERROR dressed as a
      // handle, not a previous object to restore.
      return reinterpret_cast<HGDIOBJ>(static_cast<std::intptr_t>(SelectClipRgn(hdc, static_cast<HRGN>(object))));
    case ObjectKind::Bitmap: {
      auto bm = std::static_pointer_cast<Bitmap>(o);
      // The default bitmap may sit in many memory DCs at once, so it is exempt from the one-DC
      // rule and is not marked below.
      const bool shared_default = object == g.default_bitmap();
      // A bitmap is in one memory DC at a time.
      if (!dc->memory() || (!shared_default && bm->selected_into && bm->selected_into != dc.get())) {
        kp::kernel::set_last_error(ERROR_INVALID_PARAMETER);
        return nullptr;
      }
      // Read before select_bitmap puts the new bitmap in its place.
      HGDIOBJ previous = dc->bitmap.handle;
      dc->select_bitmap(object, bm);
      // This mark makes DeleteObject refuse the bitmap and keeps other DCs from selecting it.
      if (!shared_default) bm->selected_into = dc.get();
      return previous;
    }
    default:
      kp::kernel::set_last_error(ERROR_INVALID_HANDLE);
      return nullptr;
  }
}

HGDIOBJ GetCurrentObject(HDC hdc, UINT type) {
  auto dc = dc_of(hdc);
  if (!dc) return nullptr;
  switch (type) {
    case OBJ_BRUSH: return dc->brush.handle;
    case OBJ_PEN: return dc->pen.handle;
    case OBJ_FONT: return dc->font.handle;
    case OBJ_BITMAP: return dc->bitmap.handle;
    default:
      kp::kernel::set_last_error(ERROR_INVALID_PARAMETER);
      return nullptr;
  }
}

BOOL DeleteObject(HGDIOBJ object) {
  Gdi& g = room();
  auto o = g.objects().get(object);
  if (!o) {
    kp::kernel::set_last_error(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  if (g.objects().stock(object)) return TRUE;  // stock objects stay
  switch (o->kind()) {
    // DCs and icons share the handle table but are not deleted through this call.
    case ObjectKind::Dc:
    case ObjectKind::Icon:
      kp::kernel::set_last_error(ERROR_INVALID_HANDLE);
      return FALSE;
    case ObjectKind::Bitmap:
      if (std::static_pointer_cast<Bitmap>(o)->selected_into) {
        kp::kernel::set_last_error(ERROR_INVALID_PARAMETER);
        return FALSE;
      }
      break;
    default:
      // A pen, brush or font still selected lives on in its DC until it is
      // replaced there; its handle is gone now.
      break;
  }
  g.objects().remove(object);
  return TRUE;
}

// Returns the number of bytes copied, or the size needed when `buffer` is null. Regions, DCs and
// icons have no structure here and fail as bad handles.
int GetObjectW(HGDIOBJ object, int size, LPVOID buffer) {
  auto o = room().objects().get(object);
  if (!o) {
    kp::kernel::set_last_error(ERROR_INVALID_HANDLE);
    return 0;
  }
  switch (o->kind()) {
    case ObjectKind::Bitmap: return copy_out(std::static_pointer_cast<Bitmap>(o)->info(), size, buffer);
    case ObjectKind::Font: return copy_out(std::static_pointer_cast<Font>(o)->logfont(), size, buffer);
    case ObjectKind::Pen: return copy_out(std::static_pointer_cast<Pen>(o)->logpen(), size, buffer);
    case ObjectKind::Brush: return copy_out(std::static_pointer_cast<Brush>(o)->logbrush(), size, buffer);
    default:
      kp::kernel::set_last_error(ERROR_INVALID_HANDLE);
      return 0;
  }
}

DWORD GetObjectType(HGDIOBJ object) {
  auto o = room().objects().get(object);
  if (!o) {
    kp::kernel::set_last_error(ERROR_INVALID_HANDLE);
    return 0;
  }
  switch (o->kind()) {
    case ObjectKind::Pen: return OBJ_PEN;
    case ObjectKind::Brush: return OBJ_BRUSH;
    case ObjectKind::Font: return OBJ_FONT;
    case ObjectKind::Bitmap: return OBJ_BITMAP;
    case ObjectKind::Region: return OBJ_REGION;
    case ObjectKind::Dc: return std::static_pointer_cast<DeviceContext>(o)->memory() ? OBJ_MEMDC : OBJ_DC;
    default: return 0;
  }
}

HBRUSH CreateSolidBrush(COLORREF color) {
  return static_cast<HBRUSH>(room().add(std::make_shared<Brush>(Brush::solid(color))));
}

HPEN CreatePen(int style, int width, COLORREF color) {
  if (style != PS_SOLID && style != PS_DASH && style != PS_NULL) {
    kp::kernel::set_last_error(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  // A negative width is stored as zero, so -3 and 0 make the same pen.
  if (width < 0) width = 0;
  return static_cast<HPEN>(room().add(std::make_shared<Pen>(style, width, color)));
}

HFONT CreateFontIndirectW(const LOGFONTW* logfont) {
  if (!logfont) {
    kp::kernel::set_last_error(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  // Works on a copy because the caller's structure is const and the name may need its terminator
  // written.
  LOGFONTW lf = *logfont;
  lf.lfFaceName[LF_FACESIZE - 1] = 0;  // an unterminated name is cut, not overrun
  Gdi& g = room();
  return static_cast<HFONT>(g.add(std::make_shared<Font>(lf, g.fonts().face(lf))));
}

DWORD GetSysColor(int index) {
  COLORREF c = 0;
  room().sys_color(index, &c);  // an unknown index gives black
  return c;
}

HBRUSH GetSysColorBrush(int index) {
  HBRUSH b = room().sys_color_brush(index);
  if (!b) kp::kernel::set_last_error(ERROR_INVALID_PARAMETER);
  return b;
}
