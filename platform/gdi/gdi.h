// The drawing room: the object table with its stock objects, the fonts,
// the system colours and the screen size the device reports. The window
// manager makes DCs over window surfaces here; the resources room makes
// icons and bitmaps from pixels.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <span>

#include "ce/gdi.h"
#include "gdi/bitmap.h"
#include "gdi/device_context.h"
#include "gdi/fonts.h"
#include "gdi/icon.h"
#include "gdi/object_table.h"
#include "gdi/region.h"
#include "gdi/surface.h"

namespace kp::kernel {
class Kernel;
}

namespace kp::gdi {

class Gdi {
 public:
  // Registers itself with kernel.provide<Gdi>(this).
  explicit Gdi(kernel::Kernel& kernel);
  ~Gdi();
  Gdi(const Gdi&) = delete;
  Gdi& operator=(const Gdi&) = delete;

  // A DC drawing into `target` with its logical origin at `origin` (target
  // pixels) and clipped to `clip` (target pixels). The window manager makes
  // one for BeginPaint/GetDC of a window.
  HDC create_dc(std::shared_ptr<Surface> target, POINT origin, RECT clip);
  // The same with any visible region (a window partly covered by its
  // children or siblings); a program's clip only narrows it.
  HDC create_dc(std::shared_ptr<Surface> target, POINT origin, const Region& clip);
  void delete_dc(HDC dc);
  // A memory DC with the default 1 x 1 bitmap selected.
  HDC create_memory_dc();

  // Current screen size for GetDeviceCaps; the window manager sets it when
  // the orientation changes.
  void set_screen_size(int width, int height);
  int screen_width() const { return screen_width_; }
  int screen_height() const { return screen_height_; }

  // Pixels are 0xAARRGGBB, not premultiplied, row by row. Null on a bad size.
  HICON create_icon(int width, int height, const std::uint32_t* argb);
  // Another size of the same icon; DrawIconEx picks the nearest and scales.
  bool add_icon_image(HICON icon, int width, int height, const std::uint32_t* argb);
  HBITMAP create_bitmap(int width, int height, const std::uint32_t* argb);
  // Null when the file or bytes are not a valid PNG.
  HBITMAP load_png(const std::filesystem::path& host_file);
  HBITMAP load_png(std::span<const std::uint8_t> bytes);

  // Lookups for the API and other rooms; null for a stale or wrong handle.
  std::shared_ptr<DeviceContext> dc(HDC handle) const { return objects_.get_as<DeviceContext>(handle); }
  std::shared_ptr<Bitmap> bitmap(HBITMAP handle) const { return objects_.get_as<Bitmap>(handle); }
  std::shared_ptr<Icon> icon(HICON handle) const { return objects_.get_as<Icon>(handle); }

  ObjectTable& objects() { return objects_; }
  Fonts& fonts() { return fonts_; }
  HGDIOBJ stock(int index) const;
  HGDIOBJ default_bitmap() const { return default_bitmap_; }
  // Index with or without SYS_COLOR_INDEX_FLAG; false for an unknown index.
  bool sys_color(int index, COLORREF* color) const;
  HBRUSH sys_color_brush(int index) const;

  // Inserts an object owned by the calling process (nobody outside the device).
  void* add(std::shared_ptr<GdiObject> object);
  // Objects of that process still alive (the process's leak check).
  std::size_t objects_of(std::uint32_t pid) const { return objects_.count_owned_by(pid); }

  // Every text drawn into a window goes to the watch while one is set.
  void watch_texts(TextWatch watch) { text_watch_ = std::move(watch); }
  const TextWatch& text_watch() const { return text_watch_; }

  static constexpr int kSysColorCount = COLOR_STATICTEXT + 1;

 private:
  void release_process(std::uint32_t pid);

  Fonts fonts_;  // before the objects: DCs' layouts and fonts use it
  ObjectTable objects_;
  int screen_width_ = 240;
  int screen_height_ = 320;
  HGDIOBJ stock_[DEFAULT_GUI_FONT + 1] = {};
  HGDIOBJ sys_brushes_[kSysColorCount] = {};
  HGDIOBJ default_bitmap_ = nullptr;
  TextWatch text_watch_;
  // The kernel's exit hooks outlive the room; they check this first.
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace kp::gdi
