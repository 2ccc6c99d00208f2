/*
 * Builds icons from ARGB pixels or from a colour and a mask bitmap, draws them on a white 80 x 80
 * surface and checks which pixels changed. An icon can hold images of several sizes: create_icon
 * gives it the first, add_icon_image adds more, and the size asked for in DrawIconEx decides which
 * is used. An icon stays usable until DestroyIcon, after which its handle fails.
 */
#include <vector>

#include "gdi_fixture.h"

namespace {

constexpr COLORREF kWhite = RGB(255, 255, 255);

// Gives size rows of size pixels in one block, ready to pass as an image through data(). The
// product is worked out as int before the cast, which is ample for the sizes of 4 to 32 used here.
std::vector<std::uint32_t> square(int size, std::uint32_t argb) {
  return std::vector<std::uint32_t>(static_cast<std::size_t>(size * size), argb);
}

class IconTest : public ktest::GdiFixture {
 protected:
  void SetUp() override {
    GdiFixture::SetUp();
    dc_ = window_dc(80, 80);
  }
  HDC dc_ = nullptr;
};

TEST_F(IconTest, TransparentPixelsLeaveTheBackground) {
  // 4 x 4: an opaque red column on the left, the rest transparent.
  std::vector<std::uint32_t> px(16, 0);
  // Index y * 4 is the first pixel of each row: 0, 4, 8 and 12.
  for (int y = 0; y < 4; ++y) px[static_cast<std::size_t>(y * 4)] = 0xFFFF0000u;
  outside([&] {
    HICON icon = gdi().create_icon(4, 4, px.data());
    ASSERT_NE(icon, nullptr);
    EXPECT_TRUE(DrawIconEx(dc_, 10, 10, icon, 4, 4, 0, nullptr, DI_NORMAL));
    EXPECT_TRUE(DestroyIcon(icon));
    EXPECT_FALSE(DestroyIcon(icon)) << "destroyed once only";
    EXPECT_FALSE(DrawIconEx(dc_, 0, 0, icon, 4, 4, 0, nullptr, DI_NORMAL));
  });
  EXPECT_EQ(at(10, 10), RGB(255, 0, 0));
  EXPECT_EQ(at(10, 13), RGB(255, 0, 0));
  // Column 11 is inside the icon but transparent; column 9 is outside it.
  EXPECT_EQ(at(11, 10), kWhite);
  EXPECT_EQ(at(9, 10), kWhite);
}

TEST_F(IconTest, DrawIconExPicksTheNearestImageAndScalesIt) {
  const auto red16 = square(16, 0xFFFF0000u);
  const auto blue32 = square(32, 0xFF0000FFu);
  HICON icon = nullptr;
  outside([&] {
    icon = gdi().create_icon(16, 16, red16.data());
    // The two images differ in colour as well as in size, so a pixel's colour tells which one was
    // drawn.
    ASSERT_TRUE(gdi().add_icon_image(icon, 32, 32, blue32.data()));
    DrawIconEx(dc_, 0, 0, icon, 16, 16, 0, nullptr, DI_NORMAL);    // the 16 image
    // 30 is 14 away from 16 but 2 away from 32. Scaled, the image covers columns 20 to 49, which
    // leaves 50 white.
    DrawIconEx(dc_, 20, 0, icon, 30, 30, 0, nullptr, DI_NORMAL);   // nearest: 32, scaled down
    DrawIconEx(dc_, 0, 40, icon, 0, 0, 0, nullptr, DI_NORMAL);     // natural size: the first image
    DrawIcon(dc_, 40, 40, icon);                                   // the system size, 32
  });
  EXPECT_EQ(at(15, 15), RGB(255, 0, 0));
  EXPECT_EQ(at(16, 15), kWhite);
  EXPECT_EQ(at(20, 0), RGB(0, 0, 255));
  EXPECT_EQ(at(49, 29), RGB(0, 0, 255));
  EXPECT_EQ(at(50, 29), kWhite) << "scaled to 30, not drawn at 32";
  EXPECT_EQ(at(15, 55), RGB(255, 0, 0));
  EXPECT_EQ(at(16, 55), kWhite);
  EXPECT_EQ(at(71, 71), RGB(0, 0, 255));
  EXPECT_EQ(at(72, 71), kWhite);
}

TEST_F(IconTest, IconFromColourAndMaskBitmapsAndBackAgain) {
  outside([&] {
    // Colour: all green, no alpha of its own. Mask: white (transparent) on the right half.
    const std::uint8_t green[] = {0, 255, 0, 0, 0, 255, 0, 0};
    const std::uint8_t mask[] = {0b01000000, 0};
    // The mask comes before the colour bitmap. Its bits 0 and 1 make column 0 opaque and column 1
    // transparent.
    ICONINFO ii{TRUE, 0, 0, CreateBitmap(2, 1, 1, 1, mask), CreateBitmap(2, 1, 1, 32, green)};
    HICON icon = CreateIconIndirect(&ii);
    ASSERT_NE(icon, nullptr);
    // The icon has its own copy of the pixels, so both bitmaps can go before it is drawn.
    DeleteObject(ii.hbmMask);
    DeleteObject(ii.hbmColor);
    DrawIconEx(dc_, 0, 0, icon, 2, 1, 0, nullptr, DI_NORMAL);

    ICONINFO back{};
    // GetIconInfo creates new bitmaps that belong to the caller, hence the two deletions further
    // down.
    ASSERT_TRUE(GetIconInfo(icon, &back));
    BITMAP info{};
    GetObjectW(back.hbmColor, sizeof(info), &info);
    EXPECT_EQ(info.bmWidth, 2);
    HDC mem = CreateCompatibleDC(dc_);
    HGDIOBJ old = SelectObject(mem, back.hbmMask);
    // The mask comes back in the sense it went in: black where the icon is opaque, white where it
    // is transparent.
    EXPECT_EQ(GetPixel(mem, 0, 0), RGB(0, 0, 0));
    EXPECT_EQ(GetPixel(mem, 1, 0), kWhite);
    SelectObject(mem, old);
    DeleteDC(mem);
    DeleteObject(back.hbmMask);
    DeleteObject(back.hbmColor);
    DestroyIcon(icon);
    EXPECT_EQ(CreateIconIndirect(nullptr), nullptr);
  });
  EXPECT_EQ(at(0, 0), RGB(0, 255, 0));
  EXPECT_EQ(at(1, 0), kWhite);
}

TEST_F(IconTest, BadSizesAndPixelsGiveNoIcon) {
  // Valid pixels for a 4 x 4 icon, so that each refusal is due to the size, the null pointer or
  // the null icon.
  const auto px = square(4, 0xFF000000u);
  outside([&] {
    EXPECT_EQ(gdi().create_icon(0, 4, px.data()), nullptr);
    EXPECT_EQ(gdi().create_icon(-4, 4, px.data()), nullptr);
    EXPECT_EQ(gdi().create_icon(4, 4, nullptr), nullptr);
    EXPECT_FALSE(gdi().add_icon_image(nullptr, 4, 4, px.data()));
    EXPECT_EQ(gdi().create_bitmap(0, 0, px.data()), nullptr);
  });
}

}  // namespace
