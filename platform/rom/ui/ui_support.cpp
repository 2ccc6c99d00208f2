/*
 * Supplies ROM programs with a message loop, the rectangles around the task bar and menu bar, text
 * helpers and shared GDI objects. Fonts and icons are looked up in a cache local to the calling
 * process and created on the first request, so callers share the handles and must not delete them.
 */
#include "rom/ui/ui_support.h"

#include <algorithm>
#include <map>
#include <utility>

#include "base/text.h"
#include "gdi/gdi.h"
#include "kernel/kernel.h"
#include "rom/icons/icon_data.h"

namespace kp::rom {

namespace {

// GDI objects a process made for its ROM windows; the drawing room frees
// them when the process ends.
struct ProcessUiObjects {
  std::map<std::pair<int, bool>, HFONT> fonts;
  std::map<std::string, HICON, std::less<>> icons;
};

ProcessUiObjects& objects() { return kernel::current_process()->local<ProcessUiObjects>(); }

}  // namespace

int run_message_loop() {
  MSG msg{};
  // GetMessageW gives 0 for WM_QUIT and -1 on an error, and the comparison ends the loop on both.
  while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
  }
  return static_cast<int>(msg.wParam);
}

RECT work_area() {
  return RECT{0, kTaskBarHeight, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
}

void fit_to_work_area(HWND window) {
  const RECT r = work_area();
  MoveWindow(window, r.left, r.top, r.right - r.left, r.bottom - r.top, TRUE);
}

RECT content_area(HWND window) {
  RECT r{};
  GetClientRect(window, &r);
  // The clamp keeps the rectangle from turning inside out: a client 20 pixels high gives bottom 0,
  // not -6.
  r.bottom = std::max(r.top, r.bottom - kMenuBarHeight);
  return r;
}

void paint_menu_bar(HDC dc, const RECT& client) {
  RECT bar{client.left, std::max(client.top, client.bottom - kMenuBarHeight), client.right, client.bottom};
  HBRUSH b = CreateSolidBrush(RGB(20, 50, 120));
  FillRect(dc, &bar, b);
  DeleteObject(b);
}

HFONT ui_font(int pixel_height, bool bold) {
  auto& fonts = objects().fonts;
  const auto key = std::make_pair(pixel_height, bold);
  if (auto it = fonts.find(key); it != fonts.end()) return it->second;
  LOGFONTW lf{};
  // A negative height asks GDI for the character height without the internal leading; a positive
  // one would mean the cell height.
  lf.lfHeight = -pixel_height;
  lf.lfWeight = bold ? FW_BOLD : 400;
  text::copy_to(lf.lfFaceName, LF_FACESIZE, u"Tahoma");
  HFONT f = CreateFontIndirectW(&lf);
  fonts.emplace(key, f);
  return f;
}

HICON painted_hicon(std::string_view picture) {
  auto& icons = objects().icons;
  if (auto it = icons.find(picture); it != icons.end()) return it->second;
  const auto images = painted_icon(picture);
  // An unknown picture is not cached, and the check also guards images.back() below.
  if (images.empty()) return nullptr;
  auto& gdi = kernel::current_kernel().service<gdi::Gdi>();
  // The large image first: it is the icon's natural size.
  const IconImage& big = images.back();
  HICON icon = gdi.create_icon(big.size, big.size, big.argb.data());
  // The smaller images join the same handle; with a single image this range is empty.
  for (const IconImage& image : images.first(images.size() - 1))
    gdi.add_icon_image(icon, image.size, image.size, image.argb.data());
  icons.emplace(std::string(picture), icon);
  return icon;
}

void draw_text(HDC dc, std::u16string_view text, RECT rect, UINT format, COLORREF colour) {
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, colour);
  // The length is passed because a view need not end in a null, and DT_NOPREFIX draws an ampersand
  // as itself.
  DrawTextW(dc, text.data(), static_cast<int>(text.size()), &rect, format | DT_NOPREFIX);
}

std::u16string window_text(HWND hwnd) {
  const int n = GetWindowTextLengthW(hwnd);
  // One extra unit holds the terminator; the resize below trims to what was really copied.
  std::u16string s(static_cast<std::size_t>(n) + 1, u'\0');
  const int got = GetWindowTextW(hwnd, s.data(), n + 1);
  s.resize(static_cast<std::size_t>(got < 0 ? 0 : got));
  return s;
}

std::u16string rom_param(std::u16string_view key) {
  const auto* p = kernel::current_process();
  if (!p) return {};
  // The first key that matches without regard to case wins; a missing key and an empty value look
  // the same to the caller.
  for (const auto& [k, v] : p->rom_params)
    if (text::equal_nocase(k, key)) return v;
  return {};
}

}  // namespace kp::rom
