// The file browser as the administrator meets it: whoever shows
// CFileOpenDlg ("File Open"), the driver taps its tree, list, header and
// command bar and reads what the controls show. The fixture shows it from a
// device program of its own and keeps its results.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "admin/file_open_dlg.h"
#include "common/device_fixture.h"

namespace ktest {

struct BrowserResult {
  INT_PTR code = 0;
  std::u16string folder, file;
  int appStyle = 0, hideCommandBar = 0;
};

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

class FileBrowserFixture : public KestrumDeviceFixture {
 public:
  // Starts a program that runs the browser modally and keeps its results.
  void open_browser();
  bool browser_ended() const { return process_ && process_->ended(); }
  std::optional<BrowserResult> result;
  BrowserDriver ui{*this};

 private:
  std::shared_ptr<kp::kernel::Process> process_;
};

}  // namespace ktest
