// File Explorer, fexplore: the folders and files of the device, one row
// each. A tap on a folder opens it, on a file opens the file with its
// program; "Up" goes to the parent folder. The listing follows changes
// to the folder. The command line may name the folder to start in.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "rom/explorer/folder_listing.h"
#include "rom/ui/label.h"
#include "rom/ui/push_button.h"
#include "rom/ui/rom_window.h"

namespace kp::rom {

class ExplorerWindow : public RomWindow {
 public:
  static constexpr const WCHAR* kClassName = u"KpFileExplorer";
  static constexpr const WCHAR* kTitle = u"File Explorer";
  static constexpr int kFolderId = 101;  // its text is the folder shown
  static constexpr int kUpId = 102;
  static constexpr int kScrollUpId = 103;
  static constexpr int kScrollDownId = 104;
  static constexpr int kRowBase = 1000;  // + the row's place on screen; the row's text is the entry's name

  bool create(const std::u16string& command_line);
  void open_folder(std::u16string_view folder);

 protected:
  LRESULT on_message(UINT message, WPARAM wparam, LPARAM lparam) override;
  void on_paint(HDC dc, const RECT& client) override;
  void on_destroyed() override { PostQuitMessage(0); }

 private:
  void layout();
  void show_rows();
  void activate_row(std::size_t index);
  int visible_rows() const;

  FolderListing listing_;
  std::size_t first_ = 0;
  Label folder_;
  PushButton up_;
  PushButton scroll_up_;
  PushButton scroll_down_;
  std::vector<std::unique_ptr<PushButton>> rows_;
};

}  // namespace kp::rom
