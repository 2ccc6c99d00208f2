// The image list API and the common controls' initialisation calls.
#include <algorithm>
#include <vector>

#include "controls/commctrl_room.h"
#include "gdi/api_support.h"
#include "gdi/gdi.h"
#include "kernel/kernel.h"

using kp::controls::CommonControls;
using kp::controls::ImageList;

namespace {

// Looked up on each call rather than kept, so lists and bitmaps come from whichever kernel is
// current at that moment.
CommonControls& room() { return kp::kernel::current_kernel().service<CommonControls>(); }

// The shared pointer keeps the list alive for the rest of the caller, even if its handle is
// destroyed meanwhile. An unknown handle sets the error here, so callers only return their failure
// value.
std::shared_ptr<ImageList> list_of(HIMAGELIST handle) {
  auto list = room().image_lists().get(handle);
  if (!list) kp::kernel::set_last_error(ERROR_INVALID_HANDLE);
  return list;
}

// With no current process the owner is recorded as 0.
std::uint32_t caller_pid() {
  kp::kernel::Process* p = kp::kernel::current_process();
  return p ? p->id() : 0;
}

// Callers with an optional mask test its handle for null first, so a mask that was left out isn't
// looked up and reported as an error.
std::shared_ptr<kp::gdi::Bitmap> bitmap_of(HBITMAP handle) {
  auto b = room().gdi().bitmap(handle);
  if (!b) kp::kernel::set_last_error(ERROR_INVALID_HANDLE);
  return b;
}

}  // namespace

void InitCommonControls() {}

// Only the structure's size decides the result; the class flags in it aren't consulted.
BOOL InitCommonControlsEx(const INITCOMMONCONTROLSEX* init) {
  if (!init || init->dwSize != sizeof(INITCOMMONCONTROLSEX)) {
    kp::kernel::set_last_error(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  return TRUE;
}

HIMAGELIST ImageList_Create(int cx, int cy, UINT flags, int cInitial, int cGrow) {
  // The ImageList constructor clamps sizes, so the range is checked first: a width of 300 is
  // refused here instead of quietly becoming 256. cGrow is passed on unchecked.
  if (cx <= 0 || cy <= 0 || cx > ImageList::kMaxSide || cy > ImageList::kMaxSide || cInitial < 0) {
    kp::kernel::set_last_error(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  return room().image_lists().insert(std::make_shared<ImageList>(cx, cy, flags, cInitial, cGrow), caller_pid());
}

BOOL ImageList_Destroy(HIMAGELIST himl) {
  CommonControls& r = room();
  // This test sets the error for an unknown handle. A device-owned list passes it and is then
  // refused by destroy(), which gives FALSE with no error set here.
  if (!r.image_lists().get(himl)) {
    kp::kernel::set_last_error(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  // The shell's lists are shared by every program; nobody destroys them.
  return r.image_lists().destroy(himl) ? TRUE : FALSE;
}

int ImageList_GetImageCount(HIMAGELIST himl) {
  auto l = list_of(himl);
  return l ? l->count() : 0;
}

BOOL ImageList_SetImageCount(HIMAGELIST himl, UINT uNewCount) {
  auto l = list_of(himl);
  if (!l) return FALSE;
  // The large and small system lists must keep equal counts, so a program can't resize one of them
  // alone.
  if (room().image_lists().device_owned(himl)) return FALSE;
  // Capping at 65537 before the cast keeps a count such as 0xFFFFFFFF from turning into -1, yet
  // leaves it above kMaxImages for set_count() to judge.
  return l->set_count(static_cast<int>(std::min<UINT>(uNewCount, ImageList::kMaxImages + 1u))) ? TRUE : FALSE;
}

int ImageList_Add(HIMAGELIST himl, HBITMAP hbmImage, HBITMAP hbmMask) {
  auto l = list_of(himl);
  auto b = bitmap_of(hbmImage);
  if (!l || !b) return -1;
  // Declared outside the block because t.mask is a bare pointer to this bitmap's surface, so the
  // bitmap has to be held until add_strip() returns.
  std::shared_ptr<kp::gdi::Bitmap> m;
  if (hbmMask) {
    m = bitmap_of(hbmMask);
    if (!m) return -1;
  }
  ImageList::Transparency t;
  // A list made without ILC_MASK ignores the mask, though a bad mask handle has already failed the
  // call.
  if (m && l->masked()) t.mask = m->surface().get();
  return l->add_strip(*b->surface(), t);
}

int ImageList_AddMasked(HIMAGELIST himl, HBITMAP hbmImage, COLORREF crMask) {
  auto l = list_of(himl);
  auto b = bitmap_of(hbmImage);
  if (!l || !b) return -1;
  ImageList::Transparency t;
  // CLR_NONE, or a list without ILC_MASK, means the strip is added with no transparent colour.
  t.use_colour = crMask != CLR_NONE && l->masked();
  t.colour = crMask;
  return l->add_strip(*b->surface(), t);
}

int ImageList_ReplaceIcon(HIMAGELIST himl, int i, HICON hicon) {
  auto l = list_of(himl);
  if (!l) return -1;
  auto icon = room().gdi().icon(hicon);
  // An icon that holds no images is reported like a bad handle.
  if (!icon || icon->images().empty()) {
    kp::kernel::set_last_error(ERROR_INVALID_HANDLE);
    return -1;
  }
  // Index -1 appends and returns the new index; any other index replaces that image and is
  // returned unchanged.
  if (i == -1) return l->add_icon(*icon);
  if (!l->replace_icon(i, *icon)) {
    kp::kernel::set_last_error(ERROR_INVALID_PARAMETER);
    return -1;
  }
  return i;
}

BOOL ImageList_Replace(HIMAGELIST himl, int i, HBITMAP hbmImage, HBITMAP hbmMask) {
  auto l = list_of(himl);
  auto b = bitmap_of(hbmImage);
  if (!l || !b) return FALSE;
  std::shared_ptr<kp::gdi::Bitmap> m;
  if (hbmMask) {
    m = bitmap_of(hbmMask);
    if (!m) return FALSE;
  }
  // The mask follows the same rules as in ImageList_Add: used only by a masked list, and kept
  // alive by m during the call.
  ImageList::Transparency t;
  if (m && l->masked()) t.mask = m->surface().get();
  return l->replace(i, *b->surface(), t) ? TRUE : FALSE;
}

BOOL ImageList_Remove(HIMAGELIST himl, int i) {
  auto l = list_of(himl);
  if (!l) return FALSE;
  // Removing an image would shift the later ones in one system list but not in its partner.
  if (room().image_lists().device_owned(himl)) return FALSE;
  return l->remove(i) ? TRUE : FALSE;
}

BOOL ImageList_DrawEx(HIMAGELIST himl, int i, HDC hdcDst, int x, int y, int dx, int dy, COLORREF rgbBk,
                      COLORREF rgbFg, UINT fStyle) {
  auto l = list_of(himl);
  if (!l) return FALSE;
  auto dc = kp::gdi::api::dc_of(hdcDst);
  if (!dc) return FALSE;
  // Zero is allowed for dx and dy and means the list's own size; the upper limit is 256 * 16 =
  // 4096. A position that clamped() would alter is refused rather than drawn somewhere else.
  if (dx < 0 || dy < 0 || dx > ImageList::kMaxSide * 16 || dy > ImageList::kMaxSide * 16 ||
      x != kp::gdi::api::clamped(x) || y != kp::gdi::api::clamped(y)) {
    kp::kernel::set_last_error(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  ImageList::DrawOptions o;
  o.width = dx;
  o.height = dy;
  o.background = rgbBk;
  o.blend = rgbFg;
  o.style = fStyle;
  // Set beforehand so the highlight has a defined value whether or not sys_color() writes one.
  COLORREF highlight = RGB(0, 0, 128);
  room().gdi().sys_color(COLOR_HIGHLIGHT, &highlight);
  return l->draw(dc->cairo(), i, x, y, o, highlight) ? TRUE : FALSE;
}

BOOL ImageList_Draw(HIMAGELIST himl, int i, HDC hdcDst, int x, int y, UINT fStyle) {
  return ImageList_DrawEx(himl, i, hdcDst, x, y, 0, 0, CLR_DEFAULT, CLR_DEFAULT, fStyle);
}

BOOL ImageList_GetIconSize(HIMAGELIST himl, int* cx, int* cy) {
  auto l = list_of(himl);
  if (!l) return FALSE;
  if (!cx || !cy) {
    kp::kernel::set_last_error(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  *cx = l->width();
  *cy = l->height();
  return TRUE;
}

BOOL ImageList_SetIconSize(HIMAGELIST himl, int cx, int cy) {
  auto l = list_of(himl);
  if (!l) return FALSE;
  // set_size() removes every image, which on a system list would leave the indexes already handed
  // out pointing at nothing. Unlike the other checks for device lists, this one sets an error.
  if (room().image_lists().device_owned(himl) || cx <= 0 || cy <= 0 || cx > ImageList::kMaxSide ||
      cy > ImageList::kMaxSide) {
    kp::kernel::set_last_error(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  l->set_size(cx, cy);
  return TRUE;
}

HICON ImageList_GetIcon(HIMAGELIST himl, int i, UINT flags) {
  auto l = list_of(himl);
  if (!l) return nullptr;
  const kp::gdi::Surface* image = l->image(i);
  if (!image) {
    kp::kernel::set_last_error(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  // Packed row by row without padding: in an image 16 wide, pixel (3, 2) goes to 2 * 16 + 3 = 35.
  // The values stay premultiplied, as image() gives them.
  std::vector<std::uint32_t> argb(static_cast<std::size_t>(image->width()) * static_cast<std::size_t>(image->height()));
  for (int y = 0; y < image->height(); ++y)
    for (int x = 0; x < image->width(); ++x)
      argb[static_cast<std::size_t>(y * image->width() + x)] = image->pixel(x, y);
  return room().gdi().create_icon(image->width(), image->height(), argb.data());
}

COLORREF ImageList_SetBkColor(HIMAGELIST himl, COLORREF clrBk) {
  auto l = list_of(himl);
  if (!l) return CLR_NONE;
  // A device list keeps its colour; the caller gets the current one back, just as if it had been
  // replaced.
  if (room().image_lists().device_owned(himl)) return l->background();
  return l->set_background(clrBk);
}

COLORREF ImageList_GetBkColor(HIMAGELIST himl) {
  auto l = list_of(himl);
  return l ? l->background() : CLR_NONE;
}

HIMAGELIST ImageList_LoadImageW(HINSTANCE hi, LPCWSTR lpbmp, int cx, int cGrow, COLORREF crMask, UINT uType,
                                UINT uFlags) {
  if (uType != IMAGE_BITMAP || cx <= 0 || cx > ImageList::kMaxSide || (uFlags & LR_LOADFROMFILE)) {
    kp::kernel::set_last_error(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  CommonControls& r = room();
  HBITMAP bitmap = r.load_bitmap(hi, lpbmp);
  auto b = bitmap ? r.gdi().bitmap(bitmap) : nullptr;
  if (!b) {
    kp::kernel::set_last_error(ERROR_RESOURCE_NAME_NOT_FOUND);
    if (bitmap) DeleteObject(bitmap);
    return nullptr;
  }
  // No height is passed in, so the bitmap's own is used, cut to 256 if taller.
  const int cy = std::clamp(b->height(), 1, ImageList::kMaxSide);
  const UINT flags = ILC_COLOR | (crMask != CLR_NONE ? ILC_MASK : 0u);
  // The reserve is the number of whole images: 64 pixels at 16 each give 4, while a strip 10 wide
  // gives 0, raised to 1.
  auto list = std::make_shared<ImageList>(cx, cy, flags, std::max(1, b->width() / cx), cGrow);
  ImageList::Transparency t;
  t.use_colour = crMask != CLR_NONE;
  t.colour = crMask;
  list->add_strip(*b->surface(), t);
  // The bitmap only served as the source for cutting, and is deleted on the failure path above as
  // well.
  DeleteObject(bitmap);
  return r.image_lists().insert(std::move(list), caller_pid());
}
