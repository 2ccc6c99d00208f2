/*
 * Drives the SDL viewer window with no real display and no real device. Fakes supply the frames
 * and record what the viewer sends out, while the tests push SDL events into the queue, let pump
 * handle them, and then look at the records or at the pixels read back from the window. The last
 * tests leave the window out and check ScreenFrames, which turns the device's composed screen into
 * the frames a viewer shows.
 */
#include <gtest/gtest.h>

#include <SDL2/SDL.h>

#include <cstdlib>
#include <set>

#include "gdi/screen.h"
#include "viewer/screen_frames.h"
#include "viewer/viewer.h"

namespace kp::emulator {
namespace {

// A frame source of one opaque colour. A test that changes the size or colour must also raise gen,
// since that number tells the viewer there is something new to copy; copies shows how often it did
// so.
class PatternScreen : public FrameSource {
 public:
  int width = 240, height = 320;
  std::uint64_t gen = 1;
  std::uint32_t colour = 0xFF0000FFu;
  int copies = 0;

  std::uint64_t generation() override { return gen; }
  void copy_frame(Frame& out) override {
    ++copies;
    out.width = width;
    out.height = height;
    out.generation = gen;
    out.argb.assign(static_cast<std::size_t>(width * height), colour);
    out.argb[0] = 0xFFFFFFFFu;  // the top-left pixel marks the orientation
  }
};

struct Recorded {
  std::vector<std::tuple<StylusAction, int, int>> stylus;
  std::vector<std::pair<int, bool>> keys;
  std::u16string text;
};

// Keeps stylus and key calls in order of arrival and joins all text into one string, so a test can
// compare the whole sequence, unwanted extra calls included.
class RecordingInput : public InputSink {
 public:
  Recorded r;
  void stylus(StylusAction a, int x, int y) override { r.stylus.emplace_back(a, x, y); }
  void key(std::uint8_t k, bool down) override { r.keys.emplace_back(k, down); }
  void text(std::u16string_view s) override { r.text += s; }
};

// Stands in for the device's panel. The setters write to the same st that status returns, so the
// viewer sees the effect of its own clicks, and a test can change st directly to imitate a change
// on the device. Controls listed in missing are reported as absent.
class RecordingControls : public ControlsSink {
 public:
  DeviceStatus st{AcLine::Offline, 50, true};
  int resets_soft = 0, resets_hard = 0, power = 0;
  std::set<Control> missing;
  bool has(Control c) override { return missing.count(c) == 0; }
  DeviceStatus status() override { return st; }
  void set_ac(AcLine a) override { st.ac = a; }
  void set_battery(std::optional<int> p) override { st.battery_percent = p; }
  void set_card(bool in) override { st.card_inserted = in; }
  void reset(bool hard) override { ++(hard ? resets_hard : resets_soft); }
  void power_button() override { ++power; }
};

class ViewerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ::setenv("SDL_VIDEODRIVER", "dummy", 1);
    // SDL picks its video driver when its video part starts, so the dummy driver has to be named
    // in the environment before the viewer opens.
    std::string error;
    // The test display is small; the layout's own test covers fitting it.
    viewer = Viewer::open({"kdevice - test", 2, false}, &screen, &input, &controls, error);
    ASSERT_TRUE(viewer) << error;
  }

  // Pushes press and release and then pumps, so the recorded calls are complete on return. Events
  // queued earlier are handled in the same pump.
  void click(int x, int y) {
    push_mouse(SDL_MOUSEBUTTONDOWN, x, y);
    push_mouse(SDL_MOUSEBUTTONUP, x, y);
    viewer->pump(0);
  }
  // Only queues the event; nothing reaches the fakes until the viewer is pumped. Motion and button
  // events use different members of the SDL_Event union, so the coordinates must go into the one
  // that fits the type.
  void push_mouse(Uint32 type, int x, int y) {
    SDL_Event e{};
    e.type = type;
    if (type == SDL_MOUSEMOTION) {
      e.motion.x = x;
      e.motion.y = y;
    } else {
      e.button.button = SDL_BUTTON_LEFT;
      e.button.x = x;
      e.button.y = y;
    }
    SDL_PushEvent(&e);
  }
  // Asks the layout for the rectangle at each call, so the click still lands after the window has
  // changed shape.
  void center_click(Control c) {
    const Rect r = viewer->layout().rect_of(c);
    click(r.x + r.w / 2, r.y + r.h / 2);
  }

  PatternScreen screen;
  RecordingInput input;
  RecordingControls controls;
  // Declared last and so destroyed first: the viewer holds pointers to the three fakes above,
  // which must outlive it.
  std::unique_ptr<Viewer> viewer;
};

TEST_F(ViewerTest, ShowsTheScreenAtTwiceItsSizeInsideTheFrame) {
  const Frame f = viewer->read_back();
  const Rect s = viewer->layout().screen();
  EXPECT_EQ(viewer->layout().scale(), 2);
  EXPECT_EQ(s.w, 480);
  EXPECT_EQ(s.h, 640);
  // Drops the alpha byte, so only red, green and blue are compared.
  auto at = [&](int x, int y) { return f.argb[static_cast<std::size_t>(y * f.width + x)] & 0xFFFFFFu; };
  // The marked pixel covers 2x2 window pixels; its neighbours are the screen's colour.
  EXPECT_EQ(at(s.x, s.y), 0xFFFFFFu);
  EXPECT_EQ(at(s.x + 1, s.y + 1), 0xFFFFFFu);
  EXPECT_EQ(at(s.x + 2, s.y), 0x0000FFu);
  EXPECT_EQ(at(s.x + s.w - 1, s.y + s.h - 1), 0x0000FFu);
  // Outside the screen is the drawn frame, not the screen.
  EXPECT_NE(at(s.x - 6, s.y - 6), 0x0000FFu);
  EXPECT_NE(at(s.x + s.w + 6, s.y), 0x0000FFu);
}

TEST_F(ViewerTest, RedrawsOnlyWhenTheGenerationChanges) {
  // This first pump gets any outstanding drawing done, so the counts taken next are a steady
  // baseline.
  viewer->pump(0);
  const auto draws = viewer->draws();
  const int copies = screen.copies;
  for (int i = 0; i < 5; ++i) viewer->pump(0);
  EXPECT_EQ(viewer->draws(), draws);
  EXPECT_EQ(screen.copies, copies);

  screen.colour = 0xFF00FF00u;
  // The new colour alone would go unnoticed; raising the generation is what brings exactly one
  // more draw.
  ++screen.gen;
  viewer->pump(0);
  EXPECT_EQ(viewer->draws(), draws + 1);
  const Frame f = viewer->read_back();
  const Rect s = viewer->layout().screen();
  EXPECT_EQ(f.argb[static_cast<std::size_t>((s.y + 10) * f.width + s.x + 10)] & 0xFFFFFFu, 0x00FF00u);
}

TEST_F(ViewerTest, TheMouseIsTheStylusInDeviceCoordinates) {
  const Rect s = viewer->layout().screen();
  // At scale 2 the offsets 21 and 40 become device point 10, 20. The release beyond the top right
  // corner is moved to the nearest edge, 239, 0, so the device still gets its Up, and the motion
  // after it adds nothing.
  push_mouse(SDL_MOUSEBUTTONDOWN, s.x + 2 * 10 + 1, s.y + 2 * 20);
  push_mouse(SDL_MOUSEMOTION, s.x + 2 * 30, s.y + 2 * 40 + 1);
  push_mouse(SDL_MOUSEBUTTONUP, s.x + s.w + 100, s.y - 100);  // released off the screen
  push_mouse(SDL_MOUSEMOTION, s.x + 2 * 50, s.y + 2 * 50);   // no longer pressed
  viewer->pump(0);
  using T = std::tuple<StylusAction, int, int>;
  EXPECT_EQ(input.r.stylus, (std::vector<T>{{StylusAction::Down, 10, 20}, {StylusAction::Move, 30, 40},
                                            {StylusAction::Up, 239, 0}}));
}

TEST_F(ViewerTest, HardwareButtonsAndKeysBecomeDeviceKeys) {
  center_click(Control::App1);
  center_click(Control::App4);
  center_click(Control::Action);
  SDL_Event k{};
  k.type = SDL_KEYDOWN;
  k.key.keysym.sym = SDLK_UP;
  SDL_PushEvent(&k);
  // SDL_PushEvent copies the event, so the same variable can be altered and pushed again.
  k.type = SDL_KEYUP;
  SDL_PushEvent(&k);
  k.type = SDL_KEYDOWN;
  k.key.keysym.sym = SDLK_a;  // printable keys arrive as text, not as keys
  SDL_PushEvent(&k);
  SDL_Event t{};
  t.type = SDL_TEXTINPUT;
  // SDL delivers text as UTF-8; the two bytes C3 A9 must reach the sink as the single UTF-16 unit
  // 00E9.
  std::snprintf(t.text.text, sizeof t.text.text, "%s", "h\xc3\xa9");
  SDL_PushEvent(&t);
  viewer->pump(0);
  // The buttons give C1 and C4, the pad's centre gives 0D and the arrow key gives 26, each as a
  // down and up pair. The A key leaves no entry here and no letter in the text.
  EXPECT_EQ(input.r.keys, (std::vector<std::pair<int, bool>>{
                              {0xC1, true}, {0xC1, false}, {0xC4, true}, {0xC4, false},
                              {0x0D, true}, {0x0D, false}, {0x26, true}, {0x26, false}}));
  EXPECT_EQ(input.r.text, u"h\u00e9");
}

TEST_F(ViewerTest, PanelControlsActOnTheDevice) {
  center_click(Control::Ac);
  EXPECT_EQ(controls.st.ac, AcLine::Online);
  center_click(Control::Ac);
  EXPECT_EQ(controls.st.ac, AcLine::Offline);
  center_click(Control::BatteryUp);
  EXPECT_EQ(controls.st.battery_percent, 60);
  // Exactly ten from the level shown, however odd it is.
  controls.st.battery_percent = 49;
  center_click(Control::BatteryUp);
  EXPECT_EQ(controls.st.battery_percent, 59);
  center_click(Control::BatteryDown);
  center_click(Control::BatteryDown);
  EXPECT_EQ(controls.st.battery_percent, 39);
  // Starting from 39, the fourth click would go below zero and has to stop at 0, where the other
  // four leave it.
  for (int i = 0; i < 8; ++i) center_click(Control::BatteryDown);
  EXPECT_EQ(controls.st.battery_percent, 0);
  center_click(Control::Card);
  EXPECT_FALSE(controls.st.card_inserted);
  center_click(Control::SoftReset);
  center_click(Control::HardReset);
  center_click(Control::Power);
  EXPECT_EQ(controls.resets_soft, 1);
  EXPECT_EQ(controls.resets_hard, 1);
  EXPECT_EQ(controls.power, 1);
}

TEST_F(ViewerTest, ControlsTheDeviceLacksDoNothing) {
  // The same clicks on Card and HardReset take effect in the test above; here they must not, while
  // SoftReset, which is not listed, still works.
  controls.missing = {Control::Card, Control::HardReset};
  viewer->pump(0);
  center_click(Control::Card);
  center_click(Control::HardReset);
  center_click(Control::SoftReset);
  EXPECT_TRUE(controls.st.card_inserted);
  EXPECT_EQ(controls.resets_hard, 0);
  EXPECT_EQ(controls.resets_soft, 1);
}

TEST_F(ViewerTest, TurningTheDeviceReshapesTheWindowAtTheSameScale) {
  screen.width = 320;
  screen.height = 240;
  // The size travels with the frame, so a new generation is enough to make the viewer rebuild its
  // layout; the window then measures the new layout's width times the unchanged scale of 2.
  ++screen.gen;
  viewer->pump(0);
  EXPECT_EQ(viewer->layout().screen_width(), 320);
  EXPECT_EQ(viewer->layout().scale(), 2);
  EXPECT_EQ(viewer->layout().screen().w, 640);
  const Frame f = viewer->read_back();
  EXPECT_EQ(f.width, viewer->layout().width() * 2);
}

TEST(ViewerWithoutDevice, OpensWithNothingAttached) {
  ::setenv("SDL_VIDEODRIVER", "dummy", 1);
  std::string error;
  // All three pointers are null, so a press on a button has nowhere to go; the viewer must still
  // handle it, keep pumping and draw its frame.
  auto v = Viewer::open({"kdevice - empty", 2, false}, nullptr, nullptr, nullptr, error);
  ASSERT_TRUE(v) << error;
  const Rect r = v->layout().rect_of(Control::App1);
  SDL_Event e{};
  e.type = SDL_MOUSEBUTTONDOWN;
  e.button.button = SDL_BUTTON_LEFT;
  e.button.x = r.x + r.w / 2;
  e.button.y = r.y + r.h / 2;
  SDL_PushEvent(&e);
  EXPECT_TRUE(v->pump(0));
  EXPECT_EQ(v->read_back().width, v->layout().width() * 2);
}

}  // namespace
}  // namespace kp::emulator

namespace kp::emulator {
namespace {

TEST(ScreenFrames, CopiesTheComposedScreenAndFollowsItsGeneration) {
  gdi::Screen screen(240, 320);
  gdi::Surface window(100, 50);
  window.fill(0xFF336699u);
  int batons = 0;
  // ScreenFrames gets two callbacks: one runs a piece of work, counted here, and the other finds
  // the screen. Four calls on frames come before the count is checked, and at least three must
  // have run their work through the first callback.
  ScreenFrames frames([&](const std::function<void()>& fn) { ++batons, fn(); }, [&] { return &screen; });

  const std::uint64_t before = frames.generation();
  screen.compose({{&window, RECT{10, 20, 110, 70}}}, RECT{0, 0, 240, 320});
  EXPECT_NE(frames.generation(), before);
  Frame f;
  frames.copy_frame(f);
  EXPECT_EQ(f.generation, frames.generation());
  ASSERT_EQ(f.width, 240);
  ASSERT_EQ(f.height, 320);
  auto at = [&](int x, int y) { return f.argb[static_cast<std::size_t>(y * 240 + x)]; };
  // The window's rectangle excludes its right and bottom edges: 10 to 110 by 20 to 70 fills
  // columns 10 to 109 and rows 20 to 69, and the pixels just outside stay black.
  EXPECT_EQ(at(10, 20), 0xFF336699u);
  EXPECT_EQ(at(109, 69), 0xFF336699u);
  EXPECT_EQ(at(110, 69), 0xFF000000u);
  EXPECT_EQ(at(9, 20), 0xFF000000u);
  EXPECT_GE(batons, 3);

  screen.resize(320, 240, 0xFF000000u);
  // The frame still holds the portrait picture, so the copy must replace its dimensions too.
  frames.copy_frame(f);
  EXPECT_EQ(f.width, 320);
  EXPECT_EQ(f.height, 240);
}

TEST(ScreenFrames, NoScreenIsAnEmptyFrame) {
  ScreenFrames frames([](const std::function<void()>& fn) { fn(); }, [] { return nullptr; });
  // The frame starts with 25 old pixels, so the test fails if copy_frame merely returns when there
  // is no screen; it has to clear what was there.
  Frame f{5, 5, std::vector<std::uint32_t>(25), 9};
  frames.copy_frame(f);
  EXPECT_EQ(f.width, 0);
  EXPECT_TRUE(f.argb.empty());
}

}  // namespace
}  // namespace kp::emulator
