// The file browser on its own: a device program shows CFileOpenDlg and
// keeps its results, a driver works its controls.
#pragma once

#include <optional>
#include <string>

#include "admin/file_open_dlg.h"
#include "browser_driver.h"
#include "common/device_fixture.h"

namespace ktest {

struct BrowserResult {
  INT_PTR code = 0;
  std::u16string folder, file;
  int appStyle = 0, hideCommandBar = 0;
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
