// Where everything of the viewer's window is: the device's screen, the
// hardware buttons below it, the power button and the panel of controls
// beside it. Laid out at scale 1 and fitted into a window at the largest
// scale that fits, centred; the scale need not be whole, since everything
// but the screen is drawn afresh at it.
#pragma once

#include <vector>

namespace kp::emulator {

enum class Control {
  None,
  Screen,
  App1, App2, App3, App4, App5, App6,
  Up, Down, Left, Right, Action,
  Power,
  Ac, BatteryDown, BatteryUp, Card, SoftReset, HardReset,
};

struct Rect {
  int x = 0, y = 0, w = 0, h = 0;
  bool contains(int px, int py) const { return px >= x && py >= y && px < x + w && py < y + h; }
  bool operator==(const Rect&) const = default;
};

class ViewerLayout {
 public:
  ViewerLayout(int screen_width, int screen_height);

  int screen_width() const { return screen_w_; }
  int screen_height() const { return screen_h_; }
  // The whole window at scale 1.
  int width() const { return width_; }
  int height() const { return height_; }

  void fit(int window_width, int window_height);
  // The scale a new window opens at: `wanted`, or the largest below it at
  // which the whole device fits a display of that size (at least kMinScale).
  double opening_scale(int display_width, int display_height, double wanted) const;
  double scale() const { return scale_; }
  static constexpr double kMinScale = 0.5;

  // In window pixels at the current scale.
  Rect screen() const { return place(screen_); }
  Rect body() const { return place(body_); }
  Rect rect_of(Control c) const;
  // The controls drawn as buttons (the d-pad is one round pad of five).
  static const std::vector<Control>& buttons();

  struct Hit {
    Control control = Control::None;
    int x = 0, y = 0;  // screen coordinates of the device, for Control::Screen
  };
  Hit hit(int window_x, int window_y) const;
  // The device screen point nearest to a window point (a drag that leaves
  // the screen stays on its edge).
  Hit clamp_to_screen(int window_x, int window_y) const;

 private:
  Rect place(const Rect& r) const;
  Rect unit_rect(Control c) const;

  int screen_w_, screen_h_;
  int width_ = 0, height_ = 0;
  double scale_ = 1;
  int origin_x_ = 0, origin_y_ = 0;
  Rect body_, screen_, dpad_, power_;
  Rect apps_[6];
  Rect panel_[6];  // Ac, BatteryDown, BatteryUp, Card, SoftReset, HardReset
};

}  // namespace kp::emulator
