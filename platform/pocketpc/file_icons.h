// What SHGetFileInfo tells about a file: its icon, its place in the system
// image list, its display name and its type name.
//
// Icons: a program (.exe, .dll, .cpl) shows its own icon (icon resource 128,
// found through the program icon sources: the ROM knows its programs', the
// resources room a module's), a shortcut its target's, a document the icon
// of the program its extension is registered with, a folder the folder
// picture; anything else, and a program without an icon, a generic picture.
//
// Baton holder only.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ce/types.h"

namespace kp::gdi {
class Gdi;
class Icon;
}  // namespace kp::gdi
namespace kp::registry {
class Registry;
}
namespace kp::storage {
class Storage;
}

namespace kp::pocketpc {

class FileIcons {
 public:
  // An icon for a program file, or null when the source does not know it.
  using ProgramIconSource = std::function<std::shared_ptr<gdi::Icon>(std::u16string_view program_path)>;

  enum class Kind { Program, Shortcut, Document, Folder, Other };
  struct Info {
    Kind kind = Kind::Other;
    int index = 0;  // in the system image list
    std::u16string display_name;
    std::u16string type_name;
  };

  // The generic pictures take the first entries of the system list.
  static constexpr int kDocumentIndex = 0;
  static constexpr int kFolderIndex = 1;
  static constexpr int kApplicationIndex = 2;

  FileIcons(gdi::Gdi& gdi, storage::Storage* storage, registry::Registry* registry);
  ~FileIcons();

  void add_program_icon_source(ProgramIconSource source) { sources_.push_back(std::move(source)); }

  // With `use_attributes` the file is not looked at: `attributes` says
  // whether it is a folder. Null with the error when the file is missing.
  std::optional<Info> describe(std::u16string_view path, DWORD attributes, bool use_attributes, DWORD& error);

  // --- The system image list ---
  int count() const { return static_cast<int>(entries_.size()); }
  // The entry's icon with the image nearest `size` first, or null.
  std::shared_ptr<gdi::Icon> icon(int index, int size) const;
  // Called with each new entry's index, so an image list can follow.
  void set_entry_listener(std::function<void(int index)> listener) { listener_ = std::move(listener); }

 private:
  int entry_for_program(const std::u16string& program_path);
  int add_entry(std::u16string key, std::shared_ptr<gdi::Icon> icon);
  std::shared_ptr<gdi::Icon> generic(int index) const;
  std::optional<std::u16string> associated_program(std::u16string_view extension, std::u16string* type_name) const;
  std::optional<DWORD> attributes_of(std::u16string_view path) const;

  gdi::Gdi& gdi_;
  storage::Storage* storage_;
  registry::Registry* registry_;
  std::vector<ProgramIconSource> sources_;
  struct Entry {
    std::u16string key;
    std::shared_ptr<gdi::Icon> icon;
  };
  std::vector<Entry> entries_;
  std::map<std::u16string, int> by_key_;
  std::function<void(int)> listener_;
};

}  // namespace kp::pocketpc
