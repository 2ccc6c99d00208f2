/*
 * Works out the icon, display name and type name for a path, and keeps the system image list those
 * icons live in. describe() decides by the folder attribute first and by the extension after that;
 * programs, shortcut targets and registered documents all lead to entry_for_program(), which asks
 * the icon sources and remembers what they find. entries_ holds the icons and by_key_ maps a
 * folded path to its place there. Entries are appended and not removed, so an index once handed
 * out stays good.
 */
#include "pocketpc/file_icons.h"

#include <cstdlib>

#include "base/text.h"
#include "ce/storage.h"
#include "gdi/gdi.h"
#include "gdi/icon.h"
#include "pocketpc/icon_art.h"
#include "pocketpc/shell_executor.h"
#include "pocketpc/shortcut.h"
#include "pocketpc/text_file.h"
#include "registry/registry.h"
#include "storage/storage.h"

namespace kp::pocketpc {

namespace {

// argb must hold at least size * size pixels, row by row. They come in straight alpha, and the
// surface gets them premultiplied.
std::shared_ptr<gdi::Surface> surface_of(const std::vector<std::uint32_t>& argb, int size) {
  auto s = std::make_shared<gdi::Surface>(size, size);
  for (int y = 0; y < size; ++y) {
    std::uint32_t* row = s->row(y);
    for (int x = 0; x < size; ++x)
      row[x] = gdi::premultiply(argb[static_cast<std::size_t>(y * size + x)]);
  }
  s->mark_dirty();
  return s;
}

// The 32 pixel image is added first, which makes it the natural size of the picture.
std::shared_ptr<gdi::Icon> picture_icon(Picture p) {
  auto icon = std::make_shared<gdi::Icon>();
  for (int size : {32, 16}) icon->add_image(surface_of(draw_picture(p, size), size));
  return icon;
}

// Trailing backslashes go first, so "\Windows\" gives "Windows" and not an empty name. A bare "\"
// still comes out empty, which is why describe() names the root itself.
std::u16string file_part(std::u16string_view path) {
  while (path.size() > 1 && path.back() == u'\\') path.remove_suffix(1);
  const auto slash = path.find_last_of(u'\\');
  return std::u16string(slash == std::u16string_view::npos ? path : path.substr(slash + 1));
}

// Expects the extension in lower case with its dot; ".EXE" would not match.
bool is_program_extension(std::u16string_view ext) { return ext == u".exe" || ext == u".dll" || ext == u".cpl"; }

}  // namespace

FileIcons::FileIcons(gdi::Gdi& gdi, storage::Storage* storage, registry::Registry* registry)
    : gdi_(gdi), storage_(storage), registry_(registry) {
  // The order must follow kDocumentIndex, kFolderIndex and kApplicationIndex (0, 1, 2). The star
  // keeps these keys apart from program paths, as a file name cannot contain one. No listener is
  // set yet, so these three entries are not announced.
  add_entry(u"*document", picture_icon(Picture::Document));
  add_entry(u"*folder", picture_icon(Picture::Folder));
  add_entry(u"*application", picture_icon(Picture::Application));
}

FileIcons::~FileIcons() = default;

// The key is stored in the map before it is moved into the entry. The listener runs last, so it
// can already call icon() with the new index; the first program icon gets index 3.
int FileIcons::add_entry(std::u16string key, std::shared_ptr<gdi::Icon> icon) {
  const int index = static_cast<int>(entries_.size());
  by_key_[key] = index;
  entries_.push_back({std::move(key), std::move(icon)});
  if (listener_) listener_(index);
  return index;
}

std::shared_ptr<gdi::Icon> FileIcons::generic(int index) const { return entries_[static_cast<std::size_t>(index)].icon; }

std::shared_ptr<gdi::Icon> FileIcons::icon(int index, int size) const {
  if (index < 0 || index >= count()) return nullptr;
  const auto& source = entries_[static_cast<std::size_t>(index)].icon;
  if (!source || source->images().empty()) return nullptr;
  // The nearest image goes first: it is the icon's natural size.
  std::size_t best = 0;
  // Only a strictly smaller distance replaces the choice, so a tie keeps the earlier image: size
  // 24 lies 8 away from both 32 and 16, and the generic pictures answer with 32.
  for (std::size_t i = 0; i < source->images().size(); ++i) {
    const auto& img = source->images()[i];
    const auto& cur = source->images()[best];
    if (std::abs(img->width() - size) < std::abs(cur->width() - size)) best = i;
  }
  // A new icon is built because the order depends on the size asked for; the stored icon keeps its
  // own order.
  auto out = std::make_shared<gdi::Icon>();
  out->add_image(source->images()[best]);
  for (std::size_t i = 0; i < source->images().size(); ++i)
    if (i != best) out->add_image(source->images()[i]);
  return out;
}

int FileIcons::entry_for_program(const std::u16string& program_path) {
  const std::u16string path = kernel::Kernel::resolve_program_path(program_path);
  // Folding the resolved path lets different spellings of one program share a single entry.
  const std::u16string key = text::folded(path);
  if (auto it = by_key_.find(key); it != by_key_.end()) return it->second;
  // Sources are asked in the order they were added, and the first icon that has an image wins.
  for (auto& source : sources_)
    if (auto icon = source(path); icon && !icon->images().empty()) return add_entry(key, std::move(icon));
  // A miss is not remembered: the next call asks the sources again, so one added later can still
  // supply the icon.
  return kApplicationIndex;
}

std::optional<DWORD> FileIcons::attributes_of(std::u16string_view path) const {
  // The root is answered before storage is consulted, so it is a folder even when there is no
  // storage.
  if (path == u"\\") return FILE_ATTRIBUTE_DIRECTORY;
  if (!storage_) return std::nullopt;
  DWORD a = 0;
  if (storage_->files().get_attributes(path, a) != ERROR_SUCCESS) return std::nullopt;
  return a;
}

// Follows the registry in two steps: the default value of ".txt" names a class, say "txtfile", and
// that class's shell\open\command names the program. type_name is filled before the command is
// looked up, so a class without a command still yields its type name although the result is null.
std::optional<std::u16string> FileIcons::associated_program(std::u16string_view extension,
                                                            std::u16string* type_name) const {
  if (!registry_ || extension.empty()) return std::nullopt;
  const std::u16string root = u"HKEY_CLASSES_ROOT\\";
  auto progid = registry_->string(root + std::u16string(extension), u"");
  if (!progid || trim(*progid).empty()) return std::nullopt;
  const std::u16string id(trim(*progid));
  if (type_name) {
    if (auto t = registry_->string(root + id, u""); t && !trim(*t).empty()) *type_name = std::u16string(trim(*t));
  }
  auto command = registry_->string(root + id + u"\\shell\\open\\command", u"");
  if (!command) return std::nullopt;
  auto program = ShellExecutor::split_program(*command).first;
  if (program.empty()) return std::nullopt;
  return program;
}

std::optional<FileIcons::Info> FileIcons::describe(std::u16string_view path_in, DWORD attributes, bool use_attributes,
                                                   DWORD& error) {
  const std::u16string path(trim(path_in));
  error = ERROR_SUCCESS;
  if (path.empty()) {
    error = ERROR_INVALID_PARAMETER;
    return std::nullopt;
  }
  if (!use_attributes) {
    auto a = attributes_of(path);
    if (!a) {
      error = ERROR_FILE_NOT_FOUND;
      return std::nullopt;
    }
    attributes = *a;
  }
  Info info;
  info.display_name = path == u"\\" ? u"My Device" : file_part(path);
  // Tested before the extension, so a folder called "a.exe" is still a folder.
  if (attributes & FILE_ATTRIBUTE_DIRECTORY) {
    info.kind = Kind::Folder;
    info.index = kFolderIndex;
    info.type_name = u"Folder";
    return info;
  }
  const std::u16string ext = lower_extension_of(path);
  if (is_program_extension(ext)) {
    info.kind = Kind::Program;
    info.index = entry_for_program(path);
    info.type_name = ext == u".exe" ? u"Application" : ext == u".cpl" ? u"Control Panel Applet" : u"Library";
    return info;
  }
  if (ext == u".lnk") {
    info.kind = Kind::Shortcut;
    info.type_name = u"Shortcut";
    info.index = kApplicationIndex;
    // With use_attributes the shortcut is not opened, and it keeps the generic application picture
    // set above.
    auto bytes = storage_ && !use_attributes ? storage_->read_file(path) : std::nullopt;
    auto target = bytes ? Shortcut::parse(decode_text_file(*bytes)) : std::nullopt;
    if (target) {
      // The target's own icon; a shortcut to a shortcut stops here.
      const std::u16string target_ext = lower_extension_of(target->target);
      // A target with no extension is looked up as a program too.
      if (target_ext.empty() || is_program_extension(target_ext)) {
        info.index = entry_for_program(target->target);
      } else if (target_ext != u".lnk") {
        DWORD e = 0;
        // Passing use_attributes means the target need not exist and is not read. Shortcuts are
        // excluded above, so this call goes one level deep at most.
        if (auto t = describe(target->target, 0, true, e)) info.index = t->index;
      }
    }
    return info;
  }
  std::u16string type_name;
  if (auto program = associated_program(ext, &type_name)) {
    info.kind = Kind::Document;
    const int index = entry_for_program(*program);
    // The program brought no icon of its own; its document then shows the page picture instead of
    // the application window.
    info.index = index == kApplicationIndex ? kDocumentIndex : index;
  } else {
    info.kind = Kind::Other;
    info.index = kDocumentIndex;
  }
  if (type_name.empty()) {
    // ".txt" becomes "txt File", and the loop raises the first three letters to give "TXT File".
    // Writing i + 1 < ext.size() keeps the loop from running on an empty extension, where size() -
    // 1 would wrap around.
    type_name = ext.size() > 1 ? ext.substr(1) + u" File" : u"File";
    for (std::size_t i = 0; i + 1 < ext.size(); ++i)
      if (type_name[i] >= u'a' && type_name[i] <= u'z') type_name[i] = static_cast<char16_t>(type_name[i] - 32);
  }
  info.type_name = std::move(type_name);
  return info;
}

}  // namespace kp::pocketpc
