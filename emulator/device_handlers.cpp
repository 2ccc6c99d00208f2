// stop.
#include "device_session.h"
#include "handler_table.h"

namespace kp::emulator {

namespace {

// The control server stops the device once it has set this answer aside, so
// that the answer cannot be lost in the stop.
Reply stop(DeviceSession&, const Arguments&, const std::string&) {
  Reply r = Reply::ok();
  r.after_stop = true;
  return r;
}

}  // namespace

void add_device_handlers(HandlerTable& t) { t.add("stop", stop); }

}  // namespace kp::emulator
