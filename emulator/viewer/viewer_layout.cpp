/*
 * Lays out all rectangles once, in the constructor, at one unit per device pixel; after that fit
 * changes only the scale and the origin. Rectangles given out in window pixels go through place,
 * and hit tests against those same results, so the two agree. unit_rect turns a control into its
 * stored rectangle, rect_of scales it, and hit goes the other way, from a window point to a
 * control. When the window changes size, fit has to run before rectangles or hits are asked for
 * again.
 */
#include "viewer/viewer_layout.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace kp::emulator {

namespace {
constexpr int kMargin = 20;
constexpr int kTop = 40;         // room for the power button above the screen
constexpr int kRowGap = 14;
constexpr int kRowHeight = 60;
constexpr int kAppSize = 28;
constexpr int kPadSize = 56;
constexpr int kPanelGap = 16;
constexpr int kPanelWidth = 132;
constexpr int kItemHeight = 28;
constexpr int kItemGap = 8;
}  // namespace

// Sizes below 1 become 1, which keeps the divisors above zero and the clamp range 0..screen_w_ - 1
// valid. A 240 x 320 screen gives a body of 280 x 450 and a whole layout of 444 x 450.
ViewerLayout::ViewerLayout(int screen_width, int screen_height)
    : screen_w_(std::max(1, screen_width)), screen_h_(std::max(1, screen_height)) {
  screen_ = {kMargin, kTop, screen_w_, screen_h_};
  const int row_y = kTop + screen_h_ + kRowGap;
  body_ = {0, 0, screen_w_ + 2 * kMargin, row_y + kRowHeight + 16};
  const int row_mid = row_y + kRowHeight / 2;
  // Six application buttons, three each side of the d-pad.
  const double at[6] = {0.07, 0.195, 0.32, 0.68, 0.805, 0.93};
  for (int i = 0; i < 6; ++i) {
    // The cast drops the fraction: on a 240 wide screen 0.07 gives 16, so cx is 36 and the button
    // starts at 22.
    const int cx = kMargin + static_cast<int>(at[i] * screen_w_);
    apps_[i] = {cx - kAppSize / 2, row_mid - kAppSize / 2, kAppSize, kAppSize};
  }
  const int pad_cx = kMargin + screen_w_ / 2;
  dpad_ = {pad_cx - kPadSize / 2, row_mid - kPadSize / 2, kPadSize, kPadSize};
  power_ = {body_.w - kMargin - 36, 12, 36, 16};

  const int px = body_.w + kPanelGap;
  int y = kTop;
  panel_[0] = {px, y, kPanelWidth, kItemHeight};                    // Ac
  y += kItemHeight + kItemGap;
  panel_[1] = {px, y, kItemHeight, kItemHeight};                    // BatteryDown
  panel_[2] = {px + kPanelWidth - kItemHeight, y, kItemHeight, kItemHeight};  // BatteryUp
  y += kItemHeight + kItemGap;
  panel_[3] = {px, y, kPanelWidth, kItemHeight};                    // Card
  y += kItemHeight + kItemGap;
  panel_[4] = {px, y, kPanelWidth, kItemHeight};                    // SoftReset
  y += kItemHeight + kItemGap;
  panel_[5] = {px, y, kPanelWidth, kItemHeight};                    // HardReset
  y += kItemHeight;

  width_ = px + kPanelWidth + kPanelGap;
  height_ = std::max(body_.h, y + kMargin);
  // Needs width_ and height_ from just above. Twice the layout's own size gives scale 2 and origin
  // 0, so rectangles are usable before the first real fit.
  fit(width_ * 2, height_ * 2);
}

void ViewerLayout::fit(int window_width, int window_height) {
  // The tighter direction decides: a 444 x 450 layout in a 1000 x 900 window gets min(2.25, 2) =
  // 2, leaving 112 pixels across and so an origin_x_ of 56.
  scale_ = std::max(kMinScale, std::min(static_cast<double>(window_width) / width_,
                                        static_cast<double>(window_height) / height_));
  // Below kMinScale the layout is larger than the window and the centring offset negative; 0 keeps
  // the top left corner in view.
  origin_x_ = std::max(0, static_cast<int>(std::lround((window_width - width_ * scale_) / 2)));
  origin_y_ = std::max(0, static_cast<int>(std::lround((window_height - height_ * scale_) / 2)));
}

double ViewerLayout::opening_scale(int display_width, int display_height, double wanted) const {
  // Changes no state, so the caller still has to fit the window it opens. With a 444 x 450 layout,
  // 800 x 600 and wanted 2 give 1.33.
  const double fits = std::min(static_cast<double>(display_width) / width_, static_cast<double>(display_height) / height_);
  return std::max(kMinScale, std::min(wanted, fits));
}

// Edges are rounded, not sizes, so that neighbours stay apart at any scale.
Rect ViewerLayout::place(const Rect& r) const {
  auto at = [this](int v) { return static_cast<int>(std::lround(v * scale_)); };
  return {origin_x_ + at(r.x), origin_y_ + at(r.y), at(r.x + r.w) - at(r.x), at(r.y + r.h) - at(r.y)};
}

const std::vector<Control>& ViewerLayout::buttons() {
  // The screen and the five d-pad controls are left out because hit tests them itself; a new
  // button must be added here and in unit_rect.
  static const std::vector<Control> all = {Control::App1,        Control::App2,      Control::App3,
                                           Control::App4,        Control::App5,      Control::App6,
                                           Control::Power,       Control::Ac,
                                           Control::BatteryDown, Control::BatteryUp, Control::Card,
                                           Control::SoftReset,   Control::HardReset};
  return all;
}

Rect ViewerLayout::unit_rect(Control c) const {
  switch (c) {
    case Control::Screen: return screen_;
    case Control::App1: return apps_[0];
    case Control::App2: return apps_[1];
    case Control::App3: return apps_[2];
    case Control::App4: return apps_[3];
    case Control::App5: return apps_[4];
    case Control::App6: return apps_[5];
    // All five share the pad's square; only hit tells them apart.
    case Control::Up:
    case Control::Down:
    case Control::Left:
    case Control::Right:
    case Control::Action: return dpad_;
    case Control::Power: return power_;
    case Control::Ac: return panel_[0];
    case Control::BatteryDown: return panel_[1];
    case Control::BatteryUp: return panel_[2];
    case Control::Card: return panel_[3];
    case Control::SoftReset: return panel_[4];
    case Control::HardReset: return panel_[5];
    // The empty rectangle contains no point, so None can never be hit.
    case Control::None: break;
  }
  return {};
}

Rect ViewerLayout::rect_of(Control c) const { return place(unit_rect(c)); }

ViewerLayout::Hit ViewerLayout::hit(int window_x, int window_y) const {
  const Rect s = screen();
  // Inside the screen the offset is at most s.w - 1, so the scaled result stays below screen_w_.
  // At scale 2, offset 239 gives 239 * 240 / 480 = 119.
  if (s.contains(window_x, window_y))
    return {Control::Screen, (window_x - s.x) * screen_w_ / s.w, (window_y - s.y) * screen_h_ / s.h};
  const Rect pad = rect_of(Control::Action);
  if (pad.contains(window_x, window_y)) {
    // A round pad: the centre is the action button, the rim the four arrows.
    const int dx = window_x - (pad.x + pad.w / 2);
    const int dy = window_y - (pad.y + pad.h / 2);
    const int r = pad.w / 2;
    // A point in the square's corners hits nothing and does not go on to the buttons.
    if (dx * dx + dy * dy > r * r) return {};
    // Compares squares to avoid a root: the centre reaches to a third of the radius. With r = 56,
    // dx = 18 is Action (2916 <= 3136) and dx = 19 is Right (3249). On an exact diagonal the
    // vertical arrow wins.
    if (9 * (dx * dx + dy * dy) <= r * r) return {Control::Action};
    if (std::abs(dx) > std::abs(dy)) return {dx < 0 ? Control::Left : Control::Right};
    return {dy < 0 ? Control::Up : Control::Down};
  }
  for (Control c : buttons())
    if (rect_of(c).contains(window_x, window_y)) return {c};
  return {};
}

ViewerLayout::Hit ViewerLayout::clamp_to_screen(int window_x, int window_y) const {
  const Rect s = screen();
  // Points left of the screen give negative values and points right of it too large ones; both end
  // on the edge, -5 as 0 and 300 as 239 on a 240 wide screen.
  const int x = std::clamp(static_cast<int>(std::floor((window_x - s.x) * double(screen_w_) / s.w)), 0, screen_w_ - 1);
  const int y = std::clamp(static_cast<int>(std::floor((window_y - s.y) * double(screen_h_) / s.h)), 0, screen_h_ - 1);
  return {Control::Screen, x, y};
}

}  // namespace kp::emulator
