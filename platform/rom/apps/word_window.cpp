/*
 * Displays one text document in a label that fills the window's content area. The document is
 * loaded once, before the window exists, because its name becomes the window title. Scrolling
 * moves first_line_ and gives the label the text from that line on. Keys must reach the main
 * window for this, so focus is put there at creation and at each activation.
 */
#include "rom/apps/word_window.h"

#include "ce/kernel.h"
#include "rom/rom_programs.h"
#include "rom/ui/ui_support.h"

namespace kp::rom {

namespace {

// Drops blanks and quotes at both ends, as a shell may pass the path quoted; blanks inside the
// path stay.
std::u16string unquoted(std::u16string_view s) {
  while (!s.empty() && (s.front() == u' ' || s.front() == u'"')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == u' ' || s.back() == u'"')) s.remove_suffix(1);
  return std::u16string(s);
}

}  // namespace

bool WordWindow::create(const std::u16string& command_line) {
  const std::u16string path = unquoted(command_line);
  std::u16string title = kUntitled;
  std::u16string body;
  if (!path.empty()) {
    // A failed load is not a failed start: the window opens under the default title with the
    // message as its text, and document_ stays empty.
    document_ = TextDocument::load(path);
    if (document_)
      title = document_->name;
    else
      body = u"The document " + path + u" cannot be opened.";
  }
  if (!RomWindow::create({kClassName, title.c_str(), WS_VISIBLE, 0, work_area()})) return false;
  const RECT client = content_area(hwnd());
  LabelStyle page;
  page.format = DT_LEFT | DT_TOP | DT_WORDBREAK | DT_EXPANDTABS;
  page.padding = 6;
  text_.create(hwnd(), kTextId, client, body, page);
  // Needs the label, so it comes after its creation; without a document the label keeps the body
  // it was created with.
  if (document_) show_from(0);
  SetFocus(hwnd());
  return true;
}

void WordWindow::show_from(std::size_t first_line) {
  if (!document_) return;
  // Clamps to the last line, so Down at the end changes nothing: with 10 lines, 9 + 1 = 10 goes
  // back to 9. The empty case is separate because size() - 1 would wrap around.
  first_line_ = document_->lines.empty() ? 0 : std::min(first_line, document_->lines.size() - 1);
  std::u16string shown;
  for (std::size_t i = first_line_; i < document_->lines.size(); ++i) {
    if (i > first_line_) shown += u"\r\n";
    shown += document_->lines[i];
  }
  text_.set_text(shown);
}

LRESULT WordWindow::on_message(UINT message, WPARAM wparam, LPARAM lparam) {
  switch (message) {
    case WM_KEYDOWN:
      if (wparam == VK_DOWN) show_from(first_line_ + 1);
      if (wparam == VK_UP && first_line_ > 0) show_from(first_line_ - 1);
      return 0;
    case WM_ACTIVATE:
      // Without this, Up and Down could stop working after a switch to another window and back.
      if (LOWORD(wparam) != WA_INACTIVE) SetFocus(hwnd());
      return 0;
    case WM_SIZE: {
      const RECT r = content_area(hwnd());
      MoveWindow(text_.hwnd(), r.left, r.top, r.right - r.left, r.bottom - r.top, TRUE);
      return 0;
    }
    case WM_SETTINGCHANGE:
      fit_to_work_area(hwnd());
      return 0;
    case WM_CLOSE:
      DestroyWindow(hwnd());
      return 0;
    default:
      return RomWindow::on_message(message, wparam, lparam);
  }
}

// The text is left to the label; here just the menu bar is drawn.
void WordWindow::on_paint(HDC dc, const RECT& client) { paint_menu_bar(dc, client); }

int pword_main(HINSTANCE, const std::u16string& command_line) {
  WordWindow window;
  if (!window.create(command_line)) return static_cast<int>(GetLastError());
  return run_message_loop();
}

}  // namespace kp::rom
