/*
 * Makes DCs, bitmaps and icons and hands them out as handles into one object table. The
 * constructor fills the table with stock objects, system colour brushes and a default bitmap under
 * owner 0, and the DC functions start every new DC from these. Objects made later go through
 * add(), which files them under the current process, so that the exit hook can release them by
 * process id. Raw pixels pass through surface_from_argb() on their way into a bitmap or icon.
 */
#include "gdi/gdi.h"

#include <algorithm>

#include "gdi/png_codec.h"
#include "kernel/kernel.h"

namespace kp::gdi {

namespace {

// A Pocket PC look: white windows and statics, grey buttons and menus.
constexpr COLORREF kSysColors[Gdi::kSysColorCount] = {
    RGB(192, 192, 192),  // COLOR_SCROLLBAR
    RGB(206, 222, 246),  // COLOR_BACKGROUND: the desktop's sky
    RGB(0, 0, 128),      // COLOR_ACTIVECAPTION
    RGB(128, 128, 128),  // COLOR_INACTIVECAPTION
    RGB(192, 192, 192),  // COLOR_MENU
    RGB(255, 255, 255),  // COLOR_WINDOW
    RGB(0, 0, 0),        // COLOR_WINDOWFRAME
    RGB(0, 0, 0),        // COLOR_MENUTEXT
    RGB(0, 0, 0),        // COLOR_WINDOWTEXT
    RGB(255, 255, 255),  // COLOR_CAPTIONTEXT
    RGB(192, 192, 192),  // COLOR_ACTIVEBORDER
    RGB(192, 192, 192),  // COLOR_INACTIVEBORDER
    RGB(128, 128, 128),  // COLOR_APPWORKSPACE
    RGB(0, 0, 128),      // COLOR_HIGHLIGHT
    RGB(255, 255, 255),  // COLOR_HIGHLIGHTTEXT
    RGB(192, 192, 192),  // COLOR_BTNFACE
    RGB(128, 128, 128),  // COLOR_BTNSHADOW
    RGB(128, 128, 128),  // COLOR_GRAYTEXT
    RGB(0, 0, 0),        // COLOR_BTNTEXT
    RGB(192, 192, 192),  // COLOR_INACTIVECAPTIONTEXT
    RGB(255, 255, 255),  // COLOR_BTNHIGHLIGHT
    RGB(0, 0, 0),        // COLOR_3DDKSHADOW
    RGB(223, 223, 223),  // COLOR_3DLIGHT
    RGB(0, 0, 0),        // COLOR_INFOTEXT
    RGB(255, 255, 225),  // COLOR_INFOBK
    RGB(255, 255, 255),  // COLOR_STATIC
    RGB(0, 0, 0),        // COLOR_STATICTEXT
};

// Outside a process the owner is 0, the same as for stock objects, so the object is not tied to
// the exit of a numbered process.
std::uint32_t owner_pid() {
  kernel::Process* p = kernel::current_process();
  return p ? p->id() : 0;
}

// Takes rows from the top, width pixels each with no padding, and premultiplies them:
// half-transparent red 0x80FF0000 becomes 0x80800000. A null argb gives an opaque black surface,
// and a size that is not positive or not allowed gives null.
std::shared_ptr<Surface> surface_from_argb(int width, int height, const std::uint32_t* argb) {
  if (width <= 0 || height <= 0 || !Surface::size_allowed(width, height)) return nullptr;
  auto s = std::make_shared<Surface>(width, height);
  // The loops below write width by height pixels, so a surface of another size is refused.
  if (s->width() != width || s->height() != height) return nullptr;
  // Pending drawing is finished before the pixels are written directly, and mark_dirty()
  // afterwards announces the change.
  s->flush();
  for (int y = 0; y < height; ++y) {
    std::uint32_t* row = s->row(y);
    for (int x = 0; x < width; ++x)
      row[x] = argb ? premultiply(argb[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
                                       static_cast<std::size_t>(x)])
                    : 0xFF000000u;
  }
  s->mark_dirty();
  return s;
}

}  // namespace

Gdi::Gdi(kernel::Kernel& kernel) {
  // Owner 0 keeps these objects out of the release of an ending process with an id of its own.
  auto stock = [this](int index, std::shared_ptr<GdiObject> o) { stock_[index] = objects_.insert(std::move(o), 0, true); };
  stock(WHITE_BRUSH, std::make_shared<Brush>(Brush::solid(RGB(255, 255, 255))));
  stock(LTGRAY_BRUSH, std::make_shared<Brush>(Brush::solid(RGB(192, 192, 192))));
  stock(GRAY_BRUSH, std::make_shared<Brush>(Brush::solid(RGB(128, 128, 128))));
  stock(DKGRAY_BRUSH, std::make_shared<Brush>(Brush::solid(RGB(64, 64, 64))));
  stock(BLACK_BRUSH, std::make_shared<Brush>(Brush::solid(RGB(0, 0, 0))));
  stock(NULL_BRUSH, std::make_shared<Brush>(Brush::hollow()));
  stock(WHITE_PEN, std::make_shared<Pen>(PS_SOLID, 0, RGB(255, 255, 255)));
  stock(BLACK_PEN, std::make_shared<Pen>(PS_SOLID, 0, RGB(0, 0, 0)));
  stock(NULL_PEN, std::make_shared<Pen>(PS_NULL, 0, 0));
  LOGFONTW lf{};
  lf.lfHeight = Fonts::kDefaultHeight;
  lf.lfWeight = FW_NORMAL;
  // Seven units are the six letters and the terminator. Tahoma below has the same length, so it
  // replaces this name completely.
  std::copy_n(u"System", 7, lf.lfFaceName);
  stock(SYSTEM_FONT, std::make_shared<Font>(lf, fonts_.face(lf)));
  std::copy_n(u"Tahoma", 7, lf.lfFaceName);
  // Only the name differs from the system font, and Fonts::face() does not read it, so both stock
  // fonts share one face.
  stock(DEFAULT_GUI_FONT, std::make_shared<Font>(lf, fonts_.face(lf)));
  for (int i = 0; i < kSysColorCount; ++i)
    sys_brushes_[i] = objects_.insert(std::make_shared<Brush>(Brush::solid(kSysColors[i])), 0, true);
  // One pixel of one bit, the bitmap that create_memory_dc() selects into each new memory DC.
  default_bitmap_ = objects_.insert(std::make_shared<Bitmap>(std::make_shared<Surface>(1, 1), 1), 0, true);

  kernel.provide<Gdi>(this);
  // The hook can be called after this object is gone. It holds only a weak pointer to alive_,
  // which the destructor resets, and so does nothing from then on.
  kernel.add_exit_hook([this, alive = std::weak_ptr<bool>(alive_)](kernel::Process& p) {
    if (alive.lock()) release_process(p.id());
  });
}

Gdi::~Gdi() { alive_.reset(); }

void* Gdi::add(std::shared_ptr<GdiObject> object) { return objects_.insert(std::move(object), owner_pid()); }

void Gdi::release_process(std::uint32_t pid) {
  // Released here, on the ending process's thread; DCs of other processes
  // keep what they still have selected.
  auto released = objects_.remove_owned_by(pid);
  // Drops the table's former references here; an object is destroyed now unless something else,
  // such as a DC that has it selected, still shares it.
  released.clear();
}

HDC Gdi::create_dc(std::shared_ptr<Surface> target, POINT origin, RECT clip) {
  return create_dc(std::move(target), origin, Region(clip));
}

// A null target gives a null handle. The stock handles are stored beside the objects, so the DC's
// slots have valid handles before a program selects anything of its own.
HDC Gdi::create_dc(std::shared_ptr<Surface> target, POINT origin, const Region& clip) {
  if (!target) return nullptr;
  auto dc = std::make_shared<DeviceContext>(std::move(target), origin, clip, false);
  dc->brush = {stock_[WHITE_BRUSH], objects_.get_as<Brush>(stock_[WHITE_BRUSH])};
  dc->pen = {stock_[BLACK_PEN], objects_.get_as<Pen>(stock_[BLACK_PEN])};
  dc->font = {stock_[SYSTEM_FONT], objects_.get_as<Font>(stock_[SYSTEM_FONT])};
  return static_cast<HDC>(add(std::move(dc)));
}

HDC Gdi::create_memory_dc() {
  // The default bitmap is shared by all new memory DCs. select_bitmap() does not set
  // selected_into, so selecting it here does not claim it for one DC.
  auto bm = objects_.get_as<Bitmap>(default_bitmap_);
  auto dc = std::make_shared<DeviceContext>(bm->surface(), POINT{0, 0}, Region(RECT{0, 0, 1, 1}), true);
  dc->select_bitmap(default_bitmap_, bm);
  dc->brush = {stock_[WHITE_BRUSH], objects_.get_as<Brush>(stock_[WHITE_BRUSH])};
  dc->pen = {stock_[BLACK_PEN], objects_.get_as<Pen>(stock_[BLACK_PEN])};
  dc->font = {stock_[SYSTEM_FONT], objects_.get_as<Font>(stock_[SYSTEM_FONT])};
  return static_cast<HDC>(add(std::move(dc)));
}

void Gdi::delete_dc(HDC handle) {
  // The type is checked first, so the handle of a brush or bitmap passed here leaves that object
  // in the table.
  if (objects_.get_as<DeviceContext>(handle)) objects_.remove(handle);
}

void Gdi::set_screen_size(int width, int height) {
  // Negative sizes are stored as 0.
  screen_width_ = std::max(0, width);
  screen_height_ = std::max(0, height);
}

HGDIOBJ Gdi::stock(int index) const {
  if (index < 0 || index > DEFAULT_GUI_FONT) return nullptr;
  return stock_[index];
}

bool Gdi::sys_color(int index, COLORREF* color) const {
  // Callers may pass the index with or without the flag; both forms find the same colour. On
  // failure *color is left untouched.
  index &= ~SYS_COLOR_INDEX_FLAG;
  if (index < 0 || index >= kSysColorCount) return false;
  *color = kSysColors[index];
  return true;
}

HBRUSH Gdi::sys_color_brush(int index) const {
  // Masked as in sys_color(), so one index names both a colour and its brush. The brushes are
  // shared table entries, not made anew on each call.
  index &= ~SYS_COLOR_INDEX_FLAG;
  if (index < 0 || index >= kSysColorCount) return nullptr;
  return static_cast<HBRUSH>(sys_brushes_[index]);
}

HICON Gdi::create_icon(int width, int height, const std::uint32_t* argb) {
  auto image = surface_from_argb(width, height, argb);
  // A null argb is refused here, although create_bitmap() accepts it and returns a black bitmap.
  if (!image || !argb) return nullptr;
  auto icon = std::make_shared<Icon>();
  icon->add_image(std::move(image));
  return static_cast<HICON>(add(std::move(icon)));
}

bool Gdi::add_icon_image(HICON handle, int width, int height, const std::uint32_t* argb) {
  // The image joins those the icon already has. A failure leaves the icon as it was, since nothing
  // is added until the handle and the pixels have both been checked.
  auto target = icon(handle);
  auto image = surface_from_argb(width, height, argb);
  if (!target || !image || !argb) return false;
  target->add_image(std::move(image));
  return true;
}

HBITMAP Gdi::create_bitmap(int width, int height, const std::uint32_t* argb) {
  auto s = surface_from_argb(width, height, argb);
  if (!s) return nullptr;
  // The depth is recorded as 32, so monochrome() is false and a row of 3 pixels reports 12 bytes
  // in info().
  return static_cast<HBITMAP>(add(std::make_shared<Bitmap>(std::move(s), 32)));
}

HBITMAP Gdi::load_png(const std::filesystem::path& host_file) {
  std::shared_ptr<Surface> s = png::read_file(host_file);
  if (!s) return nullptr;
  return static_cast<HBITMAP>(add(std::make_shared<Bitmap>(std::move(s), 32)));
}

// Works like the file version but on bytes in memory: data that does not decode gives null, and
// the bitmap belongs to the calling process.
HBITMAP Gdi::load_png(std::span<const std::uint8_t> bytes) {
  std::shared_ptr<Surface> s = png::decode(bytes);
  if (!s) return nullptr;
  return static_cast<HBITMAP>(add(std::make_shared<Bitmap>(std::move(s), 32)));
}

}  // namespace kp::gdi
