/*
 * Runs a calculator window that turns taps and typed keys into single characters for the engine. A
 * tapped button arrives as WM_COMMAND with its character inside the control id, a typed character
 * as WM_CHAR, and both end in press(), which feeds the engine and then copies its text to the
 * label. The window itself keeps no arithmetic state. The buttons are made once, in the order of
 * the pad table, and layout() relies on that order whenever the size changes.
 */
#include "rom/calc/calc_window.h"

#include <string>

#include "ce/kernel.h"
#include "rom/rom_programs.h"
#include "rom/ui/ui_support.h"

namespace kp::rom {

namespace {

struct Key {
  const char16_t* label;
  // Also the offset of the button's control id, so it must be unique within the pad: '7' is 55,
  // which gives id 1055.
  char16_t types;  // what CalcEngine::key receives
  // Cells taken in the row; the spans of the pad add up to 20, which fills the five rows of four.
  int columns = 1;
};

// Four columns, five rows; "=" is two keys wide.
constexpr Key kPad[] = {
    {u"C", u'c'},  {u"\u2190", u'\b'}, {u"\u00B1", u'n'}, {u"\u00F7", u'/'},
    {u"7", u'7'},  {u"8", u'8'},       {u"9", u'9'},       {u"\u00D7", u'*'},
    {u"4", u'4'},  {u"5", u'5'},       {u"6", u'6'},       {u"\u2212", u'-'},
    {u"1", u'1'},  {u"2", u'2'},       {u"3", u'3'},       {u"+", u'+'},
    {u"0", u'0'},  {u".", u'.'},       {u"=", u'=', 2},
};

constexpr int kColumns = 4;
constexpr int kMargin = 6;
constexpr int kDisplayHeight = 40;

}  // namespace

bool CalcWindow::create() {
  if (!RomWindow::create({kClassName, kTitle, WS_VISIBLE, 0, work_area()})) return false;
  RECT client{};
  GetClientRect(hwnd(), &client);
  LabelStyle display_style;
  display_style.format = DT_RIGHT | DT_VCENTER | DT_SINGLELINE;
  display_style.font_height = 24;
  display_style.bold = true;
  display_style.background = RGB(214, 232, 200);
  display_style.padding = 6;
  display_.create(hwnd(), kDisplayId,
                  {kMargin, kMargin, client.right - kMargin, kMargin + kDisplayHeight}, engine_.display(),
                  display_style);
  ButtonStyle key_style;
  key_style.font_height = 18;
  key_style.bold = true;
  for (const Key& k : kPad) {
    auto b = std::make_unique<PushButton>();
    ButtonStyle s = key_style;
    if (k.types == u'=') s.face = RGB(246, 168, 80);
    if (k.types == u'c' || k.types == u'\b') s.face = RGB(232, 200, 200);
    // The rectangle is empty because layout() places the buttons once they all exist.
    b->create(hwnd(), kKeyBase + k.types, {}, k.label, s);
    keys_.push_back(std::move(b));
  }
  layout();
  SetFocus(hwnd());
  return true;
}

void CalcWindow::layout() {
  const RECT client = content_area(hwnd());
  MoveWindow(display_.hwnd(), kMargin, kMargin, client.right - 2 * kMargin, kDisplayHeight, TRUE);
  const int top = kMargin * 2 + kDisplayHeight;
  const int rows = 5;
  // Four columns need five margins: at a width of 240 this is (240 - 30) / 4 = 52, and the 2
  // pixels lost in the division stay at the right edge.
  const int w = (client.right - kMargin * (kColumns + 1)) / kColumns;
  const int h = (client.bottom - top - kMargin * rows) / rows;
  // Counts cells rather than keys, so a wide key pushes the later ones along. "=" starts at cell
  // 18, which is row 4, column 2.
  int cell = 0;
  for (std::size_t i = 0; i < keys_.size(); ++i) {
    const int row = cell / kColumns, col = cell % kColumns;
    const int span = kPad[i].columns;
    const int x = kMargin + col * (w + kMargin);
    const int y = top + row * (h + kMargin);
    MoveWindow(keys_[i]->hwnd(), x, y, w * span + kMargin * (span - 1), h, TRUE);
    cell += span;
  }
}

void CalcWindow::press(char16_t key) {
  // The sign key's code goes straight to negate() and never reaches key().
  if (key == u'n')
    engine_.negate();
  else
    engine_.key(key);
  display_.set_text(engine_.display());
}

LRESULT CalcWindow::on_message(UINT message, WPARAM wparam, LPARAM lparam) {
  switch (message) {
    case WM_COMMAND:
      if (HIWORD(wparam) == kButtonClicked && LOWORD(wparam) >= kKeyBase) {
        press(static_cast<char16_t>(LOWORD(wparam) - kKeyBase));
        // Characters go to the window with the focus, so the frame takes it back after a tap.
        SetFocus(hwnd());
      }
      return 0;
    case WM_CHAR:
      // A typed "n" is dropped, as press() would take it for the sign key.
      if (static_cast<char16_t>(wparam) != u'n') press(static_cast<char16_t>(wparam));
      return 0;
    case WM_KEYDOWN:
      // Delete produces no WM_CHAR, so it is caught here and clears like "C".
      if (wparam == VK_DELETE) press(u'c');
      return 0;
    case WM_ACTIVATE:
      if (LOWORD(wparam) != WA_INACTIVE) SetFocus(hwnd());
      return 0;
    case WM_SIZE:
      layout();
      return 0;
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

void CalcWindow::on_paint(HDC dc, const RECT& client) {
  HBRUSH b = CreateSolidBrush(RGB(72, 78, 92));
  FillRect(dc, &client, b);
  DeleteObject(b);
  paint_menu_bar(dc, client);
}

int calc_main(HINSTANCE, const std::u16string&) {
  // One calculator: a second start brings the first to the front.
  if (HWND running = FindWindowW(CalcWindow::kClassName, nullptr)) {
    SetForegroundWindow(running);
    return 0;
  }
  // Lives on this stack frame until the message loop ends, which on_destroyed() brings about by
  // posting the quit message.
  CalcWindow window;
  if (!window.create()) return static_cast<int>(GetLastError());
  return run_message_loop();
}

}  // namespace kp::rom
