// The file browser ("File Open") as the administrator meets it, whoever
// shows it: the driver taps its tree, list, header and command bar as a
// user would and reads what the controls show.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "common/device_fixture.h"

namespace ktest {

class BrowserDriver {
 public:
  explicit BrowserDriver(KestrumDeviceFixture& device) : f_(device) {}

  HWND browser();
  HWND tree();
  HWND list();

  // --- The tree ---
  // The item of a folder path ("\\", "\\Windows\\"); null when not shown.
  HTREEITEM tree_item(const std::u16string& path);
  std::vector<std::u16string> subfolders(const std::u16string& path);
  LPARAM item_value(HTREEITEM item);
  // Where a tap on the item's expand button lands; none when it has none.
  std::optional<POINT> expand_button(HTREEITEM item);
  void tap_expand(const std::u16string& path);
  void tap_folder(const std::u16string& path);
  void open_folder(const std::u16string& path);  // expands each step, then selects
  // The whole choice: the folder, the file, OK.
  void choose(const std::u16string& folder, const std::u16string& file);

  // --- The list ---
  std::vector<std::u16string> column(int subitem);
  void tap_file(const std::u16string& name);
  void tap_header(int column);
  COLORREF cell_colour(int row, int subitem);

  // --- The command bar ---
  struct BarButton {
    RECT rect{};
    bool enabled = false, checked = false;
  };
  std::optional<BarButton> bar_button(UINT command);
  void tap_bar(UINT command);

  void tap_at(POINT p);
  POINT centre(const RECT& r) { return {(r.left + r.right) / 2, (r.top + r.bottom) / 2}; }
  // Sends a message to a window from a device thread and returns the answer.
  LRESULT send(HWND w, UINT message, WPARAM wp, LPARAM lp);
  COLORREF pixel(int x, int y);

 private:
  KestrumDeviceFixture& f_;
};

}  // namespace ktest
