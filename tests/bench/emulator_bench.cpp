// kdevice as its users meet it: how long `start --detach` of a fresh image
// takes, the round trip of a listing command, and the viewer's screen updates.
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "control_socket.h"
#include "viewer/viewer.h"
#include "message_channel.h"
#include "support/folder_store.h"

extern char** environ;

namespace {

int kdevice(std::vector<std::string> args) {
  std::string program = KDEVICE_BINARY;
  std::vector<char*> argv{program.data()};
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t fa;
  posix_spawn_file_actions_init(&fa);
  posix_spawn_file_actions_addopen(&fa, 1, "/dev/null", O_WRONLY, 0);
  pid_t pid;
  const int rc = posix_spawn(&pid, program.c_str(), &fa, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&fa);
  if (rc != 0) return -1;
  int ws = 0;
  ::waitpid(pid, &ws, 0);
  return WIFEXITED(ws) ? WEXITSTATUS(ws) : -1;
}

void BM_StartDetachedFreshImage(benchmark::State& state) {
  ktest::TempDir dir;
  int n = 0;
  for (auto _ : state) {
    const std::string image = (dir.path() / ("image" + std::to_string(n++))).string();
    if (kdevice({"start", "--headless", "--detach", "--image", image}) != 0) {
      state.SkipWithError("start failed");
      break;
    }
    state.PauseTiming();
    kdevice({"stop", "--image", image});
    state.ResumeTiming();
  }
}
BENCHMARK(BM_StartDetachedFreshImage)->Unit(benchmark::kMillisecond)->Iterations(10);

class RunningDevice {
 public:
  RunningDevice() { ok_ = kdevice({"start", "--headless", "--detach", "--image", image()}) == 0; }
  ~RunningDevice() { kdevice({"stop", "--image", image()}); }
  std::string image() const { return (dir_.path() / "image").string(); }
  bool ok() const { return ok_; }

 private:
  ktest::TempDir dir_;
  bool ok_ = false;
};

// The protocol's share: connect, ask, read the answer.
void BM_WindowsJsonRoundTrip(benchmark::State& state) {
  RunningDevice device;
  if (!device.ok()) {
    state.SkipWithError("start failed");
    return;
  }
  const auto socket = std::filesystem::path(device.image()) / "kdevice.sock";
  for (auto _ : state) {
    int fd = -1;
    std::string error;
    if (kp::emulator::ControlSocket::connect_to(socket, fd, error) !=
        kp::emulator::ControlSocket::ConnectResult::Connected) {
      state.SkipWithError(error.c_str());
      break;
    }
    kp::emulator::MessageChannel ch(fd);
    ch.send_request({"windows", {"--json"}, {}});
    auto reply = ch.receive_reply(error);
    if (!reply || reply->status != 0) {
      state.SkipWithError("no answer");
      break;
    }
    benchmark::DoNotOptimize(reply->out);
  }
}
BENCHMARK(BM_WindowsJsonRoundTrip)->Unit(benchmark::kMicrosecond);

// What a script sees: the whole `kdevice windows --json` process.
void BM_WindowsJsonCommand(benchmark::State& state) {
  RunningDevice device;
  if (!device.ok()) {
    state.SkipWithError("start failed");
    return;
  }
  for (auto _ : state)
    if (kdevice({"windows", "--json", "--image", device.image()}) != 0) {
      state.SkipWithError("windows failed");
      break;
    }
}
BENCHMARK(BM_WindowsJsonCommand)->Unit(benchmark::kMillisecond);

// A screen that changes at every look, as a device drawing without pause.
class ChangingScreen : public kp::emulator::FrameSource {
 public:
  std::uint64_t generation() override { return ++gen_; }
  void copy_frame(kp::emulator::Frame& out) override {
    out.width = 240;
    out.height = 320;
    out.generation = gen_;
    out.argb.assign(240 * 320, 0xFF000000u | static_cast<std::uint32_t>(gen_ * 2654435761u));
  }

 private:
  std::uint64_t gen_ = 0;
};

// One screen update shown: copy, upload, compose, present. The CPU time per
// update times 60 is the share of a core that 60 updates a second take.
void BM_ViewerScreenUpdate(benchmark::State& state) {
  if (!std::getenv("DISPLAY")) ::setenv("SDL_VIDEODRIVER", "dummy", 1);
  ChangingScreen screen;
  std::string error;
  auto viewer = kp::emulator::Viewer::open({"kdevice - bench", 2}, &screen, nullptr, nullptr, error);
  if (!viewer) {
    state.SkipWithError(error.c_str());
    return;
  }
  for (auto _ : state) viewer->pump(0);
  state.SetItemsProcessed(static_cast<std::int64_t>(viewer->draws()));
}
BENCHMARK(BM_ViewerScreenUpdate)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
