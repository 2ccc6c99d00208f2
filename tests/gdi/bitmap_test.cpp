/*
 * Draws, copies and loads bitmaps through the GDI calls a program would make, then checks single
 * pixels. The fixture puts a DC over a fresh white 40 x 30 surface; GDI calls run inside
 * outside(), and what they drew is read back from that surface with at(). Blits take their source
 * from a memory DC that is half red and half blue. The PNG tests start from a file that a composed
 * Screen writes, which also stays in the test's folder to be loaded by path.
 */
#include <fstream>
#include <iterator>
#include <vector>

#include "gdi/png_codec.h"
#include "gdi/screen.h"
#include "gdi_fixture.h"

namespace {

constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kRed = RGB(255, 0, 0);
constexpr COLORREF kGreen = RGB(0, 255, 0);
constexpr COLORREF kBlue = RGB(0, 0, 255);

class BitmapTest : public ktest::GdiFixture {
 protected:
  void SetUp() override {
    // The base SetUp must come first: it creates the Gdi that window_dc() asks for a DC.
    GdiFixture::SetUp();
    dc_ = window_dc(40, 30);
  }
  // A memory DC holding a w x h bitmap: left half red, right half blue.
  HDC two_colour_memory_dc(int w, int h, HBITMAP* bitmap) {
    // Declared outside the lambda, which hands its result back through the capture.
    HDC mem = nullptr;
    outside([&] {
      mem = CreateCompatibleDC(dc_);
      *bitmap = CreateCompatibleBitmap(dc_, w, h);
      // The bitmap is still selected on return, so the caller can blit from the DC at once. While
      // it is selected, DeleteObject refuses it.
      SelectObject(mem, *bitmap);
      HBRUSH red = CreateSolidBrush(kRed), blue = CreateSolidBrush(kBlue);
      // Right edges are exclusive, so both rects can share w / 2 without overlap: for w = 10, red
      // takes columns 0 to 4 and blue 5 to 9.
      RECT l{0, 0, w / 2, h}, r{w / 2, 0, w, h};
      FillRect(mem, &l, red);
      FillRect(mem, &r, blue);
      DeleteObject(red);
      DeleteObject(blue);
    });
    return mem;
  }
  // Composes a 6 x 4 screen whose left three columns are green and whose rest stays black, saves
  // it and returns the file's bytes. The file six.png is left in place because the loading test
  // opens it by path.
  std::vector<std::uint8_t> png_bytes() {
    kp::gdi::Screen screen(6, 4);
    auto s = std::make_shared<kp::gdi::Surface>(6, 4);
    s->fill(0xFF00FF00u);
    screen.compose({{s.get(), {0, 0, 3, 4}}}, {0, 0, 6, 4});
    const auto file = dir_.path() / "six.png";
    EXPECT_TRUE(screen.write_png(file));
    std::ifstream in(file, std::ios::binary);
    // The empty braces stand for the end-of-stream iterator, so the whole file is read.
    return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), {});
  }
  HDC dc_ = nullptr;
};

TEST_F(BitmapTest, MemoryDcDrawsIntoItsBitmapAndBitBltCopiesIt) {
  HBITMAP bm = nullptr;
  HDC mem = two_colour_memory_dc(10, 6, &bm);
  outside([&] {
    EXPECT_TRUE(BitBlt(dc_, 5, 5, 10, 6, mem, 0, 0, SRCCOPY));
    // A part of the source, and a copy that runs off the window's edge.
    EXPECT_TRUE(BitBlt(dc_, 35, 20, 10, 6, mem, 3, 0, SRCCOPY));
    BITMAP info{};
    EXPECT_EQ(GetObjectW(bm, sizeof(info), &info), static_cast<int>(sizeof(BITMAP)));
    EXPECT_EQ(info.bmWidth, 10);
    EXPECT_EQ(info.bmHeight, 6);
    EXPECT_EQ(info.bmBitsPixel, 16);
    // 10 pixels of 2 bytes each make 20, an even count that needs no padding.
    EXPECT_EQ(info.bmWidthBytes, 20);
    EXPECT_EQ(GetObjectType(mem), static_cast<DWORD>(OBJ_MEMDC));
    EXPECT_EQ(GetObjectType(dc_), static_cast<DWORD>(OBJ_DC));
  });
  // The first copy covers columns 5 to 14 and rows 5 to 10, so (15, 5) and (5, 11) lie just
  // outside it. The second starts at source column 3: red columns 3 and 4 land on 35 and 36, blue
  // follows from 37, and all past column 39 is cut off.
  const struct {
    int x, y;
    COLORREF want;
  } probes[] = {{5, 5, kRed},   {9, 10, kRed},   {10, 5, kBlue}, {14, 10, kBlue}, {15, 5, kWhite},
                {5, 11, kWhite}, {35, 20, kRed}, {36, 20, kRed}, {37, 20, kBlue}, {39, 25, kBlue}};
  for (const auto& p : probes) EXPECT_EQ(at(p.x, p.y), p.want) << p.x << "," << p.y;
}

TEST_F(BitmapTest, StretchBltScalesAndMirrors) {
  HBITMAP bm = nullptr;
  HDC mem = two_colour_memory_dc(4, 2, &bm);
  outside([&] {
    // Four times the size each way: the two red source columns become 0 to 7 and the two blue ones
    // 8 to 15.
    EXPECT_TRUE(StretchBlt(dc_, 0, 0, 16, 8, mem, 0, 0, 4, 2, SRCCOPY));
    // A negative source width reads leftwards from column 3, so blue comes first. At double size
    // blue fills columns 20 to 23 and red 24 to 27.
    EXPECT_TRUE(StretchBlt(dc_, 20, 0, 8, 4, mem, 3, 0, -4, 2, SRCCOPY));
  });
  EXPECT_EQ(at(0, 0), kRed);
  EXPECT_EQ(at(7, 7), kRed);
  EXPECT_EQ(at(8, 0), kBlue);
  EXPECT_EQ(at(15, 7), kBlue);
  EXPECT_EQ(at(16, 0), kWhite);
  EXPECT_EQ(at(20, 0), kBlue) << "mirrored source";
  EXPECT_EQ(at(27, 3), kRed);
}

TEST_F(BitmapTest, RasterOperationsCombinePatternSourceAndDestination) {
  HBITMAP bm = nullptr;
  HDC mem = two_colour_memory_dc(2, 1, &bm);  // red, blue
  // left and right are the results for the red and the blue source pixel. The white destination
  // has all colour bits set, so SRCAND gives the source, SRCPAINT gives white, and SRCINVERT gives
  // the source's complement: red (255, 0, 0) turns into (0, 255, 255).
  struct Case {
    DWORD rop;
    COLORREF left, right;  // over a white window with a green brush
  } cases[] = {
      {SRCCOPY, kRed, kBlue},
      {BLACKNESS, RGB(0, 0, 0), RGB(0, 0, 0)},
      {WHITENESS, kWhite, kWhite},
      {PATCOPY, kGreen, kGreen},
      {DSTINVERT, RGB(0, 0, 0), RGB(0, 0, 0)},
      {SRCAND, kRed, kBlue},
      {SRCPAINT, kWhite, kWhite},
      {SRCINVERT, RGB(0, 255, 255), RGB(255, 255, 0)},
      {NOTSRCCOPY, RGB(0, 255, 255), RGB(255, 255, 0)},
  };
  // Each operation gets a row of its own, so it meets an untouched white destination and not the
  // result of the one before.
  int row = 0;
  outside([&] {
    HBRUSH green = CreateSolidBrush(kGreen);
    SelectObject(dc_, green);
    for (const Case& c : cases) EXPECT_TRUE(BitBlt(dc_, 0, row++, 2, 1, mem, 0, 0, c.rop)) << c.rop;
    // A stock brush takes the green one's place, so that green is no longer in use when it is
    // deleted.
    SelectObject(dc_, GetStockObject(WHITE_BRUSH));
    DeleteObject(green);
  });
  row = 0;
  for (const Case& c : cases) {
    EXPECT_EQ(at(0, row), c.left) << std::hex << c.rop;
    EXPECT_EQ(at(1, row), c.right) << std::hex << c.rop;
    // The blit is two pixels wide, so column 2 must stay white even for operations that ignore the
    // source.
    EXPECT_EQ(at(2, row), kWhite) << std::hex << c.rop;
    ++row;
  }
}

TEST_F(BitmapTest, CopyWithinOneSurfaceReadsTheOriginalPixels) {
  outside([&] {
    HBRUSH red = CreateSolidBrush(kRed);
    RECT r{0, 0, 4, 1};
    FillRect(dc_, &r, red);
    // Overlapping move to the right by two: a naive copy would smear red further.
    BitBlt(dc_, 2, 0, 8, 1, dc_, 0, 0, SRCCOPY);
    DeleteObject(red);
  });
  // Source columns 0 to 3 are red and land on 2 to 5, while 0 and 1 keep their own red. Column 6
  // receives the original white of column 4; a left-to-right copy in place would find column 4
  // already red.
  for (int x = 0; x < 6; ++x) EXPECT_EQ(at(x, 0), kRed) << x;
  EXPECT_EQ(at(6, 0), kWhite);
}

TEST_F(BitmapTest, ABitmapLivesInOneMemoryDcAtATime) {
  outside([&] {
    HDC a = CreateCompatibleDC(nullptr);
    HDC b = CreateCompatibleDC(nullptr);
    HBITMAP bm = CreateCompatibleBitmap(dc_, 5, 5);
    // The bitmap that was there first is kept, because selecting it back is what frees bm for
    // another DC.
    HGDIOBJ original = SelectObject(a, bm);
    EXPECT_NE(original, nullptr);
    EXPECT_EQ(SelectObject(b, bm), nullptr) << "already in a";
    EXPECT_EQ(SelectObject(dc_, bm), nullptr) << "a window DC takes no bitmap";
    EXPECT_FALSE(DeleteObject(bm)) << "still selected";
    EXPECT_EQ(SelectObject(a, original), bm);
    EXPECT_NE(SelectObject(b, bm), nullptr);
    // Deleting a DC also releases the bitmap selected into it, which is why the DeleteObject that
    // failed above succeeds next.
    EXPECT_TRUE(DeleteDC(b));
    EXPECT_TRUE(DeleteObject(bm)) << "its DC is gone";
    EXPECT_TRUE(DeleteDC(a));
    EXPECT_FALSE(DeleteDC(dc_)) << "a window's DC goes back to the window manager";
  });
}

TEST_F(BitmapTest, CreateBitmapReadsPaddedRowsOfEachDepth) {
  outside([&] {
    // 3 x 2 at 1 bit: rows padded to 16 bits; bit set is white.
    const std::uint8_t mono[] = {0b10100000, 0, 0b01000000, 0};
    // 2 x 1 at 16 bits (5-6-5) and at 32 bits (B, G, R, unused).
    const std::uint16_t rgb565[] = {0xF800, 0x001F};
    const std::uint8_t bgrx[] = {0, 0, 255, 0, 0, 255, 0, 0};
    HDC mem = CreateCompatibleDC(nullptr);
    // Each mono row takes two bytes, so the second row starts at byte 2. The rows read white,
    // black, white and then black, white, black.
    HBITMAP m = CreateBitmap(3, 2, 1, 1, mono);
    HBITMAP c16 = CreateBitmap(2, 1, 1, 16, rgb565);
    HBITMAP c32 = CreateBitmap(2, 1, 1, 32, bgrx);
    // A failed ASSERT returns from the lambda only; the checks after outside() would still run.
    ASSERT_TRUE(m && c16 && c32);
    // A depth of 7 bits, a width of zero and a size of 100000 x 100000 x 4 = 40,000,000,000 bytes,
    // too much for 32-bit arithmetic, must each be refused.
    EXPECT_EQ(CreateBitmap(2, 2, 1, 7, nullptr), nullptr);
    EXPECT_EQ(CreateBitmap(0, 2, 1, 32, nullptr), nullptr);
    EXPECT_EQ(CreateBitmap(100000, 100000, 1, 32, nullptr), nullptr);

    HGDIOBJ old = SelectObject(mem, m);
    EXPECT_EQ(GetPixel(mem, 0, 0), kWhite);
    EXPECT_EQ(GetPixel(mem, 1, 0), RGB(0, 0, 0));
    EXPECT_EQ(GetPixel(mem, 1, 1), kWhite);
    // Into a colour DC, black takes the text colour and white the background colour.
    SetTextColor(dc_, kRed);
    SetBkColor(dc_, kGreen);
    BitBlt(dc_, 0, 0, 3, 2, mem, 0, 0, SRCCOPY);
    SelectObject(mem, c16);
    EXPECT_EQ(GetPixel(mem, 0, 0), kRed);
    EXPECT_EQ(GetPixel(mem, 1, 0), kBlue);
    SelectObject(mem, c32);
    EXPECT_EQ(GetPixel(mem, 0, 0), kRed);
    EXPECT_EQ(GetPixel(mem, 1, 0), kGreen);
    SelectObject(mem, old);
    DeleteDC(mem);
  });
  // Mono pixel (0, 0) is white and takes the background colour; (1, 0) is black and takes the text
  // colour.
  EXPECT_EQ(at(0, 0), kGreen);
  EXPECT_EQ(at(1, 0), kRed);
}

TEST_F(BitmapTest, PngLoadsFromFileAndBytesAndBadInputGivesNull) {
  const std::vector<std::uint8_t> good = png_bytes();
  // Keeps the unsigned size() - 12 below from wrapping round, and the 8-byte copy within the data.
  ASSERT_GT(good.size(), 40u);
  std::vector<std::uint8_t> corrupt = good;
  // The signature and the header chunk end at byte 33 and the closing chunk is the last 12 bytes,
  // so the damage stays between them and the file still begins like a good PNG.
  for (std::size_t i = 40; i < corrupt.size() - 12; ++i) corrupt[i] ^= 0x5A;  // image data and its checksum
  const std::vector<std::uint8_t> truncated(good.begin(), good.begin() + static_cast<long>(good.size() / 2));
  const std::vector<std::uint8_t> header_only(good.begin(), good.begin() + 8);
  const std::vector<std::uint8_t> not_png = {'G', 'I', 'F', '8', '9', 'a', 0, 0, 0, 0};

  outside([&] {
    HBITMAP bm = gdi().load_png(good);
    ASSERT_NE(bm, nullptr);
    BITMAP info{};
    GetObjectW(bm, sizeof(info), &info);
    EXPECT_EQ(info.bmWidth, 6);
    EXPECT_EQ(info.bmHeight, 4);
    HDC mem = CreateCompatibleDC(dc_);
    HGDIOBJ old = SelectObject(mem, bm);
    EXPECT_EQ(GetPixel(mem, 0, 0), kGreen);
    // Column 5 lies in the half that no layer covered.
    EXPECT_EQ(GetPixel(mem, 5, 3), RGB(0, 0, 0));
    // bm must leave the DC before it can be deleted.
    SelectObject(mem, old);
    DeleteDC(mem);
    EXPECT_TRUE(DeleteObject(bm));

    EXPECT_NE(gdi().load_png(dir_.path() / "six.png"), nullptr);
    EXPECT_EQ(gdi().load_png(dir_.path() / "missing.png"), nullptr);
    EXPECT_EQ(gdi().load_png(dir_.path()), nullptr) << "a folder";
    const std::vector<std::uint8_t>* bad[] = {&corrupt, &truncated, &header_only, &not_png};
    for (const auto* bytes : bad) EXPECT_EQ(gdi().load_png(*bytes), nullptr) << bytes->size() << " bytes";
    EXPECT_EQ(gdi().load_png(std::span<const std::uint8_t>()), nullptr);
  });
  // The temporary stream closes at the end of this statement, so the file is complete before
  // load_png opens it.
  std::ofstream(dir_.path() / "broken.png", std::ios::binary)
      .write(reinterpret_cast<const char*>(truncated.data()), static_cast<std::streamsize>(truncated.size()));
  outside([&] { EXPECT_EQ(gdi().load_png(dir_.path() / "broken.png"), nullptr); });
}

TEST_F(BitmapTest, PngTransparencyIsKeptInTheBitmap) {
  // A 2 x 1 image: opaque red, then fully transparent.
  auto s = std::make_unique<kp::gdi::Surface>(2, 1);
  s->row(0)[0] = 0xFFFF0000u;
  s->row(0)[1] = 0;
  // The pixels were written straight into the row, so the surface is marked dirty before cairo
  // reads it.
  s->mark_dirty();
  const auto file = dir_.path() / "alpha.png";
  // Saved from the surface itself, since a composed Screen would have blended the transparent
  // pixel into an opaque one.
  ASSERT_EQ(cairo_surface_write_to_png(s->cairo(), file.c_str()), CAIRO_STATUS_SUCCESS);
  auto back = kp::gdi::png::read_file(file);
  ASSERT_TRUE(back);
  EXPECT_EQ(back->pixel(0, 0), 0xFFFF0000u);
  // Just the alpha is checked, as a fully transparent pixel shows no colour.
  EXPECT_EQ(back->pixel(1, 0) >> 24, 0u);
}

}  // namespace
