/*
 * Converts a dialog template, measured in dialog units, into the pixel layout that the dialog
 * manager builds windows from, filling in defaults for absent values.
 */
#include "ce/kernel.h"
#include "controls/dialog_layout.h"

#include "base/text.h"
#include "controls/dialog_units.h"

namespace kp::controls {

DialogLayout DialogLayout::from_template(const res::Dialog& t) {
  DialogLayout d;
  d.caption = t.caption ? std::u16string(text::view(t.caption)) : std::u16string();
  // A null or empty name leaves the layout's own default font.
  if (t.font && t.font[0]) d.font = text::view(t.font);
  d.point_size = t.point_size > 0 ? t.point_size : 8;
  d.style = t.style;
  d.ex_style = t.ex_style;
  d.rect = dialog_units::rect(t.x, t.y, t.cx, t.cy);
  d.items.reserve(t.items.size());
  for (const res::DialogItem& i : t.items) {
    DialogLayoutItem item;
    item.id = i.id;
    item.class_name = i.class_name ? std::u16string(text::view(i.class_name)) : std::u16string(u"STATIC");
    // Kept apart from the text itself, so that the creating code can pass a null title rather than
    // an empty one.
    item.has_text = i.text != nullptr;
    if (i.text) item.text = text::view(i.text);
    item.rect = dialog_units::rect(i.x, i.y, i.cx, i.cy);
    item.style = i.style;
    item.ex_style = i.ex_style;
    d.items.push_back(std::move(item));
  }
  return d;
}

}  // namespace kp::controls
