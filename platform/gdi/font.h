// A logical font: what the program asked for and the face it resolved to.
#pragma once

#include <memory>

#include "ce/gdi.h"
#include "gdi/fonts.h"
#include "gdi/gdi_object.h"

namespace kp::gdi {

class Font : public GdiObject {
 public:
  Font(const LOGFONTW& logfont, std::shared_ptr<const FontFace> face) : logfont_(logfont), face_(std::move(face)) {}

  ObjectKind kind() const override { return ObjectKind::Font; }
  const LOGFONTW& logfont() const { return logfont_; }
  const FontFace& face() const { return *face_; }

 private:
  LOGFONTW logfont_;
  std::shared_ptr<const FontFace> face_;
};

}  // namespace kp::gdi
