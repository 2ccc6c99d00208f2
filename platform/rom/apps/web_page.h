// What the browser shows for an address: a page title, the address and the
// page's text. Files of the device are read; every other address needs a
// network the device does not offer to the browser, so it gets a page that
// says it cannot be displayed.
#pragma once

#include <string>
#include <string_view>

namespace kp::rom {

struct WebPage {
  std::u16string address;
  std::u16string title;
  std::u16string text;

  // An empty address is the start page.
  static WebPage open(std::u16string_view address);
  // The title and the text of an HTML document, without its tags, scripts
  // and styles, with the common entities decoded and blanks collapsed.
  static WebPage from_html(std::u16string_view address, std::u16string_view html);
};

}  // namespace kp::rom
