// An image list: images of one size, each with its own transparency,
// added one by one from icons or many at once from a bitmap strip, and
// drawn into a DC by index.
#pragma once

#include <cairo.h>

#include <memory>
#include <vector>

#include "ce/commctrl.h"
#include "gdi/icon.h"
#include "gdi/surface.h"

namespace kp::controls {

class ImageList {
 public:
  // Sizes are clamped to [1, kMaxSide]; `initial` reserves room.
  ImageList(int width, int height, UINT flags, int initial, int grow);

  int width() const { return width_; }
  int height() const { return height_; }
  UINT flags() const { return flags_; }
  bool masked() const { return (flags_ & ILC_MASK) != 0; }
  int count() const { return static_cast<int>(images_.size()); }
  int grow() const { return grow_; }

  // The list's background colour, CLR_NONE by default; returns the old one.
  COLORREF set_background(COLORREF colour);
  COLORREF background() const { return background_; }

  // The icon's image nearest to the list's size, scaled to it. -1 on failure.
  int add_icon(const gdi::Icon& icon);
  bool replace_icon(int index, const gdi::Icon& icon);
  // Cuts a strip into images of the list's width (a narrower strip gives
  // one image). With a mask, its light pixels are transparent; with a mask
  // colour, pixels of that colour are. Returns the first new index or -1.
  struct Transparency {
    const gdi::Surface* mask = nullptr;
    bool use_colour = false;
    COLORREF colour = 0;
  };
  int add_strip(const gdi::Surface& strip, const Transparency& transparency);
  bool replace(int index, const gdi::Surface& strip, const Transparency& transparency);
  bool remove(int index);
  void clear() { images_.clear(); }
  // Grows with blank (transparent) images or drops the last ones.
  bool set_count(int count);
  // Removes every image.
  void set_size(int width, int height);

  // The image as premultiplied ARGB, width() x height(); null for a bad index.
  const gdi::Surface* image(int index) const;

  struct DrawOptions {
    int width = 0;   // 0: the list's width
    int height = 0;  // 0: the list's height
    COLORREF background = CLR_DEFAULT;  // CLR_NONE, CLR_DEFAULT or a colour
    COLORREF blend = CLR_DEFAULT;       // CLR_NONE, CLR_DEFAULT or a colour
    UINT style = ILD_NORMAL;
  };
  // Draws image `index` at (x, y) of a cairo context in logical
  // coordinates; `highlight` is what CLR_DEFAULT blends with.
  bool draw(cairo_t* cr, int index, int x, int y, const DrawOptions& options, COLORREF highlight) const;

  static constexpr int kMaxSide = 256;
  static constexpr int kMaxImages = 65536;

 private:
  std::shared_ptr<gdi::Surface> image_from_icon(const gdi::Icon& icon) const;
  std::shared_ptr<gdi::Surface> cut(const gdi::Surface& strip, int column, const Transparency& t) const;
  std::shared_ptr<gdi::Surface> blank() const;
  // Without a mask nothing is transparent: transparent pixels take the
  // background colour, or the window colour when there is none.
  void flatten(gdi::Surface& image) const;
  int strip_columns(const gdi::Surface& strip) const;

  int width_;
  int height_;
  UINT flags_;
  int grow_;
  COLORREF background_ = CLR_NONE;
  std::vector<std::shared_ptr<gdi::Surface>> images_;
};

}  // namespace kp::controls
