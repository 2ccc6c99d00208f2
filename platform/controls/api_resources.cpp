// The resource loaders of the API.
#include "base/text.h"
#include "ce/kernel.h"
#include "controls/controls_room.h"
#include "gdi/gdi.h"
#include "kernel/kernel.h"

using kp::controls::ResourceStore;
using kp::controls::room;

namespace {

// Loaders that go through here accept numbered names; any other name counts as a resource that was
// not found.
std::optional<int> number_or_error(LPCWSTR name) {
  auto n = ResourceStore::number_of(name);
  if (!n) kp::kernel::set_last_error(ERROR_RESOURCE_NAME_NOT_FOUND);
  return n;
}

}  // namespace

BOOL RegisterModuleResources(HINSTANCE hInstance, const kp::res::ResourceTable* table) {
  if (!room().resources().attach(hInstance, table)) {
    kp::kernel::set_last_error(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  return TRUE;
}

HICON LoadIconW(HINSTANCE hInstance, LPCWSTR lpIconName) {
  auto id = number_or_error(lpIconName);
  if (!id) return nullptr;
  kp::controls::Controls& r = room();
  // A null instance selects the system's own icons. Both ways hand out a shared icon, in contrast
  // to LoadImageW, which makes a new one unless LR_SHARED is given.
  HICON h = hInstance ? r.resources().shared_icon(hInstance, *id) : r.system_icons().icon(*id);
  if (!h) kp::kernel::set_last_error(ERROR_RESOURCE_NAME_NOT_FOUND);
  return h;
}

HANDLE LoadImageW(HINSTANCE hInst, LPCWSTR name, UINT type, int cx, int cy, UINT fuLoad) {
  if (fuLoad & LR_LOADFROMFILE) {
    // Pictures come from the programs' resources; files are read with SHLoadImageFile.
    kp::kernel::set_last_error(ERROR_NOT_SUPPORTED);
    return nullptr;
  }
  if (cx < 0 || cy < 0) {
    kp::kernel::set_last_error(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  auto id = number_or_error(name);
  if (!id) return nullptr;
  kp::controls::Controls& r = room();
  if (type == IMAGE_ICON || type == IMAGE_CURSOR) {
    // The default size applies when both measures are 0; with one of them given, the pair goes on
    // unchanged.
    if ((fuLoad & LR_DEFAULTSIZE) && cx == 0 && cy == 0) cx = cy = 32;
    if (!hInst) {
      // A shared icon is returned as it is, without regard to cx and cy.
      if (fuLoad & LR_SHARED) return r.system_icons().icon(*id);
      // Making the icon first shows whether the number exists. If a size was asked for, this first
      // icon is thrown away and drawn anew.
      HICON h = r.system_icons().make(*id);
      if (h && (cx || cy)) {
        // The system icons come in two sizes; the nearer one leads.
        DestroyIcon(h);
        // The larger measure decides: 20 by 24 gives the 16-pixel icon, 20 by 25 the 32-pixel one.
        const int size = std::max(cx, cy) <= 24 ? 16 : 32;
        const auto pixels = kp::controls::SystemIcons::render(*id, size);
        h = r.gdi().create_icon(size, size, pixels.data());
      }
      if (!h) kp::kernel::set_last_error(ERROR_RESOURCE_NAME_NOT_FOUND);
      return h;
    }
    if (fuLoad & LR_SHARED) return r.resources().shared_icon(hInst, *id);
    // No pixels can mean two things, so the icon's declaration is looked up afterwards to choose
    // the error code.
    const auto images = r.resources().icon_pixels(hInst, *id);
    if (images.empty()) {
      // A declared icon whose pictures do not decode is bad data, not a missing one.
      kp::kernel::set_last_error(r.resources().icon(hInst, *id) ? ERROR_INVALID_DATA : ERROR_RESOURCE_NAME_NOT_FOUND);
      return nullptr;
    }
    HICON h = r.resources().make_icon(images, cx, cy);
    if (!h) kp::kernel::set_last_error(ERROR_INVALID_DATA);
    return h;
  }
  if (type == IMAGE_BITMAP) {
    const kp::res::Bitmap* bitmap = r.resources().bitmap(hInst, *id);
    if (!bitmap) {
      kp::kernel::set_last_error(ERROR_RESOURCE_NAME_NOT_FOUND);
      return nullptr;
    }
    HBITMAP h = r.resources().make_bitmap(bitmap->image, cx, cy);
    if (!h) kp::kernel::set_last_error(ERROR_INVALID_DATA);
    return h;
  }
  kp::kernel::set_last_error(ERROR_RESOURCE_TYPE_NOT_FOUND);
  return nullptr;
}

HBITMAP LoadBitmapW(HINSTANCE hInstance, LPCWSTR lpBitmapName) {
  // The zero sizes ask for no scaling of their own, and errors are those that LoadImageW sets.
  return static_cast<HBITMAP>(LoadImageW(hInstance, lpBitmapName, IMAGE_BITMAP, 0, 0, LR_DEFAULTCOLOR));
}

int LoadStringW(HINSTANCE hInstance, UINT uID, LPWSTR lpBuffer, int nBufferMax) {
  if (!lpBuffer || nBufferMax < 0) {
    kp::kernel::set_last_error(ERROR_INVALID_PARAMETER);
    return 0;
  }
  const kp::res::String* s = room().resources().string(hInstance, uID);
  // An entry without text counts as missing. The buffer is emptied where it has room, so a caller
  // that ignores the result still finds a valid string.
  if (!s || !s->text) {
    kp::kernel::set_last_error(ERROR_RESOURCE_NAME_NOT_FOUND);
    if (nBufferMax > 0) lpBuffer[0] = 0;
    return 0;
  }
  const std::u16string_view text = kp::text::view(s->text);
  // With a size of 0 lpBuffer is taken as the address of a string pointer, not as text space. It
  // receives a pointer to the resource's own text, which the caller must neither change nor free.
  // The result is the length of the whole text.
  if (nBufferMax == 0) {
    *reinterpret_cast<LPCWSTR*>(lpBuffer) = s->text;
    return static_cast<int>(text.size());
  }
  return static_cast<int>(kp::text::copy_to(lpBuffer, static_cast<std::size_t>(nBufferMax), text));
}
