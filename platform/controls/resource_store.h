// Where each module's resource table is, and the pictures made from it.
// A device module exports its table (DEVICE_MODULE_RESOURCES); a built-in
// program attaches its own at its entry. Lookups by (module, number).
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "ce/resources.h"

namespace kp::kernel {
class Kernel;
class Process;
}  // namespace kp::kernel
namespace kp::gdi {
class Gdi;
class Icon;
}  // namespace kp::gdi

namespace kp::controls {

class ResourceStore {
 public:
  ResourceStore(kernel::Kernel& kernel, gdi::Gdi& gdi);
  ~ResourceStore();
  ResourceStore(const ResourceStore&) = delete;
  ResourceStore& operator=(const ResourceStore&) = delete;

  // ARGB pixels of an image declared either way; empty when a PNG is broken.
  struct Pixels {
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> argb;
  };

  // A number from MAKEINTRESOURCE or a "#123" text; nothing for other names.
  static std::optional<int> number_of(LPCWSTR name);

  bool attach(HINSTANCE instance, const res::ResourceTable* table);
  // Null when the module has no table (or the handle is no module).
  const res::ResourceTable* table(HINSTANCE instance) const;

  const res::Dialog* dialog(HINSTANCE instance, int id) const;
  const res::Menu* menu(HINSTANCE instance, int id) const;
  const res::Toolbar* toolbar(HINSTANCE instance, int id) const;
  const res::String* string(HINSTANCE instance, UINT id) const;
  const res::Icon* icon(HINSTANCE instance, int id) const;
  const res::Bitmap* bitmap(HINSTANCE instance, int id) const;

  // Icons of modules without a table of their own (the ROM's programs).
  using IconSource = std::function<std::vector<Pixels>(HINSTANCE instance, int id)>;
  void set_icon_source(IconSource source) { icon_source_ = std::move(source); }
  // The icon's pictures from the module's table, else from the icon source.
  std::vector<Pixels> icon_pixels(HINSTANCE instance, int id) const;

  // New GDI objects owned by the calling process. cx / cy 0: natural size.
  HICON make_icon(const std::vector<Pixels>& images, int cx, int cy) const;
  HICON make_icon(const res::Icon& icon, int cx, int cy) const;
  HBITMAP make_bitmap(const res::Image& image, int cx, int cy) const;
  // The calling process's shared copy of an icon (LoadIconW).
  HICON shared_icon(HINSTANCE instance, int id);

  // Icon `id` of the device module in that file (of any program, running or
  // not), as a drawing-room icon, large image first; null when the file is
  // no module or has no such icon. For the shell's file icons.
  std::shared_ptr<gdi::Icon> module_file_icon(std::u16string_view device_path, int id) const;

  static std::optional<Pixels> pixels_of(const res::Image& image);
  static Pixels scaled(const Pixels& from, int cx, int cy);

 private:
  void process_ended(kernel::Process& p);
  // A bitmap's pixels, decoded once per picture: the launcher loads its
  // background on every paint, and each copy of a program holds the same
  // bytes. Keyed by the PNG's bytes, so any two tables' equal pictures share.
  const std::optional<Pixels>& bitmap_pixels(const res::Image& image) const;

  kernel::Kernel& kernel_;
  gdi::Gdi& gdi_;
  IconSource icon_source_;
  std::map<HINSTANCE, const res::ResourceTable*> attached_;
  mutable std::map<HINSTANCE, const res::ResourceTable*> exported_;
  mutable std::unordered_map<std::string, std::optional<Pixels>> decoded_pictures_;
  std::shared_ptr<ResourceStore*> self_ = std::make_shared<ResourceStore*>(this);
};

}  // namespace kp::controls
