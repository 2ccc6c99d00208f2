/*
 * Runs one device from its image folder to its orderly stop. The steps build on one another: the
 * image's lock, the listening socket, the host, the control server, the signal watcher and, where
 * possible, a window. After ready has reported the boot, the calling thread stays in the window's
 * loop or waits for a stop, and then takes the parts down in a fixed order.
 */
#include "device_runner.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <stdexcept>

#include "control_server.h"
#include "control_socket.h"
#include "device_host.h"
#include "installer.h"
#include "running_devices.h"
#include "signal_watcher.h"
#include "viewer_library.h"

namespace kp::emulator {

namespace {

// Held for the life of the device: a second device on the same image would
// corrupt it.
class ImageLock {
 public:
  explicit ImageLock(const std::filesystem::path& path) {
    fd_ = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd_ < 0) {
      error_ = "cannot open " + path.string() + ": " + std::strerror(errno);
      return;
    }
    // LOCK_NB makes a second start fail at once instead of waiting for the first device to end.
    // The lock belongs to the open descriptor, so closing it, or the end of the process, frees the
    // image; the lock file itself stays.
    if (::flock(fd_, LOCK_EX | LOCK_NB) != 0) {
      error_ = errno == EWOULDBLOCK ? "a device is already running for image " + path.parent_path().string()
                                    : "cannot lock " + path.string() + ": " + std::strerror(errno);
      ::close(fd_);
      fd_ = -1;
    }
  }
  ~ImageLock() { release(); }
  ImageLock(const ImageLock&) = delete;
  ImageLock& operator=(const ImageLock&) = delete;

  bool held() const { return fd_ >= 0; }
  const std::string& error() const { return error_; }
  void release() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
  }

 private:
  int fd_ = -1;
  std::string error_;
};

// A new device set up as an administrator would, so that a newcomer meets
// Kestrum's first questions on the screen.
void install_programs(DeviceHost& host) {
  // A missing shell is only a warning here: the device is already built and runs on without it.
  const auto source = Installer::default_source();
  std::string missing;
  if (!source || !Installer::complete(*source, missing)) {
    std::fprintf(stderr, "kdevice: %s is not built yet; the device starts without the shell\n",
                 missing.empty() ? Installer::kShell : missing.c_str());
    return;
  }
  Reply r = Installer::install(host, *source);
  if (!r.error.empty()) std::fprintf(stderr, "kdevice: %s\n", r.error.c_str());
}

}  // namespace

bool DeviceRunner::display_available() {
  // A variable that is set but empty counts as not set.
  for (const char* v : {"DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER"})
    if (const char* s = std::getenv(v); s && *s) return true;
  return false;
}

int DeviceRunner::run(const StartOptions& options, const CommandTable& commands, const HandlerTable& handlers,
                      const Ready& ready) {
  // Threads inherit the signal mask of the thread that starts them, so this must come before the
  // first one is started.
  SignalWatcher::block_signals();

  const ImageFolder& image = options.image;
  std::error_code ec;
  std::filesystem::create_directories(image.path(), ec);
  if (ec) {
    ready(false, "cannot create image folder " + image.path().string() + ": " + ec.message());
    return 1;
  }
  ImageLock lock(image.lock());
  if (!lock.held()) {
    ready(false, lock.error());
    return 1;
  }
  // Bound before the device's threads exist, so that the socket is private
  // from its first moment; requests that arrive while the device boots wait.
  std::string error;
  const int listen_fd = ControlSocket::listen_at(image.socket(), error);
  if (listen_fd < 0) {
    ready(false, error);
    return 1;
  }

  // Looked up before the host is built, so that the answer describes the folder as it was found.
  const bool fresh = !std::filesystem::exists(image.path() / "ram", ec);
  std::unique_ptr<DeviceHost> host;
  try {
    host = std::make_unique<DeviceHost>(options, commands, handlers);
  } catch (const std::exception& e) {
    ::close(listen_fd);
    ::unlink(image.socket().c_str());
    ready(false, e.what());
    return 1;
  }
  // Done before the control server exists, so that no request is handled halfway through the
  // installation.
  if (fresh && options.install_if_fresh) install_programs(*host);
  ControlServer server(listen_fd, *host);
  SignalWatcher signals([&] { host->request_stop(); });

  std::unique_ptr<DeviceWindow> viewer;
  if (!options.headless && display_available()) {
    ViewerOptions vo;
    vo.title = "kdevice - " + image.name();
    viewer = ViewerLibrary::open(vo, host->frame_source(), host->input_sink(), host->controls_sink(), error);
    if (!viewer) std::fprintf(stderr, "kdevice: no window (%s); the device runs headless\n", error.c_str());
  }
  ready(true, image.socket().string());
  RunningDevices::note(image.path(), static_cast<long>(::getpid()));

  if (viewer) {
    // The loop also ends when the user closes the window; request_stop then makes that the same as
    // any other stop. The window goes before the host shuts down, because its frames are read
    // through the device.
    viewer->run([&] { return host->stop_requested(); });
    host->request_stop();
    viewer.reset();
  } else {
    host->wait_for_stop();
  }

  // The server stops first, so that no new request meets a device being taken down.
  server.stop();
  RunningDevices::forget(image.path());
  host->shut_down();
  ::unlink(image.socket().c_str());
  // Released before the stop is answered, so that whoever waited for `kdevice stop` can start the
  // same image again at once.
  lock.release();
  server.answer_stopped();
  return 0;
}

}  // namespace kp::emulator
