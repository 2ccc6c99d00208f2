// The document program, pword: shows the text file on its command line in
// a window titled with the document's name; "Pocket Word" without one.
// Up and Down scroll by a line.
#pragma once

#include <optional>
#include <string>

#include "rom/apps/text_document.h"
#include "rom/ui/label.h"
#include "rom/ui/rom_window.h"

namespace kp::rom {

class WordWindow : public RomWindow {
 public:
  static constexpr const WCHAR* kClassName = u"PocketWord";
  static constexpr const WCHAR* kUntitled = u"Pocket Word";
  static constexpr int kTextId = 101;

  bool create(const std::u16string& command_line);

 protected:
  LRESULT on_message(UINT message, WPARAM wparam, LPARAM lparam) override;
  void on_paint(HDC dc, const RECT& client) override;
  void on_destroyed() override { PostQuitMessage(0); }

 private:
  void show_from(std::size_t first_line);

  std::optional<TextDocument> document_;
  std::size_t first_line_ = 0;
  Label text_;
};

}  // namespace kp::rom
