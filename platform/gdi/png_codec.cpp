/*
 * Turns PNG bytes into premultiplied surfaces and surfaces into RGB files through libpng's
 * simplified API. read_file loads the whole file and hands its bytes to decode, so both ways in
 * pass the same checks. Decoding goes through a buffer of straight-alpha pixels that is
 * premultiplied row by row, while writing stores the premultiplied colours as they stand and drops
 * the alpha.
 */
#include "gdi/png_codec.h"

#include <png.h>

#include <cstring>
#include <fstream>
#include <vector>

namespace kp::gdi::png {

namespace {
constexpr std::uintmax_t kMaxFileBytes = 64u * 1024 * 1024;

// Frees libpng's state on every way out of decode, which returns early at several points. The
// version has to be set before the first libpng call, which otherwise rejects the image.
struct ImageReader {
  png_image image{};
  ImageReader() {
    image.version = PNG_IMAGE_VERSION;
  }
  ~ImageReader() { png_image_free(&image); }
};
}  // namespace

std::unique_ptr<Surface> decode(std::span<const std::uint8_t> bytes) {
  // The length is tested first because png_sig_cmp reads eight bytes.
  if (bytes.size() < 8 || png_sig_cmp(bytes.data(), 0, 8) != 0) return nullptr;
  ImageReader r;
  if (!png_image_begin_read_from_memory(&r.image, bytes.data(), bytes.size())) return nullptr;
  const auto w = static_cast<int>(r.image.width);
  const auto h = static_cast<int>(r.image.height);
  // The sides are compared unsigned, since a width beyond int's range would not survive the casts
  // above. size_allowed then bounds the area: 8192 by 8192 passes the side test but has 67108864
  // pixels, over the limit of 16777216.
  if (r.image.width > static_cast<png_uint_32>(Surface::kMaxSide) ||
      r.image.height > static_cast<png_uint_32>(Surface::kMaxSide) || !Surface::size_allowed(w, h))
    return nullptr;
  // BGRA in memory is 0xAARRGGBB on a little-endian host, as cairo wants it.
  r.image.format = PNG_FORMAT_BGRA;
  std::vector<std::uint32_t> pixels(static_cast<std::size_t>(w) * static_cast<std::size_t>(h));
  if (!png_image_finish_read(&r.image, nullptr, pixels.data(), w * 4, nullptr)) return nullptr;
  // libpng reports truncation and CRC damage as warnings in some paths.
  if (PNG_IMAGE_FAILED(r.image)) return nullptr;

  auto surface = std::make_unique<Surface>(w, h);
  // A surface that could not get its memory reports 0 by 0 and has no rows to copy into.
  if (surface->width() != w || surface->height() != h) return nullptr;
  for (int y = 0; y < h; ++y) {
    std::uint32_t* dst = surface->row(y);
    const std::uint32_t* src = pixels.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(w);
    for (int x = 0; x < w; ++x) dst[x] = premultiply(src[x]);
  }
  surface->mark_dirty();
  return surface;
}

std::unique_ptr<Surface> read_file(const std::filesystem::path& file) {
  std::error_code ec;
  const auto size = std::filesystem::file_size(file, ec);
  if (ec || size > kMaxFileBytes) return nullptr;
  std::ifstream in(file, std::ios::binary);
  if (!in) return nullptr;
  std::vector<std::uint8_t> bytes(static_cast<std::size_t>(size));
  in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  // A file that shrank after its size was taken gives a short count and is refused.
  if (static_cast<std::uintmax_t>(in.gcount()) != size) return nullptr;
  return decode(bytes);
}

bool write_opaque(const Surface& surface, const std::filesystem::path& file) {
  const int w = surface.width();
  const int h = surface.height();
  if (w <= 0 || h <= 0) return false;
  surface.flush();
  std::vector<std::uint8_t> rgb(static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 3);
  std::size_t i = 0;
  for (int y = 0; y < h; ++y) {
    const std::uint32_t* src = surface.row(y);
    for (int x = 0; x < w; ++x) {
      const std::uint32_t p = src[x];  // premultiplied: the colour over black
      rgb[i++] = static_cast<std::uint8_t>(p >> 16);
      rgb[i++] = static_cast<std::uint8_t>(p >> 8);
      rgb[i++] = static_cast<std::uint8_t>(p);
    }
  }
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  image.width = static_cast<png_uint_32>(w);
  image.height = static_cast<png_uint_32>(h);
  image.format = PNG_FORMAT_RGB;
  const std::string name = file.string();
  const bool ok = png_image_write_to_file(&image, name.c_str(), 0, rgb.data(), w * 3, nullptr) != 0;
  png_image_free(&image);
  if (!ok) {
    // Removes whatever a failed write left behind; the result is already false, so an error here
    // is ignored.
    std::error_code ec;
    std::filesystem::remove(file, ec);
  }
  return ok;
}

}  // namespace kp::gdi::png
