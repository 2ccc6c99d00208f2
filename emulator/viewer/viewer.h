// The device in a window: its screen at the largest scale the display holds,
// inside a drawing of the handheld made at that scale, the mouse as the
// stylus, the keyboard as the device's keys.
// Redraws only when the screen's generation or the controls' state changes.
#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "viewer/chrome_painter.h"
#include "viewer/device_window.h"
#include "viewer/viewer_layout.h"

struct SDL_Window;
struct SDL_Renderer;
struct SDL_Texture;
union SDL_Event;

namespace kp::emulator {

class Viewer : public DeviceWindow {
 public:
  // Any of the three may be null: the device lacks that part and the viewer
  // shows it as unavailable. Returns null with `error` when SDL cannot open
  // a window.
  static std::unique_ptr<Viewer> open(const ViewerOptions& options, FrameSource* frames, InputSink* input,
                                      ControlsSink* controls, std::string& error);
  ~Viewer() override;
  Viewer(const Viewer&) = delete;
  Viewer& operator=(const Viewer&) = delete;

  void run(const std::function<bool()>& should_stop) override;
  // Waits up to timeout_ms for an event, handles every waiting event and
  // redraws when something changed. False once the window has been closed.
  bool pump(int timeout_ms);

  const ViewerLayout& layout() const { return layout_; }
  // Redraws and reads the window back (0xAARRGGBB).
  Frame read_back();
  // How often the window has been drawn.
  std::uint64_t draws() const { return draws_; }

 private:
  double display_scale(double wanted) const;

  bool fit_display_ = true;
  Viewer(FrameSource* frames, InputSink* input, ControlsSink* controls);
  void handle(const SDL_Event& e);
  void on_button(Control c, bool down);
  void on_key(int sdl_key, bool down);
  void refresh_frame();
  void refresh_status();
  void compose();
  void draw();

  FrameSource* frames_;
  InputSink* input_;
  ControlsSink* controls_;
  SDL_Window* window_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  SDL_Texture* chrome_ = nullptr;
  SDL_Texture* screen_ = nullptr;
  ViewerLayout layout_{240, 320};
  ChromeState chrome_state_;
  Frame frame_;
  std::uint64_t shown_generation_ = 0;
  bool chrome_dirty_ = true;
  bool dirty_ = true;
  bool closed_ = false;
  bool stylus_down_ = false;
  int window_w_ = 0, window_h_ = 0;
  std::uint64_t draws_ = 0;
  std::chrono::steady_clock::time_point last_status_{};
  std::vector<std::uint32_t> chrome_pixels_;
};

}  // namespace kp::emulator
