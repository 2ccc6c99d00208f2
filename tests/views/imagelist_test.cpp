// Image lists: adding and replacing, strips and masks, drawing, the shell's
// system lists and the lists a process leaves behind.
#include <gtest/gtest.h>

#include "views_fixture.h"

namespace {

// Exercises image lists by drawing them on a small surface and reading single pixels back. Colours
// go in as 0xAARRGGBB pixels and are compared as COLORREF values. Work on handles and device
// contexts is done inside outside(), and the pixels are checked after it, so a test spreads its
// drawings over different places on the one surface. Samples are taken at points that tell the
// image from its background or a small image from a large one.
constexpr std::uint32_t kRed = 0xFFFF0000u;
constexpr std::uint32_t kGreen = 0xFF00FF00u;
constexpr std::uint32_t kBlue = 0xFF0000FFu;

class ImageListTest : public vtest::ViewsFixture {
 protected:
  // The base SetUp has to come first, since gdi() and outside() belong to the fixture it prepares.
  void SetUp() override {
    ViewsFixture::SetUp();
    surface_ = std::make_shared<kp::gdi::Surface>(100, 60);
    outside([&] { dc_ = gdi().create_dc(surface_, POINT{0, 0}, RECT{0, 0, 100, 60}); });
  }
  // Turns a stored pixel into a COLORREF, so it can be compared with RGB(). The point must lie
  // within the 100 x 60 surface.
  COLORREF at(int x, int y) const { return kp::gdi::colorref_from_pixel(surface_->pixel(x, y)); }
  HICON icon(int size, std::uint32_t argb) { return vtest::solid_icon(gdi(), size, argb); }
  // A bitmap of `n` side-by-side squares of `size`, one colour each.
  HBITMAP strip(int size, const std::vector<std::uint32_t>& colours) {
    const int n = static_cast<int>(colours.size());
    // Rows are size * n pixels wide. With three squares of 16, the pixel (20, 3) is at 3 * 48 + 20
    // = 164 and takes colour 20 / 16 = 1, the second one.
    std::vector<std::uint32_t> px(static_cast<std::size_t>(size * size * n));
    for (int y = 0; y < size; ++y)
      for (int x = 0; x < size * n; ++x) px[static_cast<std::size_t>(y * size * n + x)] = colours[static_cast<std::size_t>(x / size)];
    return gdi().create_bitmap(size * n, size, px.data());
  }
  // Shared with the device context, so the test can still read the pixels after drawing.
  std::shared_ptr<kp::gdi::Surface> surface_;
  HDC dc_ = nullptr;
};

TEST_F(ImageListTest, AddReplaceAndCount) {
  outside([&] {
    HIMAGELIST l = ImageList_Create(16, 16, ILC_COLOR | ILC_MASK, 4, 4);
    ASSERT_NE(l, nullptr);
    HICON red = icon(16, kRed), green = icon(32, kGreen), blue = icon(16, kBlue);
    EXPECT_EQ(ImageList_AddIcon(l, red), 0);
    EXPECT_EQ(ImageList_AddIcon(l, green), 1) << "a bigger icon is scaled to the list's size";
    EXPECT_EQ(ImageList_ReplaceIcon(l, -1, red), 2) << "-1 adds";
    // Replacing returns the index it was given and leaves the count alone, so the list now holds
    // red, blue, red.
    EXPECT_EQ(ImageList_ReplaceIcon(l, 1, blue), 1);
    EXPECT_EQ(ImageList_ReplaceIcon(l, 3, blue), -1) << "no image 3 to replace";
    EXPECT_EQ(ImageList_ReplaceIcon(l, 0, nullptr), -1);
    EXPECT_EQ(ImageList_GetImageCount(l), 3);
    int cx = 0, cy = 0;
    EXPECT_TRUE(ImageList_GetIconSize(l, &cx, &cy));
    EXPECT_EQ(cx, 16);
    EXPECT_EQ(cy, 16);

    // Drawn before the removals below, while indexes 0 and 1 still mean red and blue.
    EXPECT_TRUE(ImageList_Draw(l, 1, dc_, 0, 0, ILD_NORMAL));
    EXPECT_TRUE(ImageList_Draw(l, 0, dc_, 20, 0, ILD_NORMAL));
    EXPECT_FALSE(ImageList_Draw(l, 3, dc_, 40, 0, ILD_NORMAL));

    EXPECT_TRUE(ImageList_Remove(l, 0));
    EXPECT_EQ(ImageList_GetImageCount(l), 2);
    EXPECT_FALSE(ImageList_Remove(l, 5));
    EXPECT_TRUE(ImageList_RemoveAll(l));
    EXPECT_EQ(ImageList_GetImageCount(l), 0);

    EXPECT_TRUE(ImageList_Destroy(l));
    EXPECT_FALSE(ImageList_Destroy(l)) << "destroyed once only";
    EXPECT_EQ(ImageList_GetImageCount(l), 0);
    EXPECT_EQ(ImageList_AddIcon(l, red), -1) << "a stale handle takes nothing";
    // A list needs a real image size; a width of 0 gives no list.
    EXPECT_EQ(ImageList_Create(0, 16, ILC_COLOR, 1, 1), nullptr);
    for (HICON i : {red, green, blue}) DestroyIcon(i);
  });
  // Samples the middle of each 16 x 16 place: 0 + 8, 20 + 8 and 40 + 8. An untouched surface is
  // white.
  EXPECT_EQ(at(8, 8), RGB(0, 0, 255)) << "the replaced image";
  EXPECT_EQ(at(28, 8), RGB(255, 0, 0));
  EXPECT_EQ(at(48, 8), RGB(255, 255, 255)) << "nothing drawn for a bad index";
}

TEST_F(ImageListTest, StripsAreCutAndMaskedColoursTurnTransparent) {
  outside([&] {
    HIMAGELIST l = ImageList_Create(16, 16, ILC_COLOR | ILC_MASK, 3, 1);
    HBITMAP three = strip(16, {kRed, 0xFFFF00FFu, kBlue});
    // The 48 pixel wide strip is cut into three images, and the index of the first is returned.
    // Pixels of the mask colour become transparent.
    EXPECT_EQ(ImageList_AddMasked(l, three, RGB(255, 0, 255)), 0);
    EXPECT_EQ(ImageList_GetImageCount(l), 3);
    // The same strip again without a mask becomes images 3 to 5, so image 4 is the magenta square
    // that stays opaque.
    EXPECT_EQ(ImageList_Add(l, three, nullptr), 3) << "indexes continue";
    EXPECT_EQ(ImageList_GetImageCount(l), 6);
    EXPECT_EQ(ImageList_Add(l, reinterpret_cast<HBITMAP>(0x5), nullptr), -1);
    // A black background under the images shows what is transparent.
    RECT r{0, 0, 100, 60};
    FillRect(dc_, &r, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
    ImageList_Draw(l, 1, dc_, 0, 0, ILD_TRANSPARENT);   // the magenta one, masked out
    ImageList_Draw(l, 4, dc_, 20, 0, ILD_TRANSPARENT);  // the same colour, added without a mask colour
    ImageList_Draw(l, 2, dc_, 40, 0, ILD_TRANSPARENT);
    DeleteObject(three);
  });
  EXPECT_EQ(at(8, 8), RGB(0, 0, 0));
  EXPECT_EQ(at(28, 8), RGB(255, 0, 255));
  EXPECT_EQ(at(48, 8), RGB(0, 0, 255));
}

TEST_F(ImageListTest, DrawingStyles) {
  // Half of the icon is transparent.
  std::vector<std::uint32_t> half(16 * 16, 0);
  // Columns 0 to 7 are red and 8 to 15 stay 0, fully transparent. The checks below sample 2 and 12
  // pixels into an image to hit one half each.
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 8; ++x) half[static_cast<std::size_t>(y * 16 + x)] = kRed;
  outside([&] {
    HICON h = gdi().create_icon(16, 16, half.data());
    HIMAGELIST masked = ImageList_Create(16, 16, ILC_COLOR | ILC_MASK, 1, 1);
    HIMAGELIST plain = ImageList_Create(16, 16, ILC_COLOR, 1, 1);
    ImageList_AddIcon(masked, h);
    ImageList_AddIcon(plain, h);
    RECT r{0, 0, 100, 60};
    FillRect(dc_, &r, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
    ImageList_Draw(masked, 0, dc_, 0, 0, ILD_TRANSPARENT);
    ImageList_Draw(plain, 0, dc_, 20, 0, ILD_TRANSPARENT);
    ImageList_Draw(masked, 0, dc_, 40, 0, ILD_SELECTED);
    // Returns the earlier background, CLR_NONE. It is set after the first three drawings, so that
    // they show the list without a background colour.
    EXPECT_EQ(ImageList_SetBkColor(masked, RGB(0, 255, 0)), CLR_NONE);
    ImageList_Draw(masked, 0, dc_, 60, 0, ILD_NORMAL);
    // Doubled to 32 x 32 at (0, 20), so the red half ends at x = 15: a sample at 14 is red and one
    // at 17 is transparent. Black there also shows that ILD_TRANSPARENT leaves out the green
    // background.
    ImageList_DrawEx(masked, 0, dc_, 0, 20, 32, 32, CLR_NONE, CLR_NONE, ILD_TRANSPARENT);
    DestroyIcon(h);
  });
  EXPECT_EQ(at(2, 2), RGB(255, 0, 0));
  EXPECT_EQ(at(12, 2), RGB(0, 0, 0)) << "a masked list keeps the transparency";
  EXPECT_EQ(at(32, 2), RGB(255, 255, 255)) << "a list without a mask has none: the window colour shows";
  const COLORREF blended = at(42, 2);
  EXPECT_NE(blended, RGB(255, 0, 0)) << "selected images are blended with the highlight";
  // Pure red has no blue, so any blue here was added by the blending.
  EXPECT_GT(GetBValue(blended), 0);
  EXPECT_EQ(at(52, 2), RGB(0, 0, 0)) << "blending keeps the transparent part";
  EXPECT_EQ(at(72, 2), RGB(0, 255, 0)) << "ILD_NORMAL fills the background colour";
  EXPECT_EQ(at(14, 50), RGB(255, 0, 0)) << "drawn at 32 x 32";
  EXPECT_EQ(at(17, 50), RGB(0, 0, 0));
}

TEST_F(ImageListTest, TheSystemListsSurviveTheirUsers) {
  auto& system = controls().system_images();
  int index = -1, again = -1, count = 0;
  BOOL destroyed = TRUE;
  outside([&] {
    HICON document = icon(32, kBlue);
    // Keys ignore case: .TXT and .txt share one entry, and .Txt finds it later.
    index = system.index_for(u".TXT", *gdi().icon(document));
    again = system.index_for(u".txt", *gdi().icon(document));
    DestroyIcon(document);
    // The shell's lists belong to the system, so a program's attempt to destroy one is refused and
    // the count stays as it was.
    destroyed = ImageList_Destroy(system.small());
    count = ImageList_GetImageCount(system.small());
    int cx = 0, cy = 0;
    ImageList_GetIconSize(system.small(), &cx, &cy);
    EXPECT_EQ(cx, 16);
    ImageList_GetIconSize(system.large(), &cx, &cy);
    EXPECT_EQ(cx, 32);
    // An index of -1 asks to remove all the images.
    EXPECT_FALSE(ImageList_Remove(system.small(), -1)) << "nor emptied";
    ImageList_Draw(system.small(), index, dc_, 0, 0, ILD_NORMAL);
  });
  EXPECT_EQ(index, again) << "one icon per key";
  EXPECT_FALSE(destroyed);
  EXPECT_EQ(count, system.count());
  EXPECT_EQ(at(8, 8), RGB(0, 0, 255)) << "the list still draws after the attempt";
  EXPECT_EQ(system.find(u".Txt"), index);
  EXPECT_FALSE(system.find(u".doc").has_value());
}

TEST_F(ImageListTest, TheSystemListsFollowTheShellsCatalogue) {
  auto& system = controls().system_images();
  std::vector<std::shared_ptr<kp::gdi::Icon>> catalogue;
  outside([&] {
    for (std::uint32_t c : {kRed, 0u, kBlue}) {
      if (!c) {
        catalogue.push_back(nullptr);  // an entry without a picture
        continue;
      }
      HICON h = icon(32, c);
      // The catalogue holds a shared pointer to the icon, which keeps it usable after its handle
      // is destroyed.
      catalogue.push_back(gdi().icon(h));
      DestroyIcon(h);
    }
  });
  auto at_index = [&](int i) { return catalogue[static_cast<std::size_t>(i)]; };
  // follow takes the number of entries and a way to fetch each one. The first call adds 0 and 1,
  // the next adds just 2, and the repeated call adds nothing.
  system.follow(2, at_index);
  EXPECT_EQ(system.count(), 2);
  system.follow(3, at_index);
  system.follow(3, at_index);
  EXPECT_EQ(system.count(), 3) << "entries are added once";
  outside([&] {
    ImageList_Draw(system.small(), 0, dc_, 0, 0, ILD_NORMAL);
    ImageList_Draw(system.small(), 1, dc_, 20, 0, ILD_NORMAL);
    // Covers x from 40 to 71, so the sample at (70, 30) would miss an image of 16 x 16.
    ImageList_Draw(system.large(), 2, dc_, 40, 0, ILD_NORMAL);
  });
  EXPECT_EQ(at(8, 8), RGB(255, 0, 0));
  EXPECT_EQ(at(28, 8), RGB(255, 255, 255)) << "the entry without a picture is blank";
  EXPECT_EQ(at(70, 30), RGB(0, 0, 255)) << "index 2 in the large list, 32 x 32";
}

TEST_F(ImageListTest, AProcessLeavesNoListsBehind) {
  std::uint32_t pid = 0;
  HIMAGELIST made = nullptr;
  add_program(u"lists", [&](const std::u16string&) {
    // Read inside the program, because the lists are counted by the process that made them.
    pid = GetCurrentProcessId();
    made = ImageList_Create(16, 16, ILC_COLOR, 1, 1);
    // Neither list is destroyed by the program, so removing them is left to the end of the
    // process.
    ImageList_Create(32, 32, ILC_COLOR | ILC_MASK, 1, 1);
    return 0;
  });
  start(u"lists");
  idle();
  // Shows that the program ran; otherwise a count of 0 would prove nothing.
  ASSERT_NE(pid, 0u);
  EXPECT_EQ(controls().image_lists().count_owned_by(pid), 0u);
  outside([&] { EXPECT_EQ(ImageList_GetImageCount(made), 0); });
  EXPECT_EQ(controls().image_lists().get(made), nullptr);
}

TEST_F(ImageListTest, IconsComeBackOutOfTheList) {
  outside([&] {
    HIMAGELIST l = ImageList_Create(16, 16, ILC_COLOR | ILC_MASK, 1, 1);
    HICON green = icon(16, kGreen);
    ImageList_AddIcon(l, green);
    // The icon handed back is a new one that the caller must destroy, apart from the icon that was
    // added.
    HICON back = ImageList_GetIcon(l, 0, ILD_NORMAL);
    ASSERT_NE(back, nullptr);
    DrawIconEx(dc_, 0, 0, back, 16, 16, 0, nullptr, DI_NORMAL);
    EXPECT_EQ(ImageList_GetIcon(l, 1, ILD_NORMAL), nullptr);
    DestroyIcon(back);
    DestroyIcon(green);
  });
  EXPECT_EQ(at(8, 8), RGB(0, 255, 0));
}

TEST_F(ImageListTest, BitmapResourcesComeFromTheLoader) {
  auto instance = reinterpret_cast<HINSTANCE>(0x400000);
  // The loader captures the test's locals by reference, so it must not be called once this test
  // has ended.
  controls().set_bitmap_loader([&](HINSTANCE module, LPCWSTR name) -> HBITMAP {
    // The name is a number packed into a pointer by MAKEINTRESOURCEW, so it is compared as a
    // pointer and must not be read as text.
    if (module != instance || name != MAKEINTRESOURCEW(137)) return nullptr;
    return strip(16, {kRed, 0xFFFF00FFu, kBlue});
  });
  outside([&] {
    // The loader's strip is 48 pixels wide, so a width of 16 cuts it into three images.
    HIMAGELIST arrows = ImageList_LoadBitmapW(instance, MAKEINTRESOURCEW(137), 16, 1, RGB(255, 0, 255));
    ASSERT_NE(arrows, nullptr);
    EXPECT_EQ(ImageList_GetImageCount(arrows), 3);
    EXPECT_EQ(ImageList_LoadBitmapW(instance, MAKEINTRESOURCEW(138), 16, 1, RGB(255, 0, 255)), nullptr)
        << "no such bitmap";
    EXPECT_EQ(ImageList_LoadBitmapW(nullptr, MAKEINTRESOURCEW(137), 16, 1, RGB(255, 0, 255)), nullptr);
  });
}

}  // namespace
