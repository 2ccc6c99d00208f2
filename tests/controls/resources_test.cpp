// Resources by module and number: strings, icons at their sizes, bitmaps,
// pictures from PNG bytes, the system's icons.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "controls_fixture.h"
#include "embedded/green_png.h"
#include "gdi/gdi.h"
#include "gdi/surface.h"

namespace {

std::vector<std::uint32_t> solid(int size, std::uint32_t argb) {
  // Widened before multiplying, so that the product is worked out in size_t and not in int.
  return std::vector<std::uint32_t>(static_cast<std::size_t>(size) * size, argb);
}

// The colour tells which image an icon was made from: red for the one of 16 pixels, blue for the
// one of 32.
const std::vector<std::uint32_t> kRed16 = solid(16, 0xFFFF0000u);
const std::vector<std::uint32_t> kBlue32 = solid(32, 0xFF0000FFu);
// Two rows of four pixels, black and white in turn.
const std::uint32_t kBitmap[8] = {0xFF000000u, 0xFFFFFFFFu, 0xFF000000u, 0xFFFFFFFFu,
                                  0xFFFFFFFFu, 0xFF000000u, 0xFFFFFFFFu, 0xFF000000u};

class ResourcesTest : public ctest::ControlsFixture {
 protected:
  void SetUp() override {
    ControlsFixture::SetUp();
    // The PNG file embedded at build time; half of it is broken.
    broken.assign(green_png, green_png + sizeof green_png / 2);
    icon_images[0] = kp::res::argb_image(16, 16, kRed16.data());
    icon_images[1] = kp::res::argb_image(32, 32, kBlue32.data());
    png_images[0] = kp::res::png_image(green_png);
    // Width, height and pixels are left empty, since the picture is described by its PNG bytes
    // alone.
    broken_images[0] = kp::res::Image{0, 0, nullptr, broken.data(), broken.size()};
    icons[0] = {128, icon_images};
    icons[1] = {129, png_images};
    icons[2] = {130, broken_images};
    bitmaps[0] = {200, kp::res::argb_image(4, 2, kBitmap)};
    // The table refers to the fixture's own arrays, so these have to be filled before a program
    // uses it.
    table.strings = strings;
    table.icons = icons;
    table.bitmaps = bitmaps;
  }

  // Runs `body` in a program that owns the table.
  void in_program(const std::function<void()>& body) {
    // The program has ended when in_program() returns, and its icons with it. Anything to be
    // learned from a handle must therefore be read inside `body` and carried out in captured
    // variables.
    add_program(u"resources", [this, body](const std::u16string&) {
      use_resources(table);
      body();
      return 0;
    });
    start(u"resources");
    idle();
  }

  SIZE icon_size(HICON h) {
    auto icon = device().gdi().icon(h);
    // A handle that leads to no icon gives 0 x 0, so a failed load shows up as a wrong size and
    // not as a crash.
    return icon ? SIZE{icon->width(), icon->height()} : SIZE{0, 0};
  }
  std::uint32_t icon_pixel(HICON h) {
    auto icon = device().gdi().icon(h);
    // Reads the first image of the loaded icon, or 0 if there is none; 0 is fully transparent and
    // matches none of the colours used here.
    return icon && !icon->images().empty() ? icon->images().front()->pixel(2, 2) : 0;
  }

  std::vector<unsigned char> broken;
  kp::res::Image icon_images[2], png_images[1], broken_images[1];
  kp::res::Icon icons[3];
  kp::res::Bitmap bitmaps[1];
  const kp::res::String strings[2] = {{103, u"Error al inicializar zócalos de Windows."}, {104, u"Short"}};
  kp::res::ResourceTable table;
};

TEST_F(ResourcesTest, StringsCopyWhatFitsOrGiveTheirText) {
  struct Case {
    UINT id;
    int buffer;
    int result;
    std::u16string text;
    DWORD error;
  };
  // A buffer of 3 holds two characters and the terminator, so "Short" is cut to "Sh" with result
  // 2, and that is no error. Number 105 is not in the table: result 0, empty text and an error
  // code.
  const Case cases[] = {
      {104, 64, 5, u"Short", 0},
      {104, 3, 2, u"Sh", 0},
      {103, 64, 40, u"Error al inicializar zócalos de Windows.", 0},
      {105, 64, 0, u"", ERROR_RESOURCE_NAME_NOT_FOUND},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    int result = -1;
    DWORD error = 0;
    std::u16string text;
    in_program([&] {
      // Starts with an 'x', so the empty text expected for 105 proves that the call wrote a
      // terminator.
      WCHAR buffer[64] = {u'x'};
      // Cleared first, so that the code read below can come only from this load.
      SetLastError(0);
      result = LoadStringW(GetModuleHandleW(nullptr), c.id, buffer, c.buffer);
      error = GetLastError();
      text = buffer;
    });
    EXPECT_EQ(result, c.result);
    EXPECT_EQ(text, c.text);
    EXPECT_EQ(error, c.error);
  }
  // With no buffer size the text itself is given.
  LPCWSTR direct = nullptr;
  int length = 0;
  // With size 0 the buffer argument is taken as the place to store a pointer, hence the address of
  // `direct` and the cast.
  in_program([&] { length = LoadStringW(GetModuleHandleW(nullptr), 104, reinterpret_cast<LPWSTR>(&direct), 0); });
  EXPECT_EQ(length, 5);
  // Compares addresses, not characters: the pointer must lead to the table's own text and not to a
  // copy.
  EXPECT_EQ(direct, strings[1].text);
}

TEST_F(ResourcesTest, IconsComeAtTheSizeAsked) {
  struct Case {
    int cx, cy;
    int width;
    std::uint32_t pixel;
  };
  // The pixel shows the source as well as the size: at 24 both images would do, and blue proves
  // that the 32-pixel one was scaled down.
  const Case cases[] = {
      {0, 0, 16, 0xFFFF0000u},    // natural: the first image
      {16, 16, 16, 0xFFFF0000u},  // an image of that size
      {32, 32, 32, 0xFF0000FFu},
      {24, 24, 24, 0xFF0000FFu},  // between: the larger one, scaled
      {48, 0, 48, 0xFF0000FFu},   // one side given: square
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.cx);
    SIZE size{};
    std::uint32_t pixel = 0;
    in_program([&] {
      HICON h = static_cast<HICON>(
          LoadImageW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(128), IMAGE_ICON, c.cx, c.cy, LR_DEFAULTCOLOR));
      // Size and pixel have to be read before DestroyIcon ends the handle.
      size = icon_size(h);
      pixel = icon_pixel(h);
      DestroyIcon(h);
    });
    EXPECT_EQ(size.cx, c.width);
    EXPECT_EQ(size.cy, c.width);
    EXPECT_EQ(pixel, c.pixel);
  }
}

TEST_F(ResourcesTest, LoadIconSharesOneIconPerProgramEvenAfterItIsDestroyed) {
  HICON first = nullptr, again = nullptr, after = nullptr;
  HICON by_name = nullptr;
  in_program([&] {
    first = LoadIconW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(128));
    again = LoadIconW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(128));
    // "#128" is the written form of resource number 128 and must lead to the same shared icon.
    by_name = LoadIconW(GetModuleHandleW(nullptr), u"#128");
    DestroyIcon(first);
    // Only a valid handle is asked for here; whether it equals `first` is left open.
    after = LoadIconW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(128));
  });
  EXPECT_TRUE(first);
  EXPECT_EQ(first, again);
  EXPECT_EQ(first, by_name);
  EXPECT_TRUE(after);
  // The process has ended: its icons went with it.
  EXPECT_FALSE(device().gdi().icon(after));
}

TEST_F(ResourcesTest, PicturesFromPngBytesAndBrokenOnesFailCleanly) {
  SIZE png_size{};
  std::uint32_t png_pixel = 0;
  // Not null to begin with, so the nullptr expected below must come from the failed load.
  HANDLE broken_icon = reinterpret_cast<HANDLE>(1);
  DWORD broken_error = 0;
  in_program([&] {
    // Size 0 x 0 without further flags means the picture's own size, 20 pixels for this PNG.
    HICON h = static_cast<HICON>(LoadImageW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(129), IMAGE_ICON, 0, 0, 0));
    png_size = icon_size(h);
    png_pixel = icon_pixel(h);
    broken_icon = LoadImageW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(130), IMAGE_ICON, 0, 0, 0);
    // Read straight after the failing load, before another call can replace the code.
    broken_error = GetLastError();
  });
  EXPECT_EQ(png_size.cx, 20);
  EXPECT_EQ(png_pixel, 0xFF00FF00u);
  EXPECT_EQ(broken_icon, nullptr);
  EXPECT_EQ(broken_error, static_cast<DWORD>(ERROR_INVALID_DATA));
}

TEST_F(ResourcesTest, BitmapsKeepOrChangeTheirSize) {
  BITMAP natural{}, scaled{};
  HBITMAP missing = reinterpret_cast<HBITMAP>(1);
  in_program([&] {
    HBITMAP a = LoadBitmapW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(200));
    GetObjectW(a, sizeof natural, &natural);
    // Twice the stored 4 x 2 in both directions.
    HBITMAP b = static_cast<HBITMAP>(LoadImageW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(200), IMAGE_BITMAP, 8, 4, 0));
    GetObjectW(b, sizeof scaled, &scaled);
    // The table has only bitmap 200, so 201 must give null.
    missing = LoadBitmapW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(201));
  });
  EXPECT_EQ(natural.bmWidth, 4);
  EXPECT_EQ(natural.bmHeight, 2);
  EXPECT_EQ(scaled.bmWidth, 8);
  EXPECT_EQ(scaled.bmHeight, 4);
  EXPECT_EQ(missing, nullptr);
}

// Decoded pictures are kept by their bytes: the same bytes again give the
// same bitmap, bytes changed in place are decoded afresh.
TEST_F(ResourcesTest, APngBitmapFollowsItsBytes) {
  // A copy that can be changed, as the test damages it later. The Image below keeps its address,
  // so the vector must not be resized from then on.
  std::vector<std::uint8_t> bytes(green_png, green_png + sizeof green_png);
  const kp::res::Bitmap pictures[] = {{202, kp::res::Image{0, 0, nullptr, bytes.data(), bytes.size()}}};
  // Replaces the fixture's bitmaps for this test; in_program() hands the table over only after
  // this.
  table.bitmaps = pictures;
  BITMAP first{}, again{};
  std::uint32_t pixel = 0;
  HBITMAP damaged = reinterpret_cast<HBITMAP>(1);
  in_program([&] {
    HBITMAP a = LoadBitmapW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(202));
    GetObjectW(a, sizeof first, &first);
    HBITMAP b = LoadBitmapW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(202));
    GetObjectW(b, sizeof again, &again);
    auto bitmap = device().gdi().bitmap(b);
    pixel = bitmap ? bitmap->surface()->pixel(3, 3) : 0;
    // Address and length stay the same and only the contents of the second half change, so a store
    // that went by address would wrongly give the old picture again.
    std::fill(bytes.begin() + static_cast<std::ptrdiff_t>(bytes.size() / 2), bytes.end(), std::uint8_t{0});
    damaged = LoadBitmapW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(202));
  });
  EXPECT_EQ(first.bmWidth, 20);
  EXPECT_EQ(again.bmWidth, first.bmWidth);
  EXPECT_EQ(again.bmHeight, first.bmHeight);
  EXPECT_EQ(pixel, 0xFF00FF00u);
  EXPECT_EQ(damaged, nullptr);
}

TEST_F(ResourcesTest, TheSystemHasItsOwnIcons) {
  SIZE question{}, small{};
  HICON unknown = reinterpret_cast<HICON>(1);
  std::uint32_t centre = 0;
  in_program([&] {
    // A null module asks for the system's icons instead of the program's; this program's own table
    // has no part in it.
    HICON q = LoadIconW(nullptr, IDI_QUESTION);
    question = icon_size(q);
    auto icon = device().gdi().icon(q);
    // A point near the left edge at half height of the 32-pixel icon.
    centre = icon ? icon->images().front()->pixel(4, 16) : 0;
    HICON s = static_cast<HICON>(LoadImageW(nullptr, IDI_ERROR, IMAGE_ICON, 16, 16, 0));
    small = icon_size(s);
    // The system has no icon with the number 1, and the program's table is not searched in its
    // place.
    unknown = LoadIconW(nullptr, MAKEINTRESOURCEW(1));
  });
  EXPECT_EQ(question.cx, 32);
  EXPECT_EQ(small.cx, 16);
  EXPECT_EQ(unknown, nullptr);
  // The question sign is a blue disc.
  EXPECT_GT(centre & 0xFF, 0x80u);
  EXPECT_LT((centre >> 16) & 0xFF, 0x80u);
}

TEST_F(ResourcesTest, AProgramWithoutATableHasNoResources) {
  HICON icon = reinterpret_cast<HICON>(1);
  int length = -1;
  // Does without in_program(), which would call use_resources(). Icon 128 and string 103 exist in
  // the fixture's table, but this program was never given it, so both loads must fail.
  add_program(u"bare", [&](const std::u16string&) {
    icon = LoadIconW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(128));
    WCHAR buffer[8];
    length = LoadStringW(GetModuleHandleW(nullptr), 103, buffer, 8);
    return 0;
  });
  start(u"bare");
  idle();
  EXPECT_EQ(icon, nullptr);
  EXPECT_EQ(length, 0);
}

}  // namespace
