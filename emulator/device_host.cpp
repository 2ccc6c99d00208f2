/*
 * Builds the device, passes requests to their handlers and takes the device down again. handle and
 * shut_down share request_mutex_, so a stop waits for the request in progress and later requests
 * are refused. The stop flag has a mutex of its own, which lets a handler or another thread ask
 * for the stop while a request runs.
 */
#include "device_host.h"

#include <cstdio>
#include <stdexcept>

namespace kp::emulator {

DeviceHost::DeviceHost(const StartOptions& options, const CommandTable& commands, const HandlerTable& handlers)
    : commands_(commands),
      handlers_(handlers),
      image_(options.image.path()),
      simulated_(options.device.mode == kernel::TimeMode::Simulated) {
  // Refused rather than ignored: a device that silently lacks what was asked
  // for would make a test or a deployment check pass for the wrong reason.
  device_ = std::make_unique<Device>(options.device);
  std::string refused;
  device_->with_baton([&] {
    if (options.screen == Orientation::Landscape) device_->user().set_orientation(true);
    for (const auto& rule : options.forwards)
      if (!device_->network().add_forward(rule)) refused = rule.to_string();
  });
  // Thrown only after the baton is given back. If several rules were refused, the message names
  // the last one.
  if (!refused.empty()) throw std::runtime_error("--forward " + refused + ": the device's network refused the rule");
  device_->run_until_idle();
}

DeviceHost::~DeviceHost() { shut_down(); }

Reply DeviceHost::handle(const Request& request) {
  std::lock_guard lock(request_mutex_);
  // Checked under the lock, because shut_down leaves device_ null and a handler would reach
  // through it.
  if (shut_down_ || stop_requested()) return Reply::fail("the device is stopping");
  const Command* c = commands_.find(request.command);
  const Handler* run = handlers_.find(request.command);
  if (!c || !run) return Reply::usage("unknown command '" + request.command + "'");
  auto parsed = Arguments::parse(c->syntax, request.args);
  if (auto* error = std::get_if<std::string>(&parsed))
    return Reply::usage(*error + " (" + CommandTable::usage_of(*c) + ")");
  const Arguments& args = std::get<Arguments>(parsed);
  if (args.help()) return Reply::ok(CommandTable::help_of(*c));
  if (c->check)
    if (auto error = c->check(args)) return Reply::usage(*error);
  // An exception from a handler becomes a failed reply, so that one bad command does not end the
  // device.
  try {
    return (*run)(*this, args, request.payload);
  } catch (const std::exception& e) {
    return Reply::fail(request.command + " failed inside the device: " + e.what());
  }
}

void DeviceHost::on_device(const std::function<void()>& fn) {
  device_->with_baton(fn);
  if (simulated_) device_->run_until_idle();
}

bool DeviceHost::stop_requested() const {
  std::lock_guard lock(stop_mutex_);
  return stop_requested_;
}

void DeviceHost::request_stop() {
  std::lock_guard lock(stop_mutex_);
  stop_requested_ = true;
  stop_cv_.notify_all();
}

void DeviceHost::wait_for_stop() {
  std::unique_lock lock(stop_mutex_);
  stop_cv_.wait(lock, [&] { return stop_requested_; });
}

// A handler must not call this: request_mutex_ is not recursive and handle already holds it. A
// second call, such as the destructor's after the runner's, returns at once.
void DeviceHost::shut_down() {
  std::lock_guard lock(request_mutex_);
  if (shut_down_) return;
  shut_down_ = true;
  // The programs end first: what they write on the way out belongs in the
  // image. Every change is written through; flushing retries a failed write.
  device_->kernel().terminate_all();
  LONG flushed = ERROR_SUCCESS;
  device_->with_baton([&] { flushed = device_->registry().flush(); });
  if (flushed != ERROR_SUCCESS)
    std::fprintf(stderr, "kdevice: the registry could not be written (error %ld)\n", static_cast<long>(flushed));
  device_.reset();
}

}  // namespace kp::emulator
