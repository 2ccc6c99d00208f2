// screenshot, rotate.
#include "device_session.h"
#include "handler_table.h"

namespace kp::emulator {

namespace {

Reply screenshot(DeviceSession& s, const Arguments& a, const std::string&) {
  bool written = false;
  s.on_device([&] { written = s.device().user().write_screenshot(a.at(0)); });
  if (!written) return Reply::fail("screenshot: cannot write " + a.at(0));
  return Reply::ok();
}

Reply rotate(DeviceSession& s, const Arguments& a, const std::string&) {
  s.on_device([&] { s.device().user().set_orientation(a.at(0) == "landscape"); });
  return Reply::ok();
}

}  // namespace

void add_screen_handlers(HandlerTable& t) {
  t.add("screenshot", screenshot);
  t.add("rotate", rotate);
}

}  // namespace kp::emulator
