// tap, move, key, text.
#include <chrono>
#include <thread>

#include "base/text.h"
#include "device_keys.h"
#include "device_session.h"
#include "handler_table.h"
#include "words.h"

namespace kp::emulator {

namespace {

// The point, or why it is not on the screen.
std::optional<std::string> off_screen(DeviceSession& s, int x, int y, const std::string& command) {
  // Valid pixels run from 0 to one less than the size: on a screen 240 wide, 239 passes and 240 is
  // refused. The size is read from the device on each call.
  int w = 0, h = 0;
  s.on_device([&] {
    w = s.device().user().screen_width();
    h = s.device().user().screen_height();
  });
  if (x < 0 || y < 0 || x >= w || y >= h)
    return command + ": " + std::to_string(x) + "," + std::to_string(y) + " is off the " + std::to_string(w) + " x " +
           std::to_string(h) + " screen";
  return std::nullopt;
}

// A switched-off device ignores its screen; saying so beats a silent nothing.
std::optional<std::string> asleep(DeviceSession& s, const std::string& command) {
  bool off = false;
  s.on_device([&] { off = s.device().user().input_asleep(); });
  if (!off) return std::nullopt;
  return command + ": the device is suspended and ignores the screen (kdevice wake, or kdevice power)";
}

// A long press or a stroke lasts device time: a simulated device moves on by
// it, a live one is given it.
void pass_time(DeviceSession& s, std::chrono::nanoseconds d) {
  // Callers use this between on_device calls and not inside one, so that the device can react
  // while the stylus or key is down.
  if (s.simulated())
    s.device().advance(d);
  else
    std::this_thread::sleep_for(d);
}

Reply tap(DeviceSession& s, const Arguments& a, const std::string&) {
  auto& wm = s.device().user();
  if (auto e = asleep(s, "tap")) return Reply::fail(*e);
  if (auto title = a.value("--window")) {
    // The check of the tap command has made sure that --control is present and a number whenever
    // --window is given.
    const auto id = parse_int(*a.value("--control"));
    std::string failure;
    // Window and control are found and tapped in one on_device call, so no handle is carried from
    // one call to the next. Failures leave through the string, because a return here only ends the
    // lambda.
    s.on_device([&] {
      HWND w = wm.find_window(u"", text::from_utf8(*title));
      if (!w) {
        failure = "tap: no window titled '" + *title + "'";
        return;
      }
      HWND c = wm.control(w, *id);
      if (!c) {
        failure = "tap: the window '" + *title + "' has no control " + std::to_string(*id);
        return;
      }
      if (!wm.tap(c)) failure = "tap: control " + std::to_string(*id) + " of '" + *title + "' is not on the screen";
    });
    if (!failure.empty()) return Reply::fail(failure);
    return Reply::ok();
  }
  const int x = *parse_int(a.at(0)), y = *parse_int(a.at(1));
  if (auto e = off_screen(s, x, y, "tap")) return Reply::fail(*e);
  // Press and release are separate calls with the hold between them. Without --hold the release
  // follows at once.
  s.on_device([&] { wm.tap_down(x, y); });
  if (auto hold = a.value("--hold")) pass_time(s, *parse_duration(*hold));
  s.on_device([&] { wm.tap_up(x, y); });
  return Reply::ok();
}

Reply swipe(DeviceSession& s, const Arguments& a, const std::string&) {
  int p[4];
  for (int i = 0; i < 4; ++i) p[i] = *parse_int(a.at(static_cast<std::size_t>(i)));
  // Both ends are tested before the stylus goes down. The steps lie between them, so no point on
  // the way needs its own test.
  if (auto e = off_screen(s, p[0], p[1], "swipe")) return Reply::fail(*e);
  if (auto e = off_screen(s, p[2], p[3], "swipe")) return Reply::fail(*e);
  if (auto e = asleep(s, "swipe")) return Reply::fail(*e);
  const auto d = a.value("--duration") ? *parse_duration(*a.value("--duration")) : std::chrono::milliseconds(300);
  constexpr int kSteps = 10;
  auto& wm = s.device().user();
  s.on_device([&] { wm.tap_down(p[0], p[1]); });
  // Waiting before each move spreads the stroke over the whole duration: 300ms makes ten waits of
  // 30ms.
  for (int i = 1; i <= kSteps; ++i) {
    pass_time(s, d / kSteps);
    // Multiplies before dividing, so the rounding does not add up. From 10 to 35 the first step is
    // 10 + 25 * 1 / 10 = 12, and the tenth is exactly 35.
    const int x = p[0] + (p[2] - p[0]) * i / kSteps, y = p[1] + (p[3] - p[1]) * i / kSteps;
    s.on_device([&] { wm.stylus_move(x, y); });
  }
  s.on_device([&] { wm.tap_up(p[2], p[3]); });
  return Reply::ok();
}

Reply move(DeviceSession& s, const Arguments& a, const std::string&) {
  const int x = *parse_int(a.at(0)), y = *parse_int(a.at(1));
  if (auto e = off_screen(s, x, y, "move")) return Reply::fail(*e);
  if (auto e = asleep(s, "move")) return Reply::fail(*e);
  s.on_device([&] { s.device().user().stylus_move(x, y); });
  return Reply::ok();
}

Reply key(DeviceSession& s, const Arguments& a, const std::string&) {
  const auto vk = *DeviceKeys::parse(a.at(0));
  // A held key is sent as down, a pause and up. Unlike the stylus commands, key does not ask
  // whether the device is asleep, so it is passed on either way.
  if (auto hold = a.value("--hold")) {
    s.on_device([&] { s.device().user().key(vk, true); });
    pass_time(s, *parse_duration(*hold));
    s.on_device([&] { s.device().user().key(vk, false); });
    return Reply::ok();
  }
  s.on_device([&] { s.device().user().press_key(vk); });
  return Reply::ok();
}

Reply type(DeviceSession& s, const Arguments& a, const std::string&) {
  const std::u16string chars = text::from_utf8(a.at(0));
  if (auto e = asleep(s, "text")) return Reply::fail(*e);
  std::string front;
  bool edit_box = false;
  // The focus test and the typing share one call, so the text goes out under the focus that was
  // just tested.
  s.on_device([&] {
    auto& wm = s.device().user();
    const auto target = wm.info(wm.focus().keyboard_target());
    edit_box = target && text::equal_nocase(target->class_name, u"EDIT");
    if (!edit_box) {
      // Looked up only for the error message, to tell the user which window is in front; the title
      // stays empty when there is none.
      const auto fg = wm.info(wm.focus().foreground());
      front = fg ? text::to_utf8(fg->title) : std::string();
    }
    if (edit_box) wm.type_text(chars);
  });
  if (!edit_box)
    return Reply::fail("text: no edit box has the keyboard focus" +
                       (front.empty() ? std::string() : " (the window in front is '" + front + "')"));
  return Reply::ok();
}

}  // namespace

void add_input_handlers(HandlerTable& t) {
  t.add("tap", tap);
  t.add("move", move);
  t.add("swipe", swipe);
  t.add("key", key);
  t.add("text", type);
}

}  // namespace kp::emulator
