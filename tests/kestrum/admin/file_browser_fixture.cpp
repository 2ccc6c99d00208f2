/*
 * Runs CFileOpenDlg inside a device program, because DoModal returns only once the dialog closes.
 * The choice is copied into `result` at that point, so a test reads it after browser_ended() is
 * true.
 */
#include "file_browser_fixture.h"

#include "ce/resources.h"
#include "resources/launcher_resources.h"

namespace ktest {

void FileBrowserFixture::open_browser() {
  add_program(u"browse", [this](const std::u16string&) {
    // The dialog's resources must be registered for this module before DoModal looks for them.
    RegisterModuleResources(GetModuleHandleW(nullptr), &LauncherResources());
    CFileOpenDlg dlg;
    BrowserResult r;
    r.code = dlg.DoModal();
    r.folder = dlg.m_selectedFolder;
    r.file = dlg.m_selectedFile;
    r.appStyle = dlg.m_appStyle;
    r.hideCommandBar = dlg.m_hideCommandBar;
    result = r;
    return 0;
  });
  auto started = start(u"\\Windows\\browse.exe");
  ASSERT_TRUE(started.process) << started.detail;
  process_ = started.process;
  idle();
  ASSERT_NE(ui.browser(), nullptr) << "the browser shows";
}

}  // namespace ktest
