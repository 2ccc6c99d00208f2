/*
 * Builds a message box as a dialog layout in memory and runs it as a modal dialog. run() finds the
 * top-level owner, has layout() measure the text and place icon, label and buttons, and passes the
 * result to the dialog code. proc() ends the dialog with the id of the pressed button, and that id
 * becomes the return value of run().
 */
#include "ce/kernel.h"
#include "controls/message_box.h"

#include <algorithm>
#include <vector>

#include "base/text.h"
#include "controls/controls_room.h"
#include "user/window_manager.h"

namespace kp::controls {

namespace {

constexpr int kMargin = 8;
constexpr int kButtonHeight = 22;
constexpr int kButtonMinWidth = 56;
constexpr int kIcon = 32;

struct ButtonSpec {
  int id;
  const char16_t* text;
};

// The order here is the order from left to right, and also the one the default-button flag counts
// in. An unknown type gets a single OK.
std::vector<ButtonSpec> buttons_of(UINT type) {
  switch (type & MB_TYPEMASK) {
    case MB_OKCANCEL:
      return {{IDOK, u"OK"}, {IDCANCEL, u"Cancel"}};
    case MB_ABORTRETRYIGNORE:
      return {{IDABORT, u"Abort"}, {IDRETRY, u"Retry"}, {IDIGNORE, u"Ignore"}};
    case MB_YESNOCANCEL:
      return {{IDYES, u"Yes"}, {IDNO, u"No"}, {IDCANCEL, u"Cancel"}};
    case MB_YESNO:
      return {{IDYES, u"Yes"}, {IDNO, u"No"}};
    case MB_RETRYCANCEL:
      return {{IDRETRY, u"Retry"}, {IDCANCEL, u"Cancel"}};
    default:
      return {{IDOK, u"OK"}};
  }
}

// Gives the icon's number in the "#number" form of a resource name, because the static control
// takes it as its text. Null means no icon, and layout() then reserves no space for one.
const char16_t* icon_of(UINT type) {
  switch (type & MB_ICONMASK) {
    case MB_ICONHAND:
      return u"#32513";
    case MB_ICONQUESTION:
      return u"#32514";
    case MB_ICONEXCLAMATION:
      return u"#32515";
    case MB_ICONASTERISK:
      return u"#32516";
    default:
      return nullptr;
  }
}

}  // namespace

DialogLayout MessageBox::layout(LPCWSTR text, LPCWSTR caption, UINT type, int screen_width) {
  DialogLayout d;
  // Only a null caption becomes "Error"; an empty one stays empty.
  d.caption = caption ? std::u16string(text::view(caption)) : std::u16string(u"Error");
  d.style = WS_POPUP | WS_CAPTION | WS_VISIBLE | DS_MODALFRAME | DS_CENTER |
            ((type & MB_SETFOREGROUND) ? DS_SETFOREGROUND : 0u);
  d.ex_style = (type & MB_TOPMOST) ? WS_EX_TOPMOST : 0u;
  const std::u16string body = text ? std::u16string(text::view(text)) : std::u16string();
  const char16_t* icon = icon_of(type);
  const std::vector<ButtonSpec> buttons = buttons_of(type);

  // Measure with the dialog face the box will use.
  LOGFONTW lf{};
  // A negative height asks for the character height in pixels, without internal leading.
  lf.lfHeight = -11;
  text::copy_to(lf.lfFaceName, LF_FACESIZE, d.font);
  HFONT font = CreateFontIndirectW(&lf);
  HDC dc = GetDC(nullptr);
  HGDIOBJ old = SelectObject(dc, font);
  // On a screen 240 wide this is 240 - 16 - 8 = 216. The text may then wrap at 200, or at 160
  // beside an icon.
  const int max_width = std::max(120, screen_width - 2 * kMargin - 8);
  const int icon_space = icon ? kIcon + kMargin : 0;
  RECT measured{0, 0, max_width - 2 * kMargin - icon_space, 0};
  // An empty text is measured as one space, so the label still gets the height of a line.
  DrawTextW(dc, body.empty() ? u" " : body.c_str(), body.empty() ? 1 : static_cast<int>(body.size()), &measured,
            DT_CALCRECT | DT_WORDBREAK | DT_NOPREFIX | DT_EXPANDTABS);
  std::vector<int> widths;
  for (const ButtonSpec& b : buttons) {
    SIZE size{0, 0};
    GetTextExtentPoint32W(dc, b.text, static_cast<int>(text::length(b.text)), &size);
    widths.push_back(std::max(kButtonMinWidth, static_cast<int>(size.cx) + 16));
  }
  SelectObject(dc, old);
  ReleaseDC(nullptr, dc);
  DeleteObject(font);

  int buttons_width = 0;
  for (int w : widths) buttons_width += w;
  buttons_width += kMargin * static_cast<int>(widths.size() - 1);
  const int text_w = static_cast<int>(measured.right - measured.left);
  const int text_h = static_cast<int>(measured.bottom - measured.top);
  // Wide enough for the button row or for text and icon, whichever needs more. Three buttons of
  // minimum width take 3 * 56 + 2 * 8 = 184, so the box is at least 200 wide.
  const int width = std::min(max_width, std::max(buttons_width, text_w + icon_space) + 2 * kMargin);
  const int top_part = std::max(text_h, icon ? kIcon : 0);
  // One line of text beside an icon gives 8 + 32 + 8 + 22 + 8 = 78.
  const int height = kMargin + top_part + kMargin + kButtonHeight + kMargin;
  d.rect = RECT{0, 0, width, height};

  if (icon) {
    DialogLayoutItem i;
    i.id = -1;
    i.class_name = WC_STATICW;
    i.text = icon;
    i.has_text = true;
    i.rect = RECT{kMargin, kMargin, kMargin + kIcon, kMargin + kIcon};
    i.style = SS_ICON | WS_VISIBLE;
    d.items.push_back(std::move(i));
  }
  DialogLayoutItem label;
  label.id = 0xFFFF;
  label.class_name = WC_STATICW;
  label.text = body;
  label.has_text = true;
  // Centres a text lower than the icon: 13 pixels beside 32 start at 8 + 9 = 17. Taller text
  // starts at the margin.
  const int text_top = kMargin + (top_part - text_h) / 2;
  label.rect = RECT{kMargin + icon_space, text_top, width - kMargin, text_top + text_h};
  label.style = SS_LEFT | SS_NOPREFIX | WS_VISIBLE;
  d.items.push_back(std::move(label));

  // The flag's bits become an index from 0, so MB_DEFBUTTON2 (0x100) gives 1.
  const UINT def = (type & MB_DEFMASK) >> 8;
  int x = (width - buttons_width) / 2;
  const int y = height - kMargin - kButtonHeight;
  for (std::size_t n = 0; n < buttons.size(); ++n) {
    DialogLayoutItem b;
    b.id = buttons[n].id;
    b.class_name = WC_BUTTONW;
    b.text = buttons[n].text;
    b.has_text = true;
    b.rect = RECT{x, y, x + widths[n], y + kButtonHeight};
    // An index past the last button falls back to the first, so the box has a default button in
    // every case.
    b.style = WS_VISIBLE | WS_TABSTOP | (n == def || (def >= buttons.size() && n == 0) ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON);
    if (n == 0) b.style |= WS_GROUP;
    d.items.push_back(std::move(b));
    x += widths[n] + kMargin;
  }
  return d;
}

INT_PTR MessageBox::proc(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
  switch (msg) {
    case WM_INITDIALOG: {
      const LRESULT def = SendMessageW(h, DM_GETDEFID, 0, 0);
      if (HWND b = GetDlgItem(h, LOWORD(def))) SetFocus(b);
      // FALSE tells the dialog manager that the focus is already set; TRUE would let it choose a
      // control itself.
      return FALSE;
    }
    case WM_COMMAND: {
      const int id = LOWORD(wp);
      if (HIWORD(wp) != BN_CLICKED) return FALSE;
      // The dialog manager sends IDCANCEL for Escape even when the box has no such button.
      if (id == IDCANCEL && !GetDlgItem(h, IDCANCEL)) {
        // Escape answers a box whose only button is OK; others need a button.
        if (GetDlgItem(h, IDOK) && !GetDlgItem(h, IDYES) && !GetDlgItem(h, IDRETRY)) EndDialog(h, IDOK);
        return TRUE;
      }
      // IDOK to IDNO are 1 to 7, which covers the ids from buttons_of() and leaves out the icon
      // and the label.
      if (id >= IDOK && id <= IDNO && GetDlgItem(h, id)) EndDialog(h, id);
      return TRUE;
    }
    default:
      return FALSE;
  }
}

int MessageBox::run(HWND owner, LPCWSTR text, LPCWSTR caption, UINT type) {
  Controls& r = room();
  HWND root = nullptr;
  if (owner && IsWindow(owner)) {
    root = owner;
    // The owner may be a child control; climbing to its top-level window gives the modal loop the
    // window to treat as owner.
    while (GetWindowLongW(root, GWL_STYLE) & WS_CHILD) {
      HWND p = GetParent(root);
      if (!p) break;
      root = p;
    }
  }
  const DialogLayout d = layout(text, caption, type, r.wm().screen_width());
  HWND box = r.dialogs().create(nullptr, d, root, &MessageBox::proc, 0);
  if (!box) return 0;
  const INT_PTR result = r.dialogs().run_modal(box, root);
  // Button ids start at 1, so 0 is free to mean that the box could not be made or ended without an
  // answer.
  return result < 0 ? 0 : static_cast<int>(result);
}

}  // namespace kp::controls
