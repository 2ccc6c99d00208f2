// The flat image button on the simulated device: attached to a dialog's
// push button, drawn by itself, lit while the pointer is over it.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <vector>

#include "ce/afx/c_dialog.h"
#include "ce/dialogs.h"
#include "ce/gdi.h"
#include "device_fixture.h"
#include "common/image_button.h"

using namespace std::chrono_literals;

namespace {

constexpr int kDefault = 100, kPlain = 101;
constexpr COLORREF kRed = RGB(200, 0, 0), kBlue = RGB(0, 0, 200), kGreen = RGB(0, 160, 0);

// Dialog units become pixels times 3 / 2 here: the default button at 10, 10 with 60 x 40 units
// covers x 15 to 104 and y 15 to 74 on the screen. middle() and the pixel scan of the engraving
// test depend on these numbers, so move them together.
const kp::res::DialogItem kItems[] = {
    {kDefault, WC_BUTTON, u"", 10, 10, 60, 40, WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON},
    {kPlain, WC_BUTTON, u"Plain", 80, 10, 60, 40, WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON},
};
const kp::res::Dialog kDialogs[] = {{1, nullptr, u"System", 8, WS_POPUP | WS_VISIBLE, 0, 0, 0, 160, 100, kItems}};
constexpr int kGreenIcon = 120, kBlueIcon = 121;
// Opaque ARGB pixels with red in the high colour byte, while a COLORREF has it in the low one:
// 0xFF00A000 is kGreen (160 is 0xA0), and 0xFF0000C8 below is kBlue (200 is 0xC8).
const std::array<std::uint32_t, 64> kGreenPixels = [] {
  std::array<std::uint32_t, 64> p{};
  p.fill(0xFF00A000u);
  return p;
}();
const std::array<std::uint32_t, 64> kBluePixels = [] {
  std::array<std::uint32_t, 64> p{};
  p.fill(0xFF0000C8u);
  return p;
}();
const kp::res::Image kGreenImages[] = {kp::res::argb_image(8, 8, kGreenPixels.data())};
const kp::res::Image kBlueImages[] = {kp::res::argb_image(8, 8, kBluePixels.data())};
const kp::res::Icon kIcons[] = {{kGreenIcon, kGreenImages}, {kBlueIcon, kBlueImages}};
const kp::res::ResourceTable kResources{.dialogs = kDialogs, .icons = kIcons};

// An 8 x 8 icon of one colour, owned by the caller until a button takes it. CreateIconIndirect
// copies the bitmap, so the colour bitmap has to be deleted here or it would leak.
HICON SolidIcon(std::uint32_t argb) {
  std::vector<std::uint32_t> pixels(8 * 8, argb);
  ICONINFO info{TRUE, 0, 0, nullptr, CreateBitmap(8, 8, 1, 32, pixels.data())};
  HICON icon = CreateIconIndirect(&info);
  DeleteObject(info.hbmColor);
  return icon;
}

class ImageButtonTest : public ktest::KestrumDeviceFixture {
 protected:
  // Set just before `prepare` runs and null again once the message loop has ended, so tests may
  // use it only between show() and end().
  CImageButton* button = nullptr;  // lives on the program's stack
  HWND dialog = nullptr;
  // Runs in the program once the button is attached and before the message loop starts, so its
  // settings are in place for the first paint the loop dispatches. Assign it before show().
  std::function<void(CImageButton&)> prepare = [](CImageButton&) {};
  static constexpr UINT kRunInProgram = WM_APP + 1;
  std::function<void()> inProgram;

  // A program showing the dialog (of the framework, which hands its
  // buttons their drawing) with its default button attached.
  void show() {
    add_program(u"buttons", [this](const std::u16string&) {
      // Has to come before Create, which looks up template 1 in these resources; LoadIcons later
      // finds its icon ids there too.
      RegisterModuleResources(GetModuleHandleW(nullptr), &kResources);
      CDialog page(1u);
      page.m_bFullScreen = FALSE;
      page.Create(1u);
      dialog = page.m_hWnd;
      // A local of the program: its destructor runs when the program returns, so what the button
      // releases at its end can be checked only after end().
      CImageButton attached;
      button = &attached;
      attached.SubclassDlgItem(kDefault, &page);
      prepare(attached);
      MSG m{};
      while (GetMessageW(&m, nullptr, 0, 0) > 0) {
        // Taken out before dispatch, so the dialog never sees this message and the function runs
        // with no other message half handled.
        if (m.message == kRunInProgram) {
          inProgram();
          continue;
        }
        DispatchMessageW(&m);
      }
      // The window goes while the button object attached to its control still exists; the object
      // itself is destroyed at the return.
      page.DestroyWindow();
      button = nullptr;
      return 0;
    });
    started_ = start(u"\\Windows\\buttons.exe").process;
    idle();
  }
  void end() {
    // GetMessageW returns 0 for WM_QUIT, which ends the loop above and lets the program clean up
    // and return.
    outside([&] { device().user().post(dialog, WM_QUIT, 0, 0); });
    idle();
    ASSERT_TRUE(started_->ended());
  }
  // Runs `fn` in the button's program, between two of its messages.
  void in_program(std::function<void()> fn) {
    // Kept in a member because the posted message carries no function. idle() returns after it has
    // run, so `fn` may capture the caller's locals by reference.
    inProgram = std::move(fn);
    outside([&] { device().user().post(dialog, kRunInProgram, 0, 0); });
    idle();
  }
  // Runs `fn` in the separate probe process, while the button's own program waits in its loop, and
  // hands back the result. The result type must be default-constructible, so a void `fn` does not
  // fit.
  template <class Fn>
  auto on_device(Fn fn) {
    decltype(fn()) r{};
    run_on_device([&] { r = fn(); });
    return r;
  }
  COLORREF pixel(int x, int y) {
    std::uint32_t p = 0;
    outside([&] { p = device().user().pixel(x, y); });
    // The screen gives 0xRRGGBB and a COLORREF is 0xBBGGRR, so the channels are taken apart and
    // put together anew: 0x0000C8 becomes RGB(0, 0, 200), which equals kBlue.
    return RGB(p >> 16 & 0xFF, p >> 8 & 0xFF, p & 0xFF);
  }
  // The button's middle, in pixels of the screen (the dialog is at 0, 0).
  POINT middle() { return {15 + 45, 15 + 30}; }

 private:
  std::shared_ptr<kp::kernel::Process> started_;
};

TEST_F(ImageButtonTest, OutOfRangeSettingsAreRefusedAndChangeNothing) {
  show();
  // Each accepted call, which returns 0, puts a known value in place first, so that the refused
  // call after it has something to leave unchanged.
  EXPECT_EQ(on_device([&] { return button->SetIconPlacement(1, TRUE); }), 0);
  EXPECT_EQ(on_device([&] { return button->SetIconPlacement(3, TRUE); }), 4);
  EXPECT_EQ(button->IconPlacement(), 1);
  EXPECT_EQ(on_device([&] { return button->SetStateColour(2, kRed, TRUE); }), 0);
  EXPECT_EQ(on_device([&] { return button->SetStateColour(6, kBlue, TRUE); }), 3);
  EXPECT_EQ(button->StateColour(2), kRed);
  end();
}

TEST_F(ImageButtonTest, TheAttachedButtonDrawsItselfAndKeepsBeingTheDefault) {
  show();
  const HWND attached = button->m_hWnd;
  EXPECT_TRUE(button->IsDefault());
  // The owner-draw type and the default push button type share the same style bits, so the window
  // style cannot hold both. Being the default therefore has to show through IsDefault() and the
  // WM_GETDLGCODE answer instead.
  EXPECT_EQ(on_device([&] { return GetWindowLongW(attached, GWL_STYLE); }) & BS_TYPEMASK,
            static_cast<LONG_PTR>(BS_OWNERDRAW));
  EXPECT_TRUE(on_device([&] { return SendMessageW(attached, WM_GETDLGCODE, 0, 0); }) & DLGC_DEFPUSHBUTTON);
  // This message takes the default role away. It must clear that role without putting
  // BS_PUSHBUTTON into the style, or the button would stop drawing itself.
  run_on_device([&] { SendMessageW(attached, BM_SETSTYLE, BS_PUSHBUTTON, TRUE); });
  EXPECT_FALSE(button->IsDefault());
  EXPECT_EQ(on_device([&] { return GetWindowLongW(attached, GWL_STYLE); }) & BS_TYPEMASK,
            static_cast<LONG_PTR>(BS_OWNERDRAW));
  EXPECT_TRUE(on_device([&] { return SendMessageW(attached, WM_GETDLGCODE, 0, 0); }) & DLGC_UNDEFPUSHBUTTON);
  end();
}

TEST_F(ImageButtonTest, TheButtonOwnsItsIconAndDestroysItOnceWhenReplacedOrGone) {
  HICON first = nullptr, second = nullptr;
  prepare = [&](CImageButton& b) {
    // Both icons exist before either is assigned, so the second cannot receive the handle value of
    // the first and blur the checks below.
    first = SolidIcon(0xFF00A000u);
    second = SolidIcon(0xFF0000A0u);
    b.AssignIcons(first, 8, 8);
    b.AssignIcons(second, 8, 8);
  };
  show();
  // DestroyIcon fails for a handle that is already destroyed, so FALSE shows that the button has
  // let the icon go.
  EXPECT_FALSE(on_device([&] { return DestroyIcon(first); })) << "destroyed when replaced";
  end();
  EXPECT_FALSE(on_device([&] { return DestroyIcon(second); })) << "destroyed with the button";
}

TEST_F(ImageButtonTest, IconIdZeroLeavesTheButtonWithoutAnIcon) {
  HICON held = nullptr;
  prepare = [&](CImageButton& b) {
    held = SolidIcon(0xFF00A000u);
    b.AssignIcons(held, 8, 8);
    // Both faces get one colour, so the expected pixel is the same whether or not the button has
    // the focus.
    b.SetStateColour(CImageButton::kNormalFace, kRed, TRUE);
    b.SetStateColour(CImageButton::kFocusFace, kRed, TRUE);
  };
  show();
  const POINT m = middle();
  ASSERT_EQ(pixel(m.x, m.y), kGreen);
  EXPECT_EQ(on_device([&] { return button->LoadIcons(0, 32, 32); }), 0);
  idle();
  EXPECT_EQ(button->Icon(), nullptr);
  EXPECT_EQ(pixel(m.x, m.y), kRed);
  EXPECT_FALSE(on_device([&] { return DestroyIcon(held); })) << "the button let go of it";
  end();
}

TEST_F(ImageButtonTest, LoadingTheIconItShowsAgainChangesAndRepaintsNothing) {
  show();
  const HWND attached = button->m_hWnd;
  const POINT m = middle();
  // Whether the call left the button waiting for a paint, and its icon then.
  auto load = [&](auto call) {
    std::pair<bool, HICON> r;
    in_program([&] {
      call();
      // Asked before the loop continues: the WM_PAINT dispatched next would empty the update
      // region, and the answer would then be FALSE in each case.
      r = {GetUpdateRect(attached, nullptr, FALSE) != FALSE, button->Icon()};
    });
    return r;
  };
  const auto [firstPaints, green] = load([&] { button->LoadIcons(kGreenIcon, 8, 8); });
  EXPECT_TRUE(firstPaints);
  ASSERT_NE(green, nullptr);
  EXPECT_EQ(pixel(m.x, m.y), kGreen);
  EXPECT_EQ(load([&] { button->LoadIcons(kGreenIcon, 8, 8); }), std::pair(false, green));

  struct Case {
    const char* name;
    std::function<void()> before;
    int id, size;
  };
  // The order matters, as each case starts from the icon the one before left. The last asks for
  // the id and size just loaded, yet must load again because an assigned icon came between. At
  // size 16 the room starts at 52, 37, so the pixel checked is 54, 39; a centred 8 x 8 picture
  // would start at 56, 41 and miss it.
  const Case cases[] = {
      {"another resource", [] {}, kBlueIcon, 8},
      {"another size", [] {}, kBlueIcon, 16},
      {"after an icon given", [&] { button->AssignIcons(SolidIcon(0xFFC80000u), 8, 8); }, kBlueIcon, 16},
  };
  HICON last = green;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    in_program(c.before);
    const auto [repaints, icon] = load([&] { button->LoadIcons(c.id, c.size, c.size); });
    EXPECT_TRUE(repaints);
    EXPECT_NE(icon, last);
    // The picture keeps its own size in the room placed for the asked one.
    EXPECT_EQ(pixel(m.x - c.size / 2 + 2, m.y - c.size / 2 + 2), kBlue);
    last = icon;
  }
  end();
}

TEST_F(ImageButtonTest, ThePointerLightsTheFaceUntilItLeaves) {
  prepare = [](CImageButton& b) {
    b.SetStateColour(CImageButton::kNormalFace, kRed, TRUE);
    b.SetStateColour(CImageButton::kFocusFace, kRed, TRUE);
    b.SetStateColour(CImageButton::kHoverFace, kBlue, TRUE);
  };
  show();
  const POINT m = middle();
  EXPECT_EQ(pixel(m.x, m.y), kRed);
  // This move reaches the button as pointer input and lights it, whereas set_cursor below changes
  // the position alone.
  outside([&] { device().user().stylus_move(m.x, m.y); });
  idle();
  EXPECT_TRUE(button->Hovered());
  EXPECT_EQ(pixel(m.x, m.y), kBlue);
  // Off the button without a move reaching it: the 50 ms check ends it.
  outside([&] { device().user().input().set_cursor({200, 140}); });
  // Just over one 50 ms period, so the check has run once by then.
  advance(60ms);
  EXPECT_FALSE(button->Hovered());
  EXPECT_EQ(pixel(m.x, m.y), kRed);
  end();
}

TEST_F(ImageButtonTest, AnIconWithoutCaptionIsCentred) {
  prepare = [](CImageButton& b) {
    b.SetStateColour(CImageButton::kNormalFace, kRed, TRUE);
    b.SetStateColour(CImageButton::kFocusFace, kRed, TRUE);
    b.AssignIcons(SolidIcon(0xFF00A000u), 8, 8);
  };
  show();
  const POINT m = middle();  // the button is 90 x 60 pixels
  EXPECT_EQ(pixel(m.x, m.y), kGreen);
  // The centred icon covers x 56 to 63, so x 54 already shows the face.
  EXPECT_EQ(pixel(m.x - 6, m.y), kRed);
  end();
}

// A disabled button has no border and an engraved caption: a highlight
// copy one pixel down and right under a shadow-coloured one.
TEST_F(ImageButtonTest, ADisabledButtonShowsItsCaptionEngraved) {
  prepare = [](CImageButton& b) {
    // With one colour for all three faces, a change between the two scans can come only from the
    // caption or the border.
    for (int face : {CImageButton::kNormalFace, CImageButton::kFocusFace, CImageButton::kHoverFace})
      b.SetStateColour(face, kRed, TRUE);
    b.SetStateColour(CImageButton::kNormalCaption, kBlue, TRUE);
    b.SetWindowText(u"WWWW");
  };
  show();
  auto colours_in_button = [&] {
    std::vector<COLORREF> seen;
    // Starts one pixel inside the button on each side, which keeps the border's outermost line out
    // of the colours collected.
    for (int y = 16; y < 74; ++y)
      for (int x = 16; x < 104; ++x) seen.push_back(pixel(x, y));
    return seen;
  };
  // Smoothed text covers few pixels fully: a pixel within a quarter of the
  // range of each channel counts as the colour.
  auto has = [](const std::vector<COLORREF>& seen, COLORREF c) {
    auto close = [](int a, int b) { return std::abs(a - b) < 64; };
    return std::any_of(seen.begin(), seen.end(), [&](COLORREF p) {
      return close(GetRValue(p), GetRValue(c)) && close(GetGValue(p), GetGValue(c)) && close(GetBValue(p), GetBValue(c));
    });
  };
  COLORREF shadow = 0;
  run_on_device([&] { shadow = GetSysColor(COLOR_BTNSHADOW); });
  // The highlight copy shows where the shadow copy leaves it uncovered,
  // smoothed into the face: lighter than the shadow there.
  auto lit = [shadow](COLORREF c) { return GetGValue(c) > GetGValue(shadow) + 40; };
  // Has to be collected before EnableWindow below; run_on_device returns only when the device is
  // idle, so the second scan sees the repainted button.
  auto enabled = colours_in_button();
  EXPECT_TRUE(has(enabled, kBlue)) << "the caption in its colour";
  EXPECT_FALSE(has(enabled, shadow));
  const HWND attached = button->m_hWnd;
  run_on_device([&] { EnableWindow(attached, FALSE); });
  auto disabled = colours_in_button();
  EXPECT_FALSE(has(disabled, kBlue));
  EXPECT_TRUE(has(disabled, shadow));
  EXPECT_TRUE(std::any_of(disabled.begin(), disabled.end(), lit));
  // The red face and the blue caption both have a green channel of 0, so no blend of them can pass
  // as lit.
  EXPECT_FALSE(std::any_of(enabled.begin(), enabled.end(), lit));
  EXPECT_EQ(pixel(15, 15), kRed) << "no border";
  end();
}

}  // namespace
