// An icon: one or more images of the same picture at different sizes.
#pragma once

#include <memory>
#include <vector>

#include "gdi/gdi_object.h"
#include "gdi/surface.h"

namespace kp::gdi {

class Icon : public GdiObject {
 public:
  ObjectKind kind() const override { return ObjectKind::Icon; }

  void add_image(std::shared_ptr<Surface> image) { images_.push_back(std::move(image)); }
  const std::vector<std::shared_ptr<Surface>>& images() const { return images_; }
  // The natural size is that of the first image.
  int width() const { return images_.empty() ? 0 : images_.front()->width(); }
  int height() const { return images_.empty() ? 0 : images_.front()->height(); }
  // The image whose size is nearest to the wanted one, the larger on a tie.
  const Surface* nearest(int width, int height) const;

 private:
  std::vector<std::shared_ptr<Surface>> images_;
};

}  // namespace kp::gdi
