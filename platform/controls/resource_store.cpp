/*
 * Finds the resources of loaded modules by number and turns their images into icons and bitmaps.
 * table() picks a module's resource table, pixels_of() decodes an image to ARGB with straight
 * alpha, scaled() resizes it, and the make functions hand the pixels to the GDI. Tables and
 * decoded pictures are cached in the store, while shared icons are kept with each process. The
 * exit hook drops what was stored for the module of a process that ends.
 */
#include "ce/kernel.h"
#include "controls/resource_store.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>

#include "gdi/gdi.h"
#include "gdi/png_codec.h"
#include "kernel/kernel.h"

namespace kp::controls {

namespace {

// Icons LoadIconW handed out, per process: they live until it ends.
struct SharedIcons {
  // Keyed by module and icon number, as two modules may use the same number.
  std::map<std::pair<HINSTANCE, int>, HICON> icons;
};

// The first entry with the id wins. The pointer goes into the module's own table and is good only
// while that table exists.
template <class T, class Key>
const T* find_by_id(std::span<const T> items, Key id) {
  for (const T& item : items)
    if (static_cast<Key>(item.id) == id) return &item;
  return nullptr;
}

}  // namespace

ResourceStore::ResourceStore(kernel::Kernel& kernel, gdi::Gdi& gdi) : kernel_(kernel), gdi_(gdi) {
  // The hook holds a weak pointer, so it does not keep the shared cell alive and does nothing once
  // the store is gone.
  std::weak_ptr<ResourceStore*> self = self_;
  kernel_.add_exit_hook([self](kernel::Process& p) {
    if (auto s = self.lock()) (*s)->process_ended(p);
  });
}

ResourceStore::~ResourceStore() { *self_ = nullptr; }

// Accepts a number packed in the pointer or a text such as "#123", which gives 123. Null, a lone
// "#", and names with anything but digits after it give no number.
std::optional<int> ResourceStore::number_of(LPCWSTR name) {
  if (!name) return std::nullopt;
  if (IS_INTRESOURCE(name)) return static_cast<int>(reinterpret_cast<std::uintptr_t>(name));
  if (name[0] != u'#' || name[1] == 0) return std::nullopt;
  int value = 0;
  for (LPCWSTR p = name + 1; *p; ++p) {
    // Testing the value before it grows keeps it at 655359 or less, so the int cannot overflow.
    // "#70000" passes the loop and is refused at the end.
    if (*p < u'0' || *p > u'9' || value > 0xFFFF) return std::nullopt;
    value = value * 10 + (*p - u'0');
  }
  return value <= 0xFFFF ? std::optional<int>(value) : std::nullopt;
}

// A null table removes the attachment. The pointer is kept as it is, so the table must outlive the
// attachment.
bool ResourceStore::attach(HINSTANCE instance, const res::ResourceTable* table) {
  if (!instance || !kernel_.modules().find(instance)) return false;
  if (table)
    attached_[instance] = table;
  else
    attached_.erase(instance);
  return true;
}

const res::ResourceTable* ResourceStore::table(HINSTANCE instance) const {
  if (!instance) return nullptr;
  // An attached table takes precedence over the module's own, even when the module's was already
  // cached.
  if (auto it = attached_.find(instance); it != attached_.end()) return it->second;
  if (auto it = exported_.find(instance); it != exported_.end()) return it->second;
  auto module = kernel_.modules().find(instance);
  if (!module) return nullptr;
  const res::ResourceTable* found = nullptr;
  if (module->dl_handle) {
    using Getter = const res::ResourceTable* (*)();
    // The empty u"" in front joins with the macro's literal and makes the whole name UTF-16.
    if (auto fn = reinterpret_cast<Getter>(module->find_export(u"" DEVICE_MODULE_RESOURCES_NAME))) found = fn();
  }
  // Modules stay loaded while any process uses them, so the answer holds.
  exported_[instance] = found;
  // A module without a table is remembered as null too, so its export is not looked up again.
  return found;
}

const res::Dialog* ResourceStore::dialog(HINSTANCE instance, int id) const {
  const auto* t = table(instance);
  return t ? find_by_id(t->dialogs, id) : nullptr;
}
const res::Menu* ResourceStore::menu(HINSTANCE instance, int id) const {
  const auto* t = table(instance);
  return t ? find_by_id(t->menus, id) : nullptr;
}
const res::Toolbar* ResourceStore::toolbar(HINSTANCE instance, int id) const {
  const auto* t = table(instance);
  return t ? find_by_id(t->toolbars, id) : nullptr;
}
const res::String* ResourceStore::string(HINSTANCE instance, UINT id) const {
  const auto* t = table(instance);
  return t ? find_by_id(t->strings, id) : nullptr;
}
const res::Icon* ResourceStore::icon(HINSTANCE instance, int id) const {
  const auto* t = table(instance);
  return t ? find_by_id(t->icons, id) : nullptr;
}
const res::Bitmap* ResourceStore::bitmap(HINSTANCE instance, int id) const {
  const auto* t = table(instance);
  return t ? find_by_id(t->bitmaps, id) : nullptr;
}

// Raw pixels are preferred to a PNG when an image has both. Raw sizes must be 1 to 4096 on each
// side; a failed decode or an image without data gives nothing.
std::optional<ResourceStore::Pixels> ResourceStore::pixels_of(const res::Image& image) {
  Pixels out;
  if (image.argb) {
    if (image.width <= 0 || image.height <= 0 || image.width > 4096 || image.height > 4096) return std::nullopt;
    out.width = image.width;
    out.height = image.height;
    out.argb.assign(image.argb, image.argb + static_cast<std::size_t>(image.width) * image.height);
    return out;
  }
  if (!image.png || image.png_size == 0) return std::nullopt;
  auto surface = gdi::png::decode({reinterpret_cast<const std::uint8_t*>(image.png), image.png_size});
  if (!surface) return std::nullopt;
  out.width = surface->width();
  out.height = surface->height();
  out.argb.reserve(static_cast<std::size_t>(out.width) * out.height);
  surface->flush();
  for (int y = 0; y < out.height; ++y)
    for (int x = 0; x < out.width; ++x) out.argb.push_back(surface->pixel(x, y));
  return out;
}

ResourceStore::Pixels ResourceStore::scaled(const Pixels& from, int cx, int cy) {
  // The same size, or a target side of 0 or less, gives an unchanged copy.
  if ((cx == from.width && cy == from.height) || cx <= 0 || cy <= 0) return from;
  // The new pixels start at zero, which is fully transparent, so nothing shows through where the
  // source is transparent.
  Pixels out{cx, cy, std::vector<std::uint32_t>(static_cast<std::size_t>(cx) * cy)};
  // Through cairo on premultiplied pixels, so edges blend as drawn ones do.
  std::vector<std::uint32_t> src(from.argb.size());
  // Cairo draws from this buffer without copying it, so `src` must live until the surface is
  // destroyed.
  std::transform(from.argb.begin(), from.argb.end(), src.begin(), gdi::premultiply);
  cairo_surface_t* s = cairo_image_surface_create_for_data(reinterpret_cast<unsigned char*>(src.data()),
                                                           CAIRO_FORMAT_ARGB32, from.width, from.height,
                                                           from.width * 4);
  cairo_surface_t* d = cairo_image_surface_create_for_data(reinterpret_cast<unsigned char*>(out.argb.data()),
                                                           CAIRO_FORMAT_ARGB32, cx, cy, cx * 4);
  cairo_t* cr = cairo_create(d);
  // The scale must be set before the source, since cairo fixes the source to the transform of that
  // moment. Going from 16 to 32 gives 2.0.
  cairo_scale(cr, static_cast<double>(cx) / from.width, static_cast<double>(cy) / from.height);
  cairo_set_source_surface(cr, s, 0, 0);
  cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_GOOD);
  cairo_paint(cr);
  cairo_destroy(cr);
  // Cairo must finish its drawing before the buffer is read and converted back to straight alpha.
  cairo_surface_flush(d);
  cairo_surface_destroy(d);
  cairo_surface_destroy(s);
  std::transform(out.argb.begin(), out.argb.end(), out.argb.begin(), gdi::unpremultiply);
  return out;
}

// The outside icon source is asked only when the module has no icon with this id. An icon whose
// images all fail to decode gives an empty list.
std::vector<ResourceStore::Pixels> ResourceStore::icon_pixels(HINSTANCE instance, int id) const {
  std::vector<Pixels> images;
  if (const res::Icon* found = icon(instance, id)) {
    for (const res::Image& image : found->images)
      if (auto p = pixels_of(image)) images.push_back(std::move(*p));
    return images;
  }
  if (icon_source_ && instance) images = icon_source_(instance, id);
  return images;
}

HICON ResourceStore::make_icon(const res::Icon& icon, int cx, int cy) const {
  std::vector<Pixels> images;
  for (const res::Image& image : icon.images)
    if (auto p = pixels_of(image)) images.push_back(std::move(*p));
  return make_icon(images, cx, cy);
}

HICON ResourceStore::make_icon(const std::vector<Pixels>& from, int cx, int cy) const {
  std::vector<Pixels> images = from;
  if (images.empty()) return nullptr;
  if (cx > 0 || cy > 0) {
    // One missing side takes the value of the other, so 32 by 0 asks for 32 by 32. With neither
    // given, the images keep their order and sizes.
    if (cx <= 0) cx = cy;
    if (cy <= 0) cy = cx;
    // The asked size becomes the natural one: the nearest image, scaled when
    // none has that size, goes first.
    auto nearest = std::min_element(images.begin(), images.end(), [&](const Pixels& a, const Pixels& b) {
      // Distance is the difference in width plus that in height, and a tie goes to the larger
      // image. For 24 by 24, images of 16 and 32 are both 16 away, so 32 is scaled down.
      const long da = std::labs(a.width - cx) + std::labs(a.height - cy);
      const long db = std::labs(b.width - cx) + std::labs(b.height - cy);
      return da < db || (da == db && a.width * a.height > b.width * b.height);
    });
    Pixels first = scaled(*nearest, cx, cy);
    // The scaled copy replaces its original, and the other sizes stay as further images of the
    // icon. The copy is made first because erasing invalidates `nearest`.
    images.erase(nearest);
    images.insert(images.begin(), std::move(first));
  }
  HICON h = gdi_.create_icon(images.front().width, images.front().height, images.front().argb.data());
  if (!h) return nullptr;
  for (std::size_t i = 1; i < images.size(); ++i)
    gdi_.add_icon_image(h, images[i].width, images[i].height, images[i].argb.data());
  return h;
}

// Reads an icon from a program file by loading it as a module. The pixels are copied into surfaces
// of their own, so the result does not point into the module's data.
std::shared_ptr<gdi::Icon> ResourceStore::module_file_icon(std::u16string_view device_path, int id) const {
  kernel::ExecutableStore* store = kernel_.store();
  if (!store) return nullptr;
  auto found = store->find_file(device_path);
  if (!found) return nullptr;
  std::ifstream in(found->host, std::ios::binary);
  char magic[4] = {};
  // Files that are too short or not ELF stop here and do not reach the module loader.
  if (!in.read(magic, 4) || std::memcmp(magic, "\x7f" "ELF", 4) != 0) return nullptr;
  const auto slash = found->device_path.find_last_of(u'\\');
  // The module's name is the part after the last backslash, or the whole path when there is none.
  auto loaded = kernel_.modules().load(
      found->host, slash == std::u16string::npos ? found->device_path : found->device_path.substr(slash + 1));
  if (!loaded.module) return nullptr;
  std::vector<Pixels> images = icon_pixels(loaded.module->handle, id);
  if (images.empty()) return nullptr;
  // Largest area first; equal areas keep the order of the resource.
  std::stable_sort(images.begin(), images.end(),
                   [](const Pixels& a, const Pixels& b) { return a.width * a.height > b.width * b.height; });
  auto object = std::make_shared<gdi::Icon>();
  for (const Pixels& p : images) {
    auto surface = std::make_shared<gdi::Surface>(p.width, p.height);
    surface->flush();
    for (int y = 0; y < p.height; ++y)
      for (int x = 0; x < p.width; ++x)
        surface->row(y)[x] = gdi::premultiply(p.argb[static_cast<std::size_t>(y) * p.width + x]);
    surface->mark_dirty();
    object->add_image(std::move(surface));
  }
  return object;
}

// The key is the PNG data itself, so equal pictures in different modules share one entry and a
// reused address cannot match an old one. Failed decodes are kept as well. The reference lasts
// only until a later call clears the cache.
const std::optional<ResourceStore::Pixels>& ResourceStore::bitmap_pixels(const res::Image& image) const {
  // A few pictures of a few programs; a device that meets many starts afresh.
  constexpr std::size_t kKeptPictures = 64;
  std::string bytes(image.png ? std::string(reinterpret_cast<const char*>(image.png), image.png_size) : std::string());
  if (auto it = decoded_pictures_.find(bytes); it != decoded_pictures_.end()) return it->second;
  if (decoded_pictures_.size() >= kKeptPictures) decoded_pictures_.clear();
  return decoded_pictures_.emplace(std::move(bytes), pixels_of(image)).first->second;
}

HBITMAP ResourceStore::make_bitmap(const res::Image& image, int cx, int cy) const {
  std::optional<Pixels> own;
  const std::optional<Pixels>* p = &own;
  // Raw images bypass the cache, because its key holds PNG bytes alone and would not tell two of
  // them apart.
  if (image.argb) own = pixels_of(image);
  else p = &bitmap_pixels(image);
  if (!*p) return nullptr;
  const Pixels& natural = **p;
  if (cx > 0 || cy > 0) {
    // Unlike in make_icon(), a missing side keeps its natural length: 32 by 16 asked for as 64 by
    // 0 becomes 64 by 16.
    const Pixels sized = scaled(natural, cx > 0 ? cx : natural.width, cy > 0 ? cy : natural.height);
    return gdi_.create_bitmap(sized.width, sized.height, sized.argb.data());
  }
  return gdi_.create_bitmap(natural.width, natural.height, natural.argb.data());
}

HICON ResourceStore::shared_icon(HINSTANCE instance, int id) {
  kernel::Process* self = kernel::current_process();
  const std::vector<Pixels> images = icon_pixels(instance, id);
  if (images.empty()) return nullptr;
  // Without a current process there is nowhere to keep a shared icon, so each call makes a new
  // one.
  if (!self) return make_icon(images, 0, 0);
  auto& shared = self->local<SharedIcons>().icons;
  const auto key = std::make_pair(instance, id);
  if (auto it = shared.find(key); it != shared.end()) {
    // A program that destroyed its shared icon gets a fresh one.
    if (gdi_.icon(it->second)) return it->second;
    shared.erase(it);
  }
  HICON h = make_icon(images, 0, 0);
  // A failure is not remembered, so the next call tries again.
  if (h) shared[key] = h;
  return h;
}

void ResourceStore::process_ended(kernel::Process& p) {
  if (const auto& m = p.module()) {
    attached_.erase(m->handle);
    // Entries of modules with a library handle stay, as those modules can serve other processes.
    if (!m->dl_handle) exported_.erase(m->handle);
  }
}

}  // namespace kp::controls
