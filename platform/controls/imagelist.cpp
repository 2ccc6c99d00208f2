/*
 * Keeps a list of images of one common size and draws them through cairo. Icons are scaled to that
 * size and bitmap strips are cut into columns, with a key colour or a mask turned into transparent
 * pixels. Both ways start from blank and end in flatten, which makes the pixels opaque when the
 * list has no mask. Pixels are premultiplied ARGB; code that touches rows directly flushes the
 * surface first and marks it dirty after writing, so that cairo sees the same contents.
 */
#include "controls/imagelist.h"

#include <algorithm>

namespace kp::controls {

namespace {

constexpr COLORREF kWindowColour = RGB(255, 255, 255);

// A side is never below 1, so the divisions by width_ and height_ elsewhere cannot divide by zero.
int clamp_side(int v) { return std::clamp(v, 1, ImageList::kMaxSide); }

void set_source(cairo_t* cr, COLORREF c, double alpha = 1.0) {
  cairo_set_source_rgba(cr, GetRValue(c) / 255.0, GetGValue(c) / 255.0, GetBValue(c) / 255.0, alpha);
}

bool light(std::uint32_t premultiplied) {
  // A mask pixel counts as white when it is mostly bright.
  const std::uint32_t p = gdi::unpremultiply(premultiplied);
  const unsigned r = (p >> 16) & 0xFF, g = (p >> 8) & 0xFF, b = p & 0xFF;
  // The average of the three channels must reach 128: (200, 150, 40) adds up to 390 and counts as
  // white, (127, 127, 127) gives 381 and does not.
  return r + g + b >= 3 * 128;
}

}  // namespace

ImageList::ImageList(int width, int height, UINT flags, int initial, int grow)
    : width_(clamp_side(width)), height_(clamp_side(height)), flags_(flags), grow_(std::max(grow, 1)) {
  // Only reserves room; the list starts empty whatever the initial count is.
  images_.reserve(static_cast<std::size_t>(std::clamp(initial, 0, 1024)));
}

COLORREF ImageList::set_background(COLORREF colour) {
  const COLORREF old = background_;
  // Images already flattened keep the old colour in their pixels. The new one serves images added
  // later and the background that draw paints.
  background_ = colour;
  return old;
}

std::shared_ptr<gdi::Surface> ImageList::blank() const {
  auto s = std::make_shared<gdi::Surface>(width_, height_);
  s->fill(0);
  return s;
}

void ImageList::flatten(gdi::Surface& image) const {
  // A masked list keeps its alpha for drawing. Otherwise the image is laid over the background
  // colour, or over white when that is CLR_NONE.
  if (masked()) return;
  const COLORREF under = background_ == CLR_NONE ? kWindowColour : background_;
  const std::uint32_t bg = gdi::opaque_from_colorref(under);
  image.flush();
  for (int y = 0; y < image.height(); ++y) {
    std::uint32_t* row = image.row(y);
    for (int x = 0; x < image.width(); ++x) {
      // Source-over in premultiplied form: result = src + bg * (1 - alpha).
      const std::uint32_t p = row[x];
      const unsigned a = p >> 24;
      if (a == 0xFF) continue;
      auto channel = [&](int shift) {
        const unsigned s = (p >> shift) & 0xFF, d = (bg >> shift) & 0xFF;
        // For alpha 128, a source channel of 64 and a background of 255 this gives 64 + 255 * 127
        // / 255 = 191. The cap keeps a channel from spilling into its neighbour.
        return std::min(255u, s + d * (255 - a) / 255);
      };
      row[x] = 0xFF000000u | (channel(16) << 16) | (channel(8) << 8) | channel(0);
    }
  }
  image.mark_dirty();
}

std::shared_ptr<gdi::Surface> ImageList::image_from_icon(const gdi::Icon& icon) const {
  const gdi::Surface* source = icon.nearest(width_, height_);
  if (!source || source->width() == 0 || source->height() == 0) return nullptr;
  auto image = blank();
  cairo_t* cr = cairo_create(image->cairo());
  // Must come before the source is set, because cairo fixes the source to the transform in force
  // at that moment. A 32-pixel icon in a 16-pixel list is scaled by 0.5.
  cairo_scale(cr, static_cast<double>(width_) / source->width(), static_cast<double>(height_) / source->height());
  source->flush();
  cairo_set_source_surface(cr, source->cairo(), 0, 0);
  const bool scaled = source->width() != width_ || source->height() != height_;
  // At equal size the nearest filter copies the pixels exactly; smoothing is used only when the
  // size changes.
  cairo_pattern_set_filter(cairo_get_source(cr), scaled ? CAIRO_FILTER_GOOD : CAIRO_FILTER_NEAREST);
  cairo_paint(cr);
  cairo_destroy(cr);
  image->mark_dirty();
  flatten(*image);
  return image;
}

int ImageList::add_icon(const gdi::Icon& icon) {
  if (count() >= kMaxImages) return -1;
  auto image = image_from_icon(icon);
  if (!image) return -1;
  images_.push_back(std::move(image));
  return count() - 1;
}

bool ImageList::replace_icon(int index, const gdi::Icon& icon) {
  if (index < 0 || index >= count()) return false;
  auto image = image_from_icon(icon);
  // The old image is replaced only once the new one exists, so a failure leaves the list as it
  // was.
  if (!image) return false;
  images_[static_cast<std::size_t>(index)] = std::move(image);
  return true;
}

int ImageList::strip_columns(const gdi::Surface& strip) const {
  if (strip.width() <= 0 || strip.height() <= 0) return 0;
  // Pixels left over after the last full column are ignored: 50 pixels at width 16 make 3 images.
  // A strip narrower than one image still counts as one.
  return std::max(1, strip.width() / width_);
}

std::shared_ptr<gdi::Surface> ImageList::cut(const gdi::Surface& strip, int column, const Transparency& t) const {
  auto image = blank();
  strip.flush();
  if (t.mask) t.mask->flush();
  // The key is compared without alpha, and the pixel is converted back from premultiplied form
  // first, since premultiplying would have darkened its colour.
  const std::uint32_t key = gdi::opaque_from_colorref(t.colour) & 0x00FFFFFFu;
  const int x0 = column * width_;
  for (int y = 0; y < height_ && y < strip.height(); ++y) {
    std::uint32_t* out = image->row(y);
    const std::uint32_t* in = strip.row(y);
    // A strip smaller than the image leaves the rest of it blank.
    for (int x = 0; x < width_ && x0 + x < strip.width(); ++x) {
      std::uint32_t p = in[x0 + x];
      const bool keyed = t.use_colour && (gdi::unpremultiply(p) & 0x00FFFFFFu) == key;
      // The mask uses the same coordinates as the strip. Pixels outside a smaller mask are kept.
      const bool masked_out = t.mask && x0 + x < t.mask->width() && y < t.mask->height() &&
                              light(t.mask->row(y)[x0 + x]);
      if (keyed || masked_out) p = 0;
      out[x] = p;
    }
  }
  image->mark_dirty();
  flatten(*image);
  return image;
}

int ImageList::add_strip(const gdi::Surface& strip, const Transparency& transparency) {
  const int n = strip_columns(strip);
  // All columns fit or none is added. Three columns added to a list of 4 return 4 and take the
  // indexes 4 to 6.
  if (n == 0 || count() + n > kMaxImages) return -1;
  const int first = count();
  for (int i = 0; i < n; ++i) images_.push_back(cut(strip, i, transparency));
  return first;
}

bool ImageList::replace(int index, const gdi::Surface& strip, const Transparency& transparency) {
  if (index < 0 || index >= count() || strip_columns(strip) == 0) return false;
  // Only the first column is used, however wide the strip is.
  images_[static_cast<std::size_t>(index)] = cut(strip, 0, transparency);
  return true;
}

bool ImageList::remove(int index) {
  if (index == -1) {
    images_.clear();
    return true;
  }
  if (index < 0 || index >= count()) return false;
  // Later images move down by one, so indexes held by callers shift as well; -1 above empties the
  // list.
  images_.erase(images_.begin() + index);
  return true;
}

bool ImageList::set_count(int n) {
  if (n < 0 || n > kMaxImages) return false;
  // Shrinking drops images from the end; growing appends fully transparent ones.
  if (n < count()) images_.resize(static_cast<std::size_t>(n));
  while (count() < n) images_.push_back(blank());
  return true;
}

void ImageList::set_size(int width, int height) {
  width_ = clamp_side(width);
  height_ = clamp_side(height);
  // Stored images have the old size, and the list relies on one common size, so they are dropped
  // even when the size stays the same.
  images_.clear();
}

const gdi::Surface* ImageList::image(int index) const {
  if (index < 0 || index >= count()) return nullptr;
  // The list keeps ownership; do not hold the pointer past a change to this image.
  return images_[static_cast<std::size_t>(index)].get();
}

bool ImageList::draw(cairo_t* cr, int index, int x, int y, const DrawOptions& o, COLORREF highlight) const {
  const gdi::Surface* img = image(index);
  if (!img) return false;
  const int w = o.width > 0 ? o.width : width_;
  const int h = o.height > 0 ? o.height : height_;
  const COLORREF bk = o.background == CLR_DEFAULT ? background_ : o.background;
  const UINT blend = o.style & (ILD_BLEND25 | ILD_BLEND50);
  const COLORREF blend_colour = o.blend == CLR_DEFAULT ? highlight : o.blend;

  // The clip and transform below are undone by the restore at the end. The clip is set in the
  // caller's coordinates, before the translation and scaling, so a smoothed edge cannot spill
  // outside the target rectangle.
  cairo_save(cr);
  cairo_rectangle(cr, x, y, w, h);
  cairo_clip(cr);
  cairo_translate(cr, x, y);
  cairo_scale(cr, static_cast<double>(w) / width_, static_cast<double>(h) / height_);
  img->flush();
  cairo_pattern_t* pattern = cairo_pattern_create_for_surface(img->cairo());
  cairo_pattern_set_filter(pattern, w == width_ && h == height_ ? CAIRO_FILTER_NEAREST : CAIRO_FILTER_GOOD);

  if (o.style & ILD_MASK) {
    // The mask alone: black where the image is opaque.
    set_source(cr, RGB(0, 0, 0));
    cairo_mask(cr, pattern);
  } else {
    // ILD_IMAGE paints on black, ahead of any background colour. Otherwise the background shows
    // unless it is CLR_NONE or ILD_TRANSPARENT is set.
    if (o.style & ILD_IMAGE) {
      set_source(cr, RGB(0, 0, 0));
      cairo_paint(cr);
    } else if (bk != CLR_NONE && !(o.style & ILD_TRANSPARENT)) {
      set_source(cr, bk);
      cairo_paint(cr);
    }
    cairo_set_source(cr, pattern);
    cairo_paint(cr);
    if (blend && blend_colour != CLR_NONE) {
      set_source(cr, blend_colour, (blend & ILD_BLEND50) ? 0.5 : 0.25);
      // The tint goes through the image's own alpha, so transparent parts stay untouched. If both
      // blend bits are set, 50 per cent wins.
      cairo_mask(cr, pattern);
    }
  }
  cairo_pattern_destroy(pattern);
  cairo_restore(cr);
  return true;
}

}  // namespace kp::controls
