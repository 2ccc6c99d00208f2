// A dialog ready to be made: its window and controls in pixels. Templates
// from resources become one through dialog units; message boxes and
// property sheets lay theirs out in pixels directly.
#pragma once

#include <string>
#include <vector>

#include "ce/resources.h"

namespace kp::controls {

struct DialogLayoutItem {
  int id = 0;
  std::u16string class_name;
  std::u16string text;
  bool has_text = false;  // a null text and an empty one differ for icon statics
  RECT rect{};            // in the dialog's client area
  DWORD style = 0;
  DWORD ex_style = 0;
};

struct DialogLayout {
  std::u16string caption;
  std::u16string font = u"System";
  int point_size = 8;
  DWORD style = 0;
  DWORD ex_style = 0;
  RECT rect{};  // the client area: its place (relative to the owner or parent) and size
  std::vector<DialogLayoutItem> items;

  static DialogLayout from_template(const res::Dialog& t);
};

}  // namespace kp::controls
