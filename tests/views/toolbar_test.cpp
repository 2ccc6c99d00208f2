// Toolbar windows: taps becoming commands, button states, images.
#include <gtest/gtest.h>

#include "controls/toolbar_control.h"
#include "views_fixture.h"

namespace {

// Command ids come back in the low word of WM_COMMAND's wParam, so each has to fit in 16 bits.
constexpr int kOk = 32779;
constexpr int kCancel = 32780;
constexpr int kTwoPanes = 32774;

// Value initialisation zeroes the fields that are not set here. Passing 0 as state leaves out
// TBSTATE_ENABLED, which is how a disabled button is made.
TBBUTTON button(int image, int command, BYTE state = TBSTATE_ENABLED, BYTE style = TBSTYLE_BUTTON) {
  TBBUTTON b{};
  b.iBitmap = image;
  b.idCommand = command;
  b.fsState = state;
  b.fsStyle = style;
  return b;
}

// Each test calls make_toolbar() or creates its own toolbar inside run(); only then is `toolbar`
// set. Later messages to it go through on_device(), so they run in the program that owns the
// window, while taps come from outside with screen coordinates.
class ToolbarTest : public vtest::ViewsFixture {
 protected:
  // A flat toolbar along the top of the host with 23 x 21 buttons:
  // OK (enabled), cancel (disabled), a separator, and a check button.
  void make_toolbar() {
    run([&] {
      toolbar = make(TOOLBARCLASSNAMEW, TBSTYLE_FLAT, {0, 0, 240, 26}, 200);
      // Has to come before TB_ADDBUTTONS, because the toolbar compares this size with its own idea
      // of a button and refuses a mismatch.
      SendMessageW(toolbar, TB_BUTTONSTRUCTSIZE, sizeof(TBBUTTON), 0);
      SendMessageW(toolbar, TB_SETBUTTONSIZE, 0, MAKELPARAM(23, 21));
      // The array order fixes the indexes that centre() takes: 0 OK, 1 cancel, 2 separator, 3
      // check button. The first argument of button() picks the image, so the check button shows
      // image 2 although its index is 3.
      const TBBUTTON buttons[] = {button(0, kOk), button(1, kCancel, 0), button(0, 0, 0, TBSTYLE_SEP),
                                  button(2, kTwoPanes, TBSTATE_ENABLED, TBSTYLE_CHECK)};
      // SendMessageW returns only after the toolbar has handled the message, so a local array is
      // enough. The result is kept for the test body to check once run() is back.
      added = SendMessageW(toolbar, TB_ADDBUTTONS, 4, reinterpret_cast<LPARAM>(buttons)) != 0;
    });
  }
  // The screen centre of button `index`.
  POINT centre(int index) {
    RECT r{};
    on_device([&] {
      SendMessageW(toolbar, TB_GETITEMRECT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&r));
      // A RECT is laid out as two POINTs, hence the count of 2. Mapping to nullptr gives screen
      // coordinates, which is what tap() and the pixel reads expect.
      MapWindowPoints(toolbar, nullptr, reinterpret_cast<POINT*>(&r), 2);
    });
    // Integer division rounds down: a button from 0 to 23 has its centre at 11.
    return POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
  }
  HWND toolbar = nullptr;
  bool added = false;
};

TEST_F(ToolbarTest, ATapOnAnEnabledButtonSendsItsCommandToTheParent) {
  make_toolbar();
  ASSERT_TRUE(added);
  // TB_GETITEMRECT works by index, while the notes carry command ids, so 0 here and kOk below mean
  // the same button.
  const POINT ok = centre(0);
  tap(ok.x, ok.y);
  auto commands = notes_of(WM_COMMAND);
  ASSERT_EQ(commands.size(), 1u);
  EXPECT_EQ(commands[0].from, static_cast<UINT_PTR>(kOk));
  EXPECT_EQ(commands[0].sender, toolbar);

  // Without this the OK command would still be in the list. It is not cleared again, so the two
  // empty checks and the final count of one cover all three taps that follow.
  notes.clear();
  const POINT cancel = centre(1);
  tap(cancel.x, cancel.y);
  EXPECT_TRUE(notes_of(WM_COMMAND).empty()) << "a disabled button sends nothing";
  const POINT sep = centre(2);
  tap(sep.x, sep.y);
  EXPECT_TRUE(notes_of(WM_COMMAND).empty()) << "nor does a separator";

  // TB_ENABLEBUTTON takes the command id, and the low word of lParam is the new state. The button
  // has not moved, so the point measured earlier is still good.
  on_device([&] { SendMessageW(toolbar, TB_ENABLEBUTTON, kCancel, MAKELPARAM(TRUE, 0)); });
  tap(cancel.x, cancel.y);
  ASSERT_EQ(notes_of(WM_COMMAND).size(), 1u) << "enabled again";
  EXPECT_EQ(notes_of(WM_COMMAND)[0].from, static_cast<UINT_PTR>(kCancel));
}

TEST_F(ToolbarTest, ReleasingOutsideTheButtonSendsNothing) {
  make_toolbar();
  const POINT ok = centre(0);
  // Only the press is sent, so the state can be read while the stylus is still down; tap() would
  // release it at once.
  tap_down(ok.x, ok.y);
  bool pressed = false;
  on_device([&] { pressed = SendMessageW(toolbar, TB_ISBUTTONPRESSED, kOk, 0) != 0; });
  EXPECT_TRUE(pressed) << "shown pressed while held";
  // The toolbar is 26 high at the top of the host, so y = 200 is well outside it. x stays the
  // same, which makes leaving downwards the only change.
  drag(ok.x, 200);
  on_device([&] { pressed = SendMessageW(toolbar, TB_ISBUTTONPRESSED, kOk, 0) != 0; });
  EXPECT_FALSE(pressed) << "released look once the stylus leaves";
  tap_up(ok.x, 200);
  EXPECT_TRUE(notes_of(WM_COMMAND).empty());
}

TEST_F(ToolbarTest, CommandsGoToTheWindowSetWithSetParent) {
  make_toolbar();
  HWND other = nullptr;
  // The other window keeps a pointer to this vector, so it has to outlive every WM_COMMAND that
  // window receives.
  std::vector<int> got;
  on_device([&] {
    WNDCLASSW wc{};
    wc.lpszClassName = u"OtherWindow";
    // A window procedure is a plain function pointer, so this lambda cannot capture `got`; it
    // fetches the vector from the window's user data instead.
    wc.lpfnWndProc = [](HWND h, UINT m, WPARAM wp, LPARAM lp) -> LRESULT {
      if (m == WM_COMMAND) {
        auto* sink = reinterpret_cast<std::vector<int>*>(GetWindowLongW(h, GWL_USERDATA));
        // The user data is null until SetWindowLongW runs after creation, so messages sent during
        // creation must not reach through it.
        if (sink) sink->push_back(LOWORD(wp));
        return 0;
      }
      return DefWindowProcW(h, m, wp, lp);
    };
    RegisterClassW(&wc);
    other = CreateWindowExW(0, u"OtherWindow", u"", 0, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    SetWindowLongW(other, GWL_USERDATA, reinterpret_cast<LONG_PTR>(&got));
    // TB_SETPARENT returns the window that was notified before, which is the host that created the
    // toolbar. It redirects notifications only; the toolbar stays where it is, so centre() still
    // finds its buttons.
    EXPECT_EQ(reinterpret_cast<HWND>(SendMessageW(toolbar, TB_SETPARENT, reinterpret_cast<WPARAM>(other), 0)), host);
  });
  const POINT ok = centre(0);
  tap(ok.x, ok.y);
  EXPECT_EQ(got, std::vector<int>{kOk});
  EXPECT_TRUE(notes_of(WM_COMMAND).empty());
}

TEST_F(ToolbarTest, CheckButtons) {
  make_toolbar();
  // Asks the toolbar afresh on each call, so the same lambda shows the state before and after a
  // change.
  auto checked = [&] {
    bool c = false;
    on_device([&] { c = SendMessageW(toolbar, TB_ISBUTTONCHECKED, kTwoPanes, 0) != 0; });
    return c;
  };
  EXPECT_FALSE(checked());
  on_device([&] { EXPECT_TRUE(SendMessageW(toolbar, TB_CHECKBUTTON, kTwoPanes, MAKELPARAM(TRUE, 0))); });
  EXPECT_TRUE(checked());
  const POINT p = centre(3);
  tap(p.x, p.y);
  EXPECT_FALSE(checked()) << "a tap toggles a check button";
  // One command in total: the tap sent it, while checking the button with TB_CHECKBUTTON above
  // sent none.
  ASSERT_EQ(notes_of(WM_COMMAND).size(), 1u);
  on_device([&] {
    EXPECT_FALSE(SendMessageW(toolbar, TB_CHECKBUTTON, 12345, MAKELPARAM(TRUE, 0))) << "no such command";
    EXPECT_EQ(SendMessageW(toolbar, TB_BUTTONCOUNT, 0, 0), 4);
    // Separators count as buttons, so the check button is at index 3 of 4.
    EXPECT_EQ(SendMessageW(toolbar, TB_COMMANDTOINDEX, kTwoPanes, 0), 3);
    // TB_DELETEBUTTON takes an index, not a command id. Removing button 0 shifts the rest down, so
    // the check button goes from 3 to 2.
    EXPECT_TRUE(SendMessageW(toolbar, TB_DELETEBUTTON, 0, 0));
    EXPECT_EQ(SendMessageW(toolbar, TB_COMMANDTOINDEX, kTwoPanes, 0), 2);
  });
}

TEST_F(ToolbarTest, AToolbarSizesItselfToItsParent) {
  RECT top{}, bottom{}, fixed{};
  run([&] {
    auto rect_of = [&](HWND h) {
      RECT r{};
      GetWindowRect(h, &r);
      return r;
    };
    // The rectangle passed here is deliberately unlike the result: without CCS_NORESIZE the
    // toolbar should take the full host width at the top and ignore it.
    HWND t = make(TOOLBARCLASSNAMEW, 0, {10, 100, 50, 110}, 1);
    SendMessageW(t, TB_SETBUTTONSIZE, 0, MAKELPARAM(23, 21));
    SendMessageW(t, TB_AUTOSIZE, 0, 0);
    top = rect_of(t);
    // No button size and no TB_AUTOSIZE are sent to this one, so it shows the sizing done at
    // creation with the default button height, the 22 expected below.
    HWND b = make(TOOLBARCLASSNAMEW, CCS_BOTTOM, {0, 0, 10, 10}, 2);
    bottom = rect_of(b);
    HWND f = make(TOOLBARCLASSNAMEW, CCS_NORESIZE, {10, 100, 50, 110}, 3);
    // Even an explicit request to resize must leave a CCS_NORESIZE toolbar alone.
    SendMessageW(f, TB_AUTOSIZE, 0, 0);
    fixed = rect_of(f);
  });
  EXPECT_EQ(top.left, 0);
  EXPECT_EQ(top.top, 0);
  EXPECT_EQ(top.right, 240);
  // The height is one button row plus the padding above and below it.
  EXPECT_EQ(top.bottom - top.top, 21 + 2 * kp::controls::ToolbarControl::kPadding);
  EXPECT_EQ(bottom.bottom, 320);
  EXPECT_EQ(bottom.bottom - bottom.top, 22 + 2 * kp::controls::ToolbarControl::kPadding);
  EXPECT_EQ(fixed.left, 10) << "CCS_NORESIZE keeps the program's rectangle";
  EXPECT_EQ(fixed.right, 50);
}

TEST_F(ToolbarTest, ButtonsOfAnotherStructureSizeAreRefused) {
  run([&] {
    toolbar = make(TOOLBARCLASSNAMEW, 0, {0, 0, 240, 26}, 200);
    // The refusal rests on 20 differing from sizeof(TBBUTTON) in this build; if the two were equal
    // the button would be accepted.
    SendMessageW(toolbar, TB_BUTTONSTRUCTSIZE, 20, 0);
    const TBBUTTON b = button(0, kOk);
    added = SendMessageW(toolbar, TB_ADDBUTTONS, 1, reinterpret_cast<LPARAM>(&b)) != 0;
  });
  EXPECT_FALSE(added);
}

TEST_F(ToolbarTest, ImagesFromBitmapStripsAndThePressedLook) {
  make_toolbar();
  // Three 16 x 15 images: red, green and blue squares on light grey, which
  // the toolbar treats as transparent.
  std::vector<std::uint32_t> px(48 * 15, 0xFFC0C0C0u);
  // Rows 2 to 12 and columns 3 to 12 of each image are coloured, leaving a grey border. For x =
  // 20, 20 % 16 = 4 is inside the square and 20 < 32 picks green, the second image.
  for (int y = 2; y < 13; ++y)
    for (int x = 0; x < 48; ++x)
      if (x % 16 >= 3 && x % 16 < 13) px[static_cast<std::size_t>(y * 48 + x)] = x < 16 ? 0xFFFF0000u : x < 32 ? 0xFF00FF00u : 0xFF0000FFu;
  // An arbitrary handle: the loader below only compares it and never follows it.
  const auto module = reinterpret_cast<HINSTANCE>(0x10000);
  // A numeric resource name travels as a pointer value, so comparing pointers is right and the
  // name must not be read as text. The lambda holds `px` and `module` by reference, so they have
  // to live as long as it can be called.
  controls().set_bitmap_loader([&](HINSTANCE m, LPCWSTR name) -> HBITMAP {
    return m == module && name == MAKEINTRESOURCEW(135) ? gdi().create_bitmap(48, 15, px.data()) : nullptr;
  });
  // -2 is neither an image index nor the failure value -1, so a message that never ran would show
  // up.
  LRESULT first = -2, missing = -2, from_handle = -2;
  on_device([&] {
    TBADDBITMAP add{module, 135};
    first = SendMessageW(toolbar, TB_ADDBITMAP, 3, reinterpret_cast<LPARAM>(&add));
    TBADDBITMAP none{module, 136};
    missing = SendMessageW(toolbar, TB_ADDBITMAP, 3, reinterpret_cast<LPARAM>(&none));
    HBITMAP own = gdi().create_bitmap(48, 15, px.data());
    // With a null instance the second field is a bitmap handle instead of a resource id.
    TBADDBITMAP handle{nullptr, reinterpret_cast<UINT_PTR>(own)};
    from_handle = SendMessageW(toolbar, TB_ADDBITMAP, 3, reinterpret_cast<LPARAM>(&handle));
    DeleteObject(own);
    // Paints at once, so the pixel reads below see the new images.
    UpdateWindow(toolbar);
  });
  EXPECT_EQ(first, 0);
  EXPECT_EQ(missing, -1);
  // The first strip took indexes 0 to 2 and the failed one added nothing, so the next strip starts
  // at 3.
  EXPECT_EQ(from_handle, 3);
  // Reads the composed screen and converts the pixel to a COLORREF, so it can be compared with
  // RGB().
  auto pixel = [&](POINT p, int dx = 0, int dy = 0) {
    return kp::gdi::colorref_from_pixel(wm().pixel(p.x + dx, p.y + dy));
  };
  const POINT ok = centre(0), cancel = centre(1), panes = centre(3);
  EXPECT_EQ(pixel(ok), RGB(255, 0, 0));
  EXPECT_EQ(pixel(panes), RGB(0, 0, 255));
  // The square is 11 rows high, so it reaches 5 rows above its middle; 6 above lands on the grey
  // border that is drawn as transparent.
  EXPECT_EQ(pixel(ok, 0, -6), RGB(192, 192, 192)) << "the grey of the image is the button face";
  EXPECT_NE(pixel(cancel), RGB(0, 255, 0)) << "a disabled button's image is washed out";

  RECT r{};
  on_device([&] {
    SendMessageW(toolbar, TB_GETITEMRECT, 0, reinterpret_cast<LPARAM>(&r));
    MapWindowPoints(toolbar, nullptr, reinterpret_cast<POINT*>(&r), 2);
  });
  EXPECT_EQ(r.right - r.left, 23);
  EXPECT_EQ(r.bottom - r.top, 21);
  // The top left pixel belongs to the frame, so it tells a flat button from a pressed one whatever
  // the image shows.
  const COLORREF flat_corner = kp::gdi::colorref_from_pixel(wm().pixel(r.left, r.top));
  tap_down(ok.x, ok.y);
  const COLORREF pressed_corner = kp::gdi::colorref_from_pixel(wm().pixel(r.left, r.top));
  EXPECT_EQ(flat_corner, RGB(192, 192, 192)) << "a flat button has no frame at rest";
  EXPECT_EQ(pressed_corner, RGB(128, 128, 128)) << "pressed: sunken";
  EXPECT_EQ(pixel(ok, 1, 1), RGB(255, 0, 0)) << "the image moves with the press";
  tap_up(ok.x, ok.y);
  EXPECT_EQ(kp::gdi::colorref_from_pixel(wm().pixel(r.left, r.top)), RGB(192, 192, 192));
}

}  // namespace
