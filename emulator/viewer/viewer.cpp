/*
 * Runs the device's window with SDL: host events go in, and a picture of the chrome with the
 * screen on top comes out. Each pump() hands waiting events to handle(), which passes stylus, keys
 * and text to the InputSink and panel clicks to the ControlsSink, then checks the frame and the
 * status for changes. Changes are recorded in two flags, chrome_dirty_ for the drawn device and
 * dirty_ for the screen or an exposed window; compose() uses and clears them. The layout has to be
 * fitted to the current window size before hit tests or drawing.
 */
#include "viewer/viewer.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <chrono>
#include <cmath>

#include "base/text.h"
#include "device_keys.h"

namespace kp::emulator {

namespace {

// The result decides the route in on_button(): controls with a key act as hardware buttons, while
// an empty result marks a panel control or the power button.
std::optional<std::uint8_t> key_of_control(Control c) {
  switch (c) {
    case Control::App1: return vk::kApp1;
    case Control::App2: return vk::kApp1 + 1;
    case Control::App3: return vk::kApp1 + 2;
    case Control::App4: return vk::kApp1 + 3;
    case Control::App5: return vk::kApp1 + 4;
    case Control::App6: return vk::kApp1 + 5;
    case Control::Up: return vk::kUp;
    case Control::Down: return vk::kDown;
    case Control::Left: return vk::kLeft;
    case Control::Right: return vk::kRight;
    case Control::Action: return vk::kReturn;
    default: return std::nullopt;
  }
}

// The host keys that stand for device keys; printable characters arrive as
// text instead.
std::optional<std::uint8_t> key_of_host(SDL_Keycode k) {
  switch (k) {
    case SDLK_UP: return vk::kUp;
    case SDLK_DOWN: return vk::kDown;
    case SDLK_LEFT: return vk::kLeft;
    case SDLK_RIGHT: return vk::kRight;
    case SDLK_RETURN:
    case SDLK_KP_ENTER: return vk::kReturn;
    case SDLK_ESCAPE: return vk::kEscape;
    case SDLK_BACKSPACE: return vk::kBack;
    case SDLK_TAB: return vk::kTab;
    case SDLK_DELETE: return vk::kDelete;
    case SDLK_F1: return vk::kApp1;
    case SDLK_F2: return vk::kApp1 + 1;
    case SDLK_F3: return vk::kApp1 + 2;
    case SDLK_F4: return vk::kApp1 + 3;
    case SDLK_F5: return vk::kApp1 + 4;
    case SDLK_F6: return vk::kApp1 + 5;
    case SDLK_F12: return vk::kOff;
    default: return std::nullopt;
  }
}

// An unknown battery differs from one at 0 percent, since the optionals themselves are compared.
bool same(const std::optional<DeviceStatus>& a, const std::optional<DeviceStatus>& b) {
  if (a.has_value() != b.has_value()) return false;
  if (!a) return true;
  return a->ac == b->ac && a->battery_percent == b->battery_percent && a->card_inserted == b->card_inserted;
}

}  // namespace

Viewer::Viewer(FrameSource* frames, InputSink* input, ControlsSink* controls)
    : frames_(frames), input_(input), controls_(controls) {
  chrome_state_.has_input = input_ != nullptr;
  chrome_state_.has_screen = frames_ != nullptr;
}

std::unique_ptr<Viewer> Viewer::open(const ViewerOptions& options, FrameSource* frames, InputSink* input,
                                     ControlsSink* controls, std::string& error) {
  // Leaves SIGINT and SIGTERM to the program instead of letting SDL turn them into quit events.
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "0");
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    error = SDL_GetError();
    return nullptr;
  }
  // From here on the destructor cleans up after any early return, including the video subsystem
  // started above.
  std::unique_ptr<Viewer> v(new Viewer(frames, input, controls));
  if (frames) {
    // The first frame is fetched before the window exists because its size shapes the layout and
    // so the window. An empty frame leaves the default 240 by 320.
    frames->copy_frame(v->frame_);
    v->shown_generation_ = v->frame_.generation;
    if (v->frame_.width > 0 && v->frame_.height > 0) v->layout_ = ViewerLayout(v->frame_.width, v->frame_.height);
  }
  v->fit_display_ = options.fit_display;
  const double scale = v->display_scale(std::max(1, options.scale));
  v->window_w_ = static_cast<int>(std::lround(v->layout_.width() * scale));
  v->window_h_ = static_cast<int>(std::lround(v->layout_.height() * scale));
  v->window_ = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, v->window_w_,
                                v->window_h_, SDL_WINDOW_RESIZABLE);
  if (!v->window_) {
    error = SDL_GetError();
    return nullptr;
  }
  SDL_SetWindowMinimumSize(v->window_, v->layout_.width(), v->layout_.height());
  v->renderer_ = SDL_CreateRenderer(v->window_, -1, 0);
  if (!v->renderer_) v->renderer_ = SDL_CreateRenderer(v->window_, -1, SDL_RENDERER_SOFTWARE);
  if (!v->renderer_) {
    error = SDL_GetError();
    return nullptr;
  }
  // The window may not have been given the size asked for, so the layout is fitted to the real one
  // before the first drawing.
  SDL_GetWindowSize(v->window_, &v->window_w_, &v->window_h_);
  v->layout_.fit(v->window_w_, v->window_h_);
  v->refresh_status();
  v->draw();
  return v;
}

// The whole device stays on the display the window opens on.
double Viewer::display_scale(double wanted) const {
  SDL_Rect usable{};
  if (!fit_display_) return wanted;
  // open() calls this before there is a window, and display 0 is used then. If the bounds cannot
  // be read, the wanted scale stands.
  if (SDL_GetDisplayUsableBounds(window_ ? std::max(0, SDL_GetWindowDisplayIndex(window_)) : 0, &usable) != 0)
    return wanted;
  return layout_.opening_scale(usable.w, usable.h, wanted);
}

Viewer::~Viewer() {
  // Textures belong to the renderer and go before it, the renderer goes before its window, and the
  // video subsystem comes last.
  if (screen_) SDL_DestroyTexture(screen_);
  if (chrome_) SDL_DestroyTexture(chrome_);
  if (renderer_) SDL_DestroyRenderer(renderer_);
  if (window_) SDL_DestroyWindow(window_);
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

void Viewer::run(const std::function<bool()>& should_stop) {
  // When no events arrive, the 16 ms limit still lets should_stop() and the device's screen be
  // checked about 60 times a second.
  while (!should_stop() && pump(16)) {
  }
}

bool Viewer::pump(int timeout_ms) {
  SDL_Event e;
  // Waits for one event, then empties the queue, so a burst of mouse moves costs one redraw rather
  // than one each.
  if (SDL_WaitEventTimeout(&e, timeout_ms)) {
    handle(e);
    while (SDL_PollEvent(&e)) handle(e);
  }
  if (closed_) return false;
  refresh_frame();
  // The battery and the cradle change slowly; asking four times a second is
  // enough, and a click asks at once.
  using Clock = std::chrono::steady_clock;
  static_assert(Clock::is_steady);
  if (Clock::now() - last_status_ > std::chrono::milliseconds(250)) refresh_status();
  if (dirty_ || chrome_dirty_) draw();
  return true;
}

void Viewer::handle(const SDL_Event& e) {
  switch (e.type) {
    case SDL_QUIT:
      closed_ = true;
      break;
    case SDL_WINDOWEVENT:
      if (e.window.event == SDL_WINDOWEVENT_CLOSE) closed_ = true;
      if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
        window_w_ = e.window.data1;
        window_h_ = e.window.data2;
        // Hit tests for later events in the same batch already need the new size, so the layout is
        // fitted here and not at the next drawing.
        layout_.fit(window_w_, window_h_);
        chrome_dirty_ = true;
      }
      if (e.window.event == SDL_WINDOWEVENT_EXPOSED) dirty_ = true;
      break;
    case SDL_MOUSEBUTTONDOWN: {
      if (e.button.button != SDL_BUTTON_LEFT) break;
      const auto hit = layout_.hit(e.button.x, e.button.y);
      if (hit.control == Control::Screen) {
        if (input_) {
          input_->stylus(StylusAction::Down, hit.x, hit.y);
          // Set only when there is an input sink, which is why the move and release cases use
          // input_ without checking it.
          stylus_down_ = true;
        }
      } else if (hit.control != Control::None) {
        // The release is sent to this control wherever the pointer is by then, so a key that went
        // down also comes up.
        chrome_state_.pressed = hit.control;
        chrome_dirty_ = true;
        on_button(hit.control, true);
      }
      break;
    }
    case SDL_MOUSEMOTION:
      if (stylus_down_) {
        // A drag that leaves the screen goes on at its edge, and the stylus stays down until the
        // button is released.
        const auto p = layout_.clamp_to_screen(e.motion.x, e.motion.y);
        input_->stylus(StylusAction::Move, p.x, p.y);
      }
      break;
    case SDL_MOUSEBUTTONUP:
      if (e.button.button != SDL_BUTTON_LEFT) break;
      if (stylus_down_) {
        const auto p = layout_.clamp_to_screen(e.button.x, e.button.y);
        input_->stylus(StylusAction::Up, p.x, p.y);
        stylus_down_ = false;
      } else if (chrome_state_.pressed != Control::None) {
        on_button(chrome_state_.pressed, false);
        chrome_state_.pressed = Control::None;
        chrome_dirty_ = true;
      }
      break;
    case SDL_KEYDOWN:
    case SDL_KEYUP:
      on_key(e.key.keysym.sym, e.type == SDL_KEYDOWN);
      break;
    case SDL_TEXTINPUT:
      if (input_) input_->text(text::from_utf8(e.text.text));
      break;
    default:
      break;
  }
}

void Viewer::on_key(int sdl_key, bool down) {
  // Host key repeats are not filtered, so a held key reaches the device as repeated downs.
  if (!input_) return;
  if (auto k = key_of_host(sdl_key)) input_->key(*k, down);
}

void Viewer::on_button(Control c, bool down) {
  // Hardware buttons pass on both press and release. Without an input sink they do nothing, but
  // they still do not fall through to the panel.
  if (auto k = key_of_control(c)) {
    if (input_) input_->key(*k, down);
    return;
  }
  // Panel controls act on the press alone, and only if the device has them.
  if (!down || !controls_ || !controls_->has(c)) return;
  const DeviceStatus st = controls_->status();
  switch (c) {
    case Control::Power: controls_->power_button(); break;
    // Online goes to offline; offline, backup and unknown all go to online.
    case Control::Ac: controls_->set_ac(st.ac == AcLine::Online ? AcLine::Offline : AcLine::Online); break;
    case Control::BatteryDown:
    case Control::BatteryUp: {
      // An unknown level counts as 50, so the first + gives 60. Steps stop at the ends: 95 + 10
      // becomes 100.
      const int now = st.battery_percent.value_or(50);
      const int step = c == Control::BatteryUp ? 10 : -10;
      controls_->set_battery(std::clamp(now + step, 0, 100));
      break;
    }
    case Control::Card: controls_->set_card(!st.card_inserted); break;
    case Control::SoftReset: controls_->reset(false); break;
    case Control::HardReset: controls_->reset(true); break;
    default: break;
  }
  // Shows the effect of the click at once instead of at the next timed check.
  refresh_status();
}

void Viewer::refresh_frame() {
  if (!frames_ || frames_->generation() == shown_generation_) return;
  frames_->copy_frame(frame_);
  // Takes the number that came with the pixels, not the one asked for above: the screen may have
  // changed between the two calls.
  shown_generation_ = frame_.generation;
  dirty_ = true;
  if (frame_.width > 0 && frame_.height > 0 &&
      (frame_.width != layout_.screen_width() || frame_.height != layout_.screen_height())) {
    // The device turned: keep the scale where the display allows it, let the
    // window follow the shape.
    const double wanted = layout_.scale();
    // The old scale had to be read first, because this replaces the layout. An empty frame does
    // not get here and leaves the window's shape as it was.
    layout_ = ViewerLayout(frame_.width, frame_.height);
    const double scale = display_scale(wanted);
    SDL_SetWindowMinimumSize(window_, layout_.width(), layout_.height());
    SDL_SetWindowSize(window_, static_cast<int>(std::lround(layout_.width() * scale)),
                      static_cast<int>(std::lround(layout_.height() * scale)));
    // The size actually granted decides the fit, as it may differ from the request.
    SDL_GetWindowSize(window_, &window_w_, &window_h_);
    layout_.fit(window_w_, window_h_);
    chrome_dirty_ = true;
  }
}

void Viewer::refresh_status() {
  last_status_ = std::chrono::steady_clock::now();
  std::optional<DeviceStatus> st;
  std::set<Control> available;
  if (controls_) {
    st = controls_->status();
    for (Control c : ViewerLayout::buttons())
      if (controls_->has(c)) available.insert(c);
  }
  // The chrome is marked only on a real difference, so the regular checks cause no redraws while
  // nothing changes.
  if (!same(st, chrome_state_.status) || available != chrome_state_.available) {
    chrome_state_.status = st;
    chrome_state_.available = std::move(available);
    chrome_dirty_ = true;
  }
}

void Viewer::compose() {
  if (chrome_dirty_) {
    ChromePainter::paint(layout_, chrome_state_, window_w_, window_h_, chrome_pixels_);
    int tw = 0, th = 0;
    if (chrome_) SDL_QueryTexture(chrome_, nullptr, nullptr, &tw, &th);
    // A texture's size is fixed, so a resized window needs a new one; otherwise the old texture
    // gets new pixels.
    if (!chrome_ || tw != window_w_ || th != window_h_) {
      if (chrome_) SDL_DestroyTexture(chrome_);
      chrome_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, window_w_,
                                  window_h_);
    }
    if (chrome_) SDL_UpdateTexture(chrome_, nullptr, chrome_pixels_.data(), window_w_ * 4);
    chrome_dirty_ = false;
  }
  // SDL reads width * height pixels from the vector, so the sizes must agree: 240 by 320 needs
  // 76800 entries. Without a valid frame the chrome is shown alone.
  const bool have_frame =
      frame_.width > 0 && frame_.height > 0 &&
      frame_.argb.size() == static_cast<std::size_t>(frame_.width) * static_cast<std::size_t>(frame_.height);
  // When just the chrome has changed, the screen texture from the last upload is reused.
  if (have_frame && dirty_) {
    int tw = 0, th = 0;
    if (screen_) SDL_QueryTexture(screen_, nullptr, nullptr, &tw, &th);
    if (!screen_ || tw != frame_.width || th != frame_.height) {
      if (screen_) SDL_DestroyTexture(screen_);
      screen_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, frame_.width,
                                  frame_.height);
    }
    if (screen_) SDL_UpdateTexture(screen_, nullptr, frame_.argb.data(), frame_.width * 4);
  }
  SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
  SDL_RenderClear(renderer_);
  // The chrome covers the whole window, so it has to be drawn before the screen that lies on top
  // of it.
  if (chrome_) SDL_RenderCopy(renderer_, chrome_, nullptr, nullptr);
  if (have_frame && screen_) {
    const Rect s = layout_.screen();
    const SDL_Rect dst{s.x, s.y, s.w, s.h};
    // Whole multiples keep the device's pixels square; between them they are
    // smoothed rather than drawn one or two pixels wide at random.
    const double scale = layout_.scale();
    SDL_SetTextureScaleMode(screen_, scale == std::floor(scale) ? SDL_ScaleModeNearest : SDL_ScaleModeLinear);
    SDL_RenderCopy(renderer_, screen_, nullptr, &dst);
  }
  dirty_ = false;
}

void Viewer::draw() {
  compose();
  SDL_RenderPresent(renderer_);
  // Counts drawings made here; read_back() presents too but leaves the count alone.
  ++draws_;
}

Frame Viewer::read_back() {
  compose();
  Frame f;
  // The buffer is sized from the renderer's output, the area that SDL_RenderReadPixels copies when
  // given no rectangle.
  SDL_GetRendererOutputSize(renderer_, &f.width, &f.height);
  f.argb.resize(static_cast<std::size_t>(f.width) * static_cast<std::size_t>(f.height));
  // Read before presenting: afterwards the back buffer's content is undefined.
  SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_ARGB8888, f.argb.data(), f.width * 4);
  // compose() has cleared the dirty flags, so without this the changes it drew would not be shown
  // until something else changed.
  SDL_RenderPresent(renderer_);
  return f;
}

}  // namespace kp::emulator
